// The cost of drawing the synth page headless with a busy patch: the whole
// page, a refresh of the timeline display alone (what its timer and every
// edit cost), the page's part of a host's idle, and one step of following a
// playing note.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "editor/events_display.h"
#include "editor/gui.h"
#include "editor/synth_gui.h"
#include "engine/instrument/zelvane.h"
#include "persist/patch.h"
#include "persist/preset_library.h"
#include "persist/streams.h"
#include "platform/headless_platform.h"

namespace {

// The instrument with the demonstration patch, its editor open on the
// synth page without a display.
struct OpenEditor {
  OpenEditor() {
    ParameterFileReader reader;
    reader.kind = PatchLibraryKind();
    if (!reader.Open(std::string(ZELVANE_SOURCE_DIR) + "/docs/patches/Glass Vector Pad.zel") ||
        !patch::ReadPatch(z, reader)) {
      std::abort();
    }
    if (!editor.OpenHeadless()) std::abort();
    headless = editor.headless();
    editor.Idle();
    page = dynamic_cast<SynthGUI*>(editor.currentPage());
    if (page == nullptr || page->events() == nullptr) std::abort();
  }
  ~OpenEditor() { editor.Close(); }

  Zelvane z{InstanceOptions{""}};
  GUI editor{&z};
  platform::HeadlessPlatform* headless = nullptr;
  SynthGUI* page = nullptr;
};

void BM_PaintWholeSynthPage(benchmark::State& state) {
  OpenEditor e;
  for (auto _ : state) {
    e.editor.Repaint();
    e.headless->Pump();
  }
}
BENCHMARK(BM_PaintWholeSynthPage)->Unit(benchmark::kMillisecond);

// The cursor moves between two times, so every refresh paints.
void BM_RefreshTimelineDisplay(benchmark::State& state) {
  OpenEditor e;
  bool odd = false;
  for (auto _ : state) {
    e.z.SetEditTime((odd = !odd) ? 44100.0f : 88200.0f);
    e.page->events()->Refresh(false);
    e.headless->Pump();
  }
}
BENCHMARK(BM_RefreshTimelineDisplay)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A host's idle with nothing to follow: what the page checks each time.
void BM_PageIdle(benchmark::State& state) {
  OpenEditor e;
  for (auto _ : state) {
    e.editor.Idle();
    e.headless->Pump();
  }
}
BENCHMARK(BM_PageIdle)->Unit(benchmark::kMicrosecond);
// One step of the cursor following a note: a new current time, its
// freeze position, the displays and controls that change with it.
void BM_FollowStep(benchmark::State& state) {
  OpenEditor e;
  float t = 0;
  for (auto _ : state) {
    t += 4410;
    e.page->events()->SetCurrentTime(t);
    e.headless->Pump();
  }
}
BENCHMARK(BM_FollowStep)->Unit(benchmark::kMicrosecond);
}  // namespace
