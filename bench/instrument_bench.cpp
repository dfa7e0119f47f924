// The whole instrument as musicians compare it: the plug-in loaded through
// our host, keys held at 44.1 kHz in 512-frame blocks, the thread CPU time
// of every processReplacing call measured. Reported per load and key count:
// the real-time factor (audio seconds per CPU second) and the slowest block
// against the median one. With --compare the same 16 keys also play through
// amsynth's VST 2 plug-in (its initial patch, 16 voices), interleaved with
// ours over several rounds, so both see the same machine.
// A plain main rather than Google Benchmark: the rounds interleave two
// plug-ins, and the figures are ratios rather than times per iteration.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/instrument/zelvane.h"
#include "loads/instrument_loads.h"
#include "plugin_host.h"

namespace {

constexpr double kSampleRate = 44100.0;
constexpr int kBlock = 512;
constexpr int kVelocity = 100;
constexpr const char* kAmsynthPaths[] = {"/usr/lib/vst/amsynth_vst.so",
                                         "/usr/lib/x86_64-linux-gnu/vst/amsynth_vst.so",
                                         "/usr/local/lib/vst/amsynth_vst.so"};

struct Options {
  double seconds = 10.0;
  bool compare = false;
  int rounds = 3;
  std::string amsynthPath;
  std::string load;  // only this load, when given
  int keys = 0;      // only this key count, when given
  int least = 0;     // runs of the full load's block scenes, when given
};

void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: instrument_bench [--seconds S] [--compare] [--rounds N] [--amsynth PATH]\n"
               "                        [--load NAME] [--keys N] [--least N]\n"
               "  --seconds S     audio per measurement (default 10; less while developing)\n"
               "  --compare       also play 16 keys through amsynth, interleaved with ours\n"
               "  --rounds N      rounds of the comparison (default 3)\n"
               "  --amsynth PATH  amsynth's VST 2 plug-in, when it is not in a usual place\n"
               "  --load NAME     only the load of that name (\"one layer\", \"four layers\", \"full load\")\n"
               "  --keys N        only N held keys (1 to 16) in the table of loads; for profiling\n"
               "  --least N       the full load's blocks, each the least of N fresh runs: 16 keys held,\n"
               "                  and 16 keys released and 16 struck (stealing) every 64 blocks\n");
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--compare") {
      o.compare = true;
    } else if (arg == "--seconds" && hasValue) {
      o.seconds = std::atof(argv[++i]);
      if (!(o.seconds >= 0.1 && o.seconds <= 3600.0)) return std::nullopt;
    } else if (arg == "--rounds" && hasValue) {
      o.rounds = std::atoi(argv[++i]);
      if (o.rounds < 1 || o.rounds > 100) return std::nullopt;
    } else if (arg == "--amsynth" && hasValue) {
      o.amsynthPath = argv[++i];
    } else if (arg == "--load" && hasValue) {
      o.load = argv[++i];
      bool known = false;
      for (instrument_loads::Load load : instrument_loads::kLoads) {
        known = known || o.load == instrument_loads::Name(load);
      }
      if (!known) return std::nullopt;
    } else if (arg == "--least" && hasValue) {
      o.least = std::atoi(argv[++i]);
      if (o.least < 1 || o.least > 1000) return std::nullopt;
    } else if (arg == "--keys" && hasValue) {
      o.keys = std::atoi(argv[++i]);
      if (o.keys < 1 || o.keys > 16) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// n keys spread evenly over the five octaves from C2 (36) to C7 (96).
std::vector<int> SpreadKeys(int n) {
  if (n == 1) return {66};
  std::vector<int> keys;
  for (int i = 0; i < n; ++i) keys.push_back(36 + (60 * i + (n - 1) / 2) / (n - 1));
  return keys;
}

struct Measurement {
  double realTimeFactor = 0.0;
  double medianBlockSeconds = 0.0;
  double slowestBlockSeconds = 0.0;
  double slowestBlockAt = 0.0;  // its start in the audio, seconds
  // Where every key starts: the slowest block unless the machine paused elsewhere.
  double firstBlockSeconds = 0.0;
  double slowestOverMedian() const { return medianBlockSeconds > 0.0 ? slowestBlockSeconds / medianBlockSeconds : 0.0; }
};

// The thread CPU of each block as the keys play for `seconds` through a new
// instance of the plug-in, given the chunk when there is one (else the
// plug-in's own initial sound). Held, the keys are struck in the first
// block; churning, every 64 blocks from the 32nd they are released and as
// many others struck in the same block, so new notes steal sounding ones.
std::vector<double> BlockTimes(const zhost::PluginLibrary& library, const std::string* chunk, int keyCount,
                               double seconds, bool churn = false) {
  zhost::PluginInstance plugin(library);
  plugin.Start(kSampleRate, kBlock);
  if (chunk != nullptr) {
    std::string copy = *chunk;  // effSetChunk takes a pointer to bytes it may write
    if (plugin.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(copy.size()), copy.data()) != 1) {
      throw std::runtime_error("the plug-in refused the patch");
    }
  }
  std::vector<int> keys = SpreadKeys(keyCount);
  auto send = [&](std::uint8_t status, int velocity) {
    std::vector<zhost::MidiMessage> events;
    for (int key : keys) {
      events.push_back({0, {status, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity)}});
    }
    plugin.SendMidi(events);
  };
  send(0x90, kVelocity);

  const auto blocks = static_cast<std::size_t>(seconds * kSampleRate / kBlock + 0.5);
  std::vector<float> left(kBlock), right(kBlock);
  std::vector<double> cpu(blocks);
  float peak = 0.0f;
  for (std::size_t b = 0; b < blocks; ++b) {
    if (churn && b % 64 == 32) {
      send(0x80, 0);
      for (int& key : keys) key += b % 128 == 32 ? 1 : -1;
      send(0x90, kVelocity);
    }
    const double start = ThreadCpuSeconds();
    plugin.Process(left.data(), right.data(), kBlock);
    cpu[b] = ThreadCpuSeconds() - start;
    plugin.AdvanceTime(kBlock);
    for (int i = 0; i < kBlock; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
  }
  // A plug-in that plays nothing may skip its work: its figure would mean nothing.
  if (!(peak > 0.0f)) throw std::runtime_error(library.path() + " played nothing for the held keys");
  return cpu;
}

