// The editor's own cost while it follows a note: the plug-in loaded through
// our host, its editor open on the synth page in a window on the X display
// (run under xvfb-run without one), the demonstration patch, a held note
// played in real time on an audio thread, and effEditIdle every 40 ms as
// hosts call it. Reported: the share of one core the user-interface thread
// spends in the idle calls (events, timers, the follow timer, painting).
#include <benchmark/benchmark.h>
#include <time.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "plugin_host.h"

namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_EditorIdleWhileFollowingANote(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs an X display: run under xvfb-run");
    return;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    state.SkipWithError("cannot open the X display");
    return;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 767, 638, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_map_window(c, window);
  xcb_flush(c);
  {
    zhost::PluginLibrary library(ZELVANE_PLUGIN_PATH);
    zhost::PluginInstance plugin(library);
    plugin.Start(44100, 256);
    std::ifstream in(std::string(ZELVANE_SOURCE_DIR) + "/docs/patches/Glass Vector Pad.zel", std::ios::binary);
    std::vector<char> patch{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    plugin.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(patch.size()), patch.data());
    plugin.Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{window}));
    for (int i = 0; i < 10; ++i) plugin.Dispatch(vst2::effEditIdle);  // the first paint

    std::atomic<bool> stop{false};
    std::thread audio([&] {
      std::vector<float> l(256), r(256);
      plugin.SendMidi({{0, {0x90, 60, 100}}});
      auto next = std::chrono::steady_clock::now();
      while (!stop) {
        plugin.Process(l.data(), r.data(), 256);
        next += std::chrono::microseconds(5805);  // 256 frames at 44.1 kHz
        std::this_thread::sleep_until(next);
      }
    });
    double cpu = 0.0, wall = 0.0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const double cpu0 = ThreadCpuSeconds();
      auto next = start;
      for (int i = 0; i < 125; ++i) {  // 5 seconds
        plugin.Dispatch(vst2::effEditIdle);
        next += std::chrono::milliseconds(40);
        std::this_thread::sleep_until(next);
      }
      cpu += ThreadCpuSeconds() - cpu0;
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    stop = true;
    audio.join();
    plugin.Dispatch(vst2::effEditClose);
    state.counters["ui_thread_core_percent"] = 100.0 * cpu / wall;
  }
  xcb_destroy_window(c, window);
  xcb_disconnect(c);
}
BENCHMARK(BM_EditorIdleWhileFollowingANote)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