Measurement Summarise(std::vector<double> cpu) {
  Measurement m;
  double total = 0.0;
  for (double t : cpu) total += t;
  const std::size_t blocks = cpu.size();
  const double audio = static_cast<double>(blocks) * kBlock / kSampleRate;
  m.realTimeFactor = total > 0.0 ? audio / total : 0.0;
  const auto slowest = std::max_element(cpu.begin(), cpu.end());
  m.slowestBlockSeconds = *slowest;
  m.slowestBlockAt = static_cast<double>(slowest - cpu.begin()) * kBlock / kSampleRate;
  m.firstBlockSeconds = cpu.front();
  std::nth_element(cpu.begin(), cpu.begin() + static_cast<std::ptrdiff_t>(blocks / 2), cpu.end());
  m.medianBlockSeconds = cpu[blocks / 2];
  return m;
}

Measurement Measure(const zhost::PluginLibrary& library, const std::string* chunk, int keyCount, double seconds) {
  return Summarise(BlockTimes(library, chunk, keyCount, seconds));
}

// Each block's least thread CPU over `runs` fresh instances: what the
// engine itself takes there. A pause of the machine lands on a block by
// chance and rarely on the same one twice; a block the engine makes slow
// (notes starting, stealing, releasing) is slow in every run.
void PrintLeastBlocks(const zhost::PluginLibrary& library, const std::string& chunk, int runs, double seconds) {
  std::printf("\nThe full load's blocks, each the least of %d fresh runs of %.1f s, 16 keys\n", runs, seconds);
  std::printf("%-34s %12s %12s %14s %8s %10s\n", "scene", "median us", "slowest us", "slowest/median", "at s",
              "first us");
  for (bool churn : {false, true}) {
    std::vector<double> least;
    for (int r = 0; r < runs; ++r) {
      const std::vector<double> cpu = BlockTimes(library, &chunk, 16, seconds, churn);
      if (least.empty()) least = cpu;
      for (std::size_t b = 0; b < cpu.size(); ++b) least[b] = std::min(least[b], cpu[b]);
    }
    const Measurement m = Summarise(least);
    std::printf("%-34s %12.1f %12.1f %14.2f %8.2f %10.1f\n",
                churn ? "16 released, 16 struck each 0.74 s" : "16 keys struck, then held",
                m.medianBlockSeconds * 1e6, m.slowestBlockSeconds * 1e6, m.slowestOverMedian(), m.slowestBlockAt,
                m.firstBlockSeconds * 1e6);
    std::fflush(stdout);
  }
}

// The load's patch as the benchmark plays it: every key sounds its own note
// (16 notes for 16 keys, as amsynth's 16 voices) and keeps its level while
// held.
std::string LoadChunk(instrument_loads::Load load) {
  std::unique_ptr<Zelvane> z = instrument_loads::MakeInstrument();
  instrument_loads::Apply(*z, load);
  instrument_loads::HoldLevels(*z);
  z->keyMode().SetValue(0.0f);
  z->polyphony().SetValue(16.0f);
  return instrument_loads::PatchChunk(*z);
}

std::string FindAmsynth(const Options& o) {
  if (!o.amsynthPath.empty()) return o.amsynthPath;
  for (const char* path : kAmsynthPaths) {
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

void PrintMeasurement(const char* load, int keys, const Measurement& m) {
  std::printf("%-12s %4d %13.1fx %14.2f %12.1f %12.1f %8.2f %10.1f\n", load, keys, m.realTimeFactor,
              m.slowestOverMedian(), m.medianBlockSeconds * 1e6, m.slowestBlockSeconds * 1e6, m.slowestBlockAt,
              m.firstBlockSeconds * 1e6);
  std::fflush(stdout);
}

int Run(const Options& o) {
  const zhost::PluginLibrary ours(ZELVANE_PLUGIN_PATH);
  std::vector<std::string> chunks;
  for (instrument_loads::Load load : instrument_loads::kLoads) chunks.push_back(LoadChunk(load));

  std::printf("Zelvane: %.0f Hz, %d-frame blocks, %.1f s of audio per measurement, keys held at velocity %d\n",
              kSampleRate, kBlock, o.seconds, kVelocity);
  std::printf("%-12s %4s %14s %14s %12s %12s %8s %10s\n", "load", "keys", "real-time", "slowest/median",
              "median us", "slowest us", "at s", "first us");
  auto chosen = [&o](std::size_t i) {
    return o.load.empty() || o.load == instrument_loads::Name(instrument_loads::kLoads[i]);
  };
  const std::vector<int> keyCounts = o.keys > 0 ? std::vector<int>{o.keys} : std::vector<int>{1, 4, 16};
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (!chosen(i)) continue;
    for (int keys : keyCounts) {
      PrintMeasurement(instrument_loads::Name(instrument_loads::kLoads[i]), keys,
                       Measure(ours, &chunks[i], keys, o.seconds));
    }
  }
  if (o.least > 0) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      if (instrument_loads::kLoads[i] == instrument_loads::Load::kFull) PrintLeastBlocks(ours, chunks[i], o.least, o.seconds);
    }
  }
  if (!o.compare) return 0;

  const std::string path = FindAmsynth(o);
  if (path.empty() || !std::filesystem::exists(path)) {
    std::fprintf(stderr, "instrument_bench: amsynth's VST 2 plug-in was not found (install the amsynth package, "
                         "or give --amsynth PATH)\n");
    return 1;
  }
  const zhost::PluginLibrary amsynth(path);
  std::printf("\nAgainst amsynth (%s, its initial patch, 16 voices): 16 keys, %d rounds, interleaved\n",
              path.c_str(), o.rounds);
  std::printf("%5s %-12s %12s %12s %12s\n", "round", "load", "Zelvane", "amsynth", "ratio");
  std::vector<std::vector<double>> ratios(chunks.size());
  for (int round = 1; round <= o.rounds; ++round) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      if (!chosen(i)) continue;
      const Measurement z = Measure(ours, &chunks[i], 16, o.seconds);
      const Measurement a = Measure(amsynth, nullptr, 16, o.seconds);
      const double ratio = a.realTimeFactor > 0.0 ? z.realTimeFactor / a.realTimeFactor : 0.0;
      ratios[i].push_back(ratio);
      std::printf("%5d %-12s %11.1fx %11.1fx %12.3f\n", round, instrument_loads::Name(instrument_loads::kLoads[i]),
                  z.realTimeFactor, a.realTimeFactor, ratio);
      std::fflush(stdout);
    }
  }
  std::printf("median ratio (Zelvane's real-time factor over amsynth's; above 1 is faster):\n");
  for (std::size_t i = 0; i < ratios.size(); ++i) {
    std::vector<double>& r = ratios[i];
    if (r.empty()) continue;
    std::nth_element(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(r.size() / 2), r.end());
    std::printf("  %-12s %.3f\n", instrument_loads::Name(instrument_loads::kLoads[i]), r[r.size() / 2]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    Usage(stderr);
    return 2;
  }
  try {
    return Run(*options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "instrument_bench: %s\n", e.what());
    return 1;
  }
}
