// zelvane-render: renders a MIDI file (or the built-in demo) through a VST 2
// instrument into a WAV file. This file only reads the command line; the
// work is in render_job.
#include <getopt.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "demo_song.h"
#include "editor_screenshot.h"
#include "editor_session.h"
#include "interrupt_watch.h"
#include "midi_file.h"
#include "output_file.h"
#include "persist/data_folders.h"
#include "persist/preset_library.h"
#include "render_job.h"

namespace {

// Exit statuses other than success. An interrupt instead returns 128 plus the signal number from
// main.
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

// Thrown for an unusable command line. main catches it apart from every other error, so only it
// ends with kExitUsage and the hint to try --help.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the whole help text in one call. main passes stdout for --help.
void PrintHelp(std::FILE* out) {
  std::fputs(
      "Usage: zelvane-render [options]\n"
      "Renders a MIDI file through a VST 2 instrument into a WAV file.\n"
      "\n"
      "  --plugin PATH        plug-in to load (default: ZelvaneWinVst.so beside this program)\n"
      "  --midi FILE          Standard MIDI File to play (default: the built-in demo,\n"
      "                         with the factory patch Keys/Vector Electric Piano\n"
      "                         when the factory library is installed and no --patch\n"
      "                         or --state is given)\n"
      "  -o, --output FILE    WAV file to write (default: demo.wav); an earlier file is\n"
      "                         replaced only when the render is complete, so a failure\n"
      "                         or an interrupt leaves it as it was\n"
      "  -o -                 write the WAV to the standard output (a pipe or a file,\n"
      "                         not a terminal); every report goes to the standard error\n"
      "  --rate HZ            sample rate (default: 44100)\n"
      "  --block N            block size in frames (default: 512)\n"
      "  --tempo BPM          tempo for MIDI files that set none (default: 120)\n"
      "  --tail SECONDS       time rendered after the last note-off (default: 2)\n"
      "  --bits 16|24|32      sample format; 32 is float (default: 24)\n"
      "  --max-length SECONDS longest render allowed (default: 3600, one hour); a longer\n"
      "                         render, or one larger than the free space where it\n"
      "                         goes, is refused before it starts\n"
      "  --param INDEX=VALUE  set a parameter (normalised 0..1) before rendering;\n"
      "  --param NAME=VALUE     repeatable; NAME is the plug-in's name for it, or the\n"
      "                         end of that name after a ' : ', refused with the\n"
      "                         candidates when it means more than one parameter\n"
      "  --list-params        print index, name, value, the plug-in's display text and\n"
      "                         unit of every parameter, tab-separated, then exit\n"
      "  --patch FILE.zel     load a patch file into the plug-in before rendering\n"
      "  --state FILE         load a saved state chunk (or a patch file) before rendering;\n"
      "                         a patch or state that cannot be loaded fully ends the run\n"
      "                         with an error and nothing rendered\n"
      "  --save-state FILE    save the plug-in's state chunk after rendering\n"
      "  --list-patches       list the patch library (category/name), the factory\n"
      "                         patches of the shared data folders included, then exit\n"
      "  --editor             open the plug-in's editor in a window of its own (needs an\n"
      "                         X display; exit status 2 without one) and play the demo\n"
      "                         or --midi FILE over and over in real time, silently, until\n"
      "                         the window is closed; no WAV file is written, but\n"
      "                         --save-state saves what was edited\n"
      "  --screenshot FILE    write the editor's image as PNG without a display, then exit\n"
      "  --page PAGE          the editor page for --screenshot, in the order of the\n"
      "                         editor's tabs: synth (or 0), presets (or 2), perform\n"
      "                         (or 1); default synth\n"
      "  --drag X0,Y0,X1,Y1   for --screenshot: a left-button drag in the editor (its\n"
      "                         pixels, 767 x 638) before the image is taken; repeatable\n"
      "  --dialog NAME        for --screenshot: the picture of a dialog instead: save,\n"
      "                         browser (waves), editor (waves) or timeline (presets)\n"
      "  --scale S            for --screenshot: the editor at 1, 1.5 or 2 screen pixels\n"
      "                         per pixel of its own (default 1)\n"
      "  -h, --help           show this help\n"
      "\n"
      "A render that takes more than two seconds shows its progress on the standard\n"
      "error when that is a terminal. Exit status: 0 done, 1 failed, 2 wrong usage,\n"
      "128 + the signal (130, 143) when interrupted by SIGINT or SIGTERM.\n",
      out);
}

// Parses the whole argument as a double in low..high. end left at text means no number was found.
// A character after the number means trailing text, and NaN or infinity are refused. For example,
// --tempo 0.5 fails with "--tempo wants a number in 1..1000, not '0.5'".
double ParseNumber(const char* text, const char* option, double low, double high) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value) || value < low || value > high) {
    char range[64];
    std::snprintf(range, sizeof range, "%g..%g", low, high);
    throw UsageError(std::string("--") + option + " wants a number in " + range + ", not '" + text +
                     "'");
  }
  return value;
}

// Parses the whole argument as a base-10 integer in low..high. Anything after the digits is
// refused, so "0x10" and "512k" fail. A value beyond long saturates in strtol and then fails the
// high bound. Every caller's bounds fit in an int, so the cast keeps the value.
int ParseInteger(const char* text, const char* option, long low, long high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) {
    throw UsageError(std::string("--") + option + " wants a whole number in " +
                     std::to_string(low) + ".." + std::to_string(high) + ", not '" + text + "'");
  }
  return static_cast<int>(value);
}

// /proc/self/exe links to the running executable, so /usr/bin/zelvane-render yields
// /usr/bin/ZelvaneWinVst.so. When the link cannot be read, the bare name is returned, and Run's
// existence check then resolves it against the current directory.
std::string DefaultPluginPath() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "ZelvaneWinVst.so";
  return (self.parent_path() / "ZelvaneWinVst.so").string();
}

// What Parse gathers; each default here is what a missing option means. An empty screenshotPath
// means no screenshot, and an empty dialog means the editor itself rather than a dialog.
struct CommandLine {
  zhost::RenderJobOptions job;
  std::optional<std::string> midiPath;
  double tempo = 120.0;
  bool listParams = false;
  bool listPatches = false;
  bool editor = false;
  std::string screenshotPath;
  zhost::EditorPage page = zhost::EditorPage::kSynth;
  std::vector<zhost::EditorDrag> drags;
  std::optional<int> dialog;
  double scale = 1.0;
  bool help = false;
};

// Reads argv with getopt_long and throws UsageError at the first problem. A repeated option's
// later value replaces the earlier one, except --param and --drag, which collect, and
// --patch/--state, which may appear only once between them.
CommandLine Parse(int argc, char** argv) {
  enum Option {
    // Long-only options start at 256 so their codes cannot equal any short option character
    // getopt_long returns.
    kPlugin = 256, kMidi, kRate, kBlock, kTempo, kTail, kBits, kParam, kListParams,
    kPatch, kState, kSaveState, kListPatches, kEditor, kScreenshot, kPage, kDrag, kDialog, kScale, kMaxLength
  };
  static const option kOptions[] = {{"plugin", required_argument, nullptr, kPlugin},
                                    {"midi", required_argument, nullptr, kMidi},
                                    {"output", required_argument, nullptr, 'o'},
                                    {"rate", required_argument, nullptr, kRate},
                                    {"block", required_argument, nullptr, kBlock},
                                    {"tempo", required_argument, nullptr, kTempo},
                                    {"tail", required_argument, nullptr, kTail},
                                    {"bits", required_argument, nullptr, kBits},
                                    {"param", required_argument, nullptr, kParam},
                                    {"list-params", no_argument, nullptr, kListParams},
                                    {"patch", required_argument, nullptr, kPatch},
                                    {"state", required_argument, nullptr, kState},
                                    {"save-state", required_argument, nullptr, kSaveState},
                                    {"list-patches", no_argument, nullptr, kListPatches},
                                    {"editor", no_argument, nullptr, kEditor},
                                    {"screenshot", required_argument, nullptr, kScreenshot},
                                    {"page", required_argument, nullptr, kPage},
                                    {"drag", required_argument, nullptr, kDrag},
                                    {"dialog", required_argument, nullptr, kDialog},
                                    {"scale", required_argument, nullptr, kScale},
                                    {"max-length", required_argument, nullptr, kMaxLength},
                                    {"help", no_argument, nullptr, 'h'},
                                    {nullptr, 0, nullptr, 0}};

  CommandLine cl;
  cl.job.pluginPath = DefaultPluginPath();
  opterr = 0;  // we report errors ourselves
  int c;
  // The leading ':' in the short option string makes a missing value come back as ':' instead of
  // '?'. That lets the two cases get different messages below.
  while ((c = getopt_long(argc, argv, ":o:h", kOptions, nullptr)) != -1) {
    switch (c) {
      case kPlugin:
        cl.job.pluginPath = optarg;
        break;
      case kMidi:
        cl.midiPath = optarg;
        break;
      case 'o':
        cl.job.outputPath = optarg;
        break;
      case kRate:
        cl.job.settings.sampleRate = ParseInteger(optarg, "rate", 1000, 1536000);
        break;
      case kBlock:
        cl.job.settings.blockSize = ParseInteger(optarg, "block", 1, 65536);
        break;
      case kTempo:
        cl.tempo = ParseNumber(optarg, "tempo", 1.0, 1000.0);
        break;
      case kTail:
        cl.job.settings.tailSeconds = ParseNumber(optarg, "tail", 0.0, 3600.0);
        break;
      case kBits:
        // ParseInteger admits anything from 16 to 32, and the switch then keeps only three sizes.
        // So 20 passes the range check and is refused by the default branch.
        switch (ParseInteger(optarg, "bits", 16, 32)) {
          case 16:
            cl.job.format = zhost::WavSampleFormat::kPcm16;
            break;
          case 24:
            cl.job.format = zhost::WavSampleFormat::kPcm24;
            break;
          case 32:
            cl.job.format = zhost::WavSampleFormat::kFloat32;
            break;
          default:
            throw UsageError(std::string("--bits wants 16, 24 or 32, not '") + optarg + "'");
        }
        break;
      case kParam:
        // A malformed assignment comes as RenderError. Rethrowing it as UsageError makes it end
        // with kExitUsage like any other bad option.
        try {
          cl.job.parameters.push_back(zhost::ParseParameterAssignment(optarg));
        } catch (const zhost::RenderError& e) {
          throw UsageError(e.what());
        }
        break;
      case kListParams:
        cl.listParams = true;
        break;
      case kPatch:
      case kState:
        // The plug-in takes a patch file or a saved chunk alike.
        if (!cl.job.stateInPath.empty()) throw UsageError("give --patch or --state once");
        cl.job.stateInPath = optarg;
        // The kind records which option named the file, so the job knows whether to read a patch
        // file or a saved chunk.
        cl.job.stateInKind =
            c == kPatch ? zhost::PatchFileKind::kPatchFile : zhost::PatchFileKind::kSavedState;
        break;
      case kSaveState:
        cl.job.stateOutPath = optarg;
        break;
      case kListPatches:
        cl.listPatches = true;
        break;
      case kEditor:
        cl.editor = true;
        break;
      case kScreenshot:
        cl.screenshotPath = optarg;
        break;
      case kPage:
        if (const auto page = zhost::ParseEditorPage(optarg)) {
          cl.page = *page;
        } else {
          throw UsageError(std::string("--page wants synth, presets or perform (or 0, 2, 1), not '") +
                           optarg + "'");
        }
        break;
      case kDrag:
        if (const auto drag = zhost::ParseEditorDrag(optarg)) {
          cl.drags.push_back(*drag);
        } else {
          throw UsageError(std::string("--drag wants X0,Y0,X1,Y1 inside the editor's 767 x 638, not '") + optarg +
                           "'");
        }
        break;
      case kDialog:
        // An empty result means the name was not recognised. A dialog never given stays empty,
        // which means the plain editor picture.
        cl.dialog = zhost::ParseEditorDialog(optarg);
        if (!cl.dialog) {
          throw UsageError(std::string("--dialog wants save, browser, editor or timeline, not '") + optarg + "'");
        }
        break;
      case kScale: {
        // The text is compared exactly, so "1.50" or "2.0" are refused. stod then gives 1.0, 1.5
        // or 2.0.
        const std::string s = optarg;
        if (s != "1" && s != "1.5" && s != "2") {
          throw UsageError("--scale wants 1, 1.5 or 2, not '" + s + "'");
        }
        cl.scale = std::stod(s);
        break;
      }
      case kMaxLength:
        cl.job.maxSeconds = ParseNumber(optarg, "max-length", 0.0, 1e9);
        break;
      case 'h':
        cl.help = true;
        break;
      // A missing value, as for an option at the end of the command line. argv[optind - 1] is the
      // word last read, which names that option.
      case ':':
        throw UsageError(std::string("option ") + argv[optind - 1] + " needs a value");
      // An unknown short option comes with its character in optopt. An unknown long option leaves
      // optopt at zero, so its word is taken from argv instead.
      default:
        if (optopt > 0 && optopt < 128)
          throw UsageError(std::string("unknown option -") + char(optopt));
        throw UsageError(std::string("unknown option ") + argv[optind - 1]);
    }
  }
  // A leftover word that is not an option, such as a MIDI file given without --midi, is refused
  // rather than ignored.
  if (optind < argc) throw UsageError(std::string("unexpected argument '") + argv[optind] + "'");
  return cl;
}

// Carriage-return progress on a terminal's stderr, shown once a render has
// taken two seconds and then updated a few times a second.
class Progress {
 public:
  // sampleRate turns frame counts into the seconds shown.
  explicit Progress(int sampleRate) : sampleRate_(sampleRate) {}
  // Ends the progress line only if one was drawn, so later reports start on a line of their own.
  ~Progress() {
    if (shown_) std::fputc('\n', stderr);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Nothing shows in the first two seconds. After that an update is drawn at most every 200 ms,
  // but the call with done equal to total is always drawn. Remaining time assumes the pace so far:
  // 4 s elapsed at 25% gives 4 * 75 / 25 = 12 s.
  void operator()(std::int64_t done, std::int64_t total) {
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < 2s || (done < total && now - last_ < 200ms)) return;
    last_ = now;
    shown_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double remaining = done > 0 ? elapsed * double(total - done) / double(done) : 0.0;
    // The carriage return puts the cursor back at the line start, so each update overwrites the
    // previous one. The flush is needed because nothing ends the line.
    std::fprintf(stderr, "\rrendering %5.1f%%  %.1f of %.1f s  elapsed %s  remaining %s ",
                 100.0 * double(done) / double(total), double(done) / sampleRate_,
                 double(total) / sampleRate_, Clock(elapsed).c_str(), Clock(remaining).c_str());
    std::fflush(stderr);
  }

 private:
  // Rounds to the nearest second, then prints h:mm:ss: 3725.4 becomes 3725, shown as 1:02:05.
  static std::string Clock(double seconds) {
    const auto s = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
  }

  int sampleRate_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // last_ starts equal to start_ so the 200 ms spacing has a reference before the first update.
  std::chrono::steady_clock::time_point last_ = start_;
};

// wavWritten is set once the WAV is complete and in place.
int Run(CommandLine cl, bool& wavWritten) {
  // Listing patches needs neither the plug-in nor a MIDI file, so it runs before either is
  // checked. An empty library is reported on stderr and still exits 0.
  if (cl.listPatches) {
    PresetLibrary library;
    library.Init(CurrentDataFolders().patches, PatchLibraryKind());
    for (const PresetLibrary::Entry& e : library.flatList()) {
      std::printf("%s/%s\n", e.category.c_str(), e.item.c_str());
    }
    if (library.flatList().empty()) std::fprintf(stderr, "no patches in %s\n", library.root().c_str());
    return 0;
  }
  // Only a render writes a WAV, so the editor, a screenshot and a parameter list never take the
  // standard output, even with -o -.
  const bool toStandardOutput = !cl.editor && cl.screenshotPath.empty() && !cl.listParams &&
                                zhost::OutputFile::IsStandardOutput(cl.job.outputPath);
  // Before the plug-in loads, so nothing it prints can mix with the WAV.
  if (toStandardOutput) zhost::OutputFile::TakeStandardOutput();
  // When the WAV takes stdout, reports go to stderr so the WAV's bytes stay alone on that stream.
  std::FILE* const report = toStandardOutput ? stderr : stdout;
  if (!std::filesystem::exists(cl.job.pluginPath)) {
    throw zhost::HostError("plug-in not found: " + cl.job.pluginPath);
  }
  // Read the MIDI file first: a bad file should not cost a plug-in start-up.
  zhost::MidiSequence sequence =
      cl.midiPath ? zhost::ReadMidiFile(*cl.midiPath, cl.tempo) : zhost::DemoSong();
  // The demo shows a factory sound; screenshots keep the plug-in's own.
  if (!cl.midiPath && cl.job.stateInPath.empty() && cl.screenshotPath.empty() && !cl.listParams) {
    // DemoPatchPath yields nothing when no factory patch is found, and the demo then plays the
    // plug-in's own sound. Setting stateInPath changes only Run's copy of the command line, not
    // the one main keeps for interrupt messages.
    if (const auto patch = zhost::DemoPatchPath()) {
      cl.job.stateInPath = *patch;
      cl.job.stateInKind = zhost::PatchFileKind::kPatchFile;
      std::fprintf(report, "playing the factory patch %s\n", patch->c_str());
    }
  }

  // The editor session's result becomes the exit status. No WAV is written there, so wavWritten
  // stays false.
  if (cl.editor) return zhost::RunEditorSession(cl.job, sequence);
  // The job is built only for the screenshot, the parameter list and the render, which all use its
  // plug-in.
  zhost::RenderJob job(cl.job);
  if (!cl.screenshotPath.empty()) {
    zhost::WriteEditorScreenshot(job.plugin(), cl.screenshotPath, cl.page, cl.drags, cl.dialog, cl.scale);
    std::fprintf(report, "wrote %s\n", cl.screenshotPath.c_str());
    return 0;
  }
  if (cl.listParams) {
    // One tab-separated line per parameter: index, name, value to six decimals, display text and
    // unit.
    for (const auto& p : job.Parameters()) {
      std::fprintf(report, "%d\t%s\t%.6f\t%s\t%s\n", p.index, p.name.c_str(),
                   static_cast<double>(p.value), p.display.c_str(), p.label.c_str());
    }
    return 0;
  }

  std::optional<Progress> progress;
  // Progress is drawn only when stderr is a terminal, so a redirected stderr gets no
  // carriage-return lines.
  if (isatty(STDERR_FILENO)) progress.emplace(cl.job.settings.sampleRate);
  // Render calls back with frames done and the total. The lambda passes them on only when a
  // Progress exists.
  const zhost::RenderReport result = job.Render(sequence, [&](std::int64_t done, std::int64_t all) {
    if (progress) (*progress)(done, all);
  });
  // Destroying Progress here prints its closing newline before the report lines.
  progress.reset();
  // Set before SaveState, so an interrupt while saving is reported as leaving only the state file
  // untouched.
  wavWritten = true;
  if (!cl.job.stateOutPath.empty()) job.SaveState(cl.job.stateOutPath);

  std::fprintf(report, "wrote %s\n", result.outputPath.c_str());
  std::fprintf(report, "rendered %lld frames (%.3f s at %d Hz)\n",
               static_cast<long long>(result.stats.frames), result.AudioSeconds(), result.sampleRate);
  // A silent render has no finite peak in dBFS, so it gets its own line instead of PeakDbfs.
  if (result.stats.silent) {
    std::fprintf(report, "peak -inf dBFS: the render is silent (every sample is exactly zero)\n");
  } else {
    std::fprintf(report, "peak %.2f dBFS\n", result.PeakDbfs());
  }
  std::fprintf(report, "real-time factor %.1fx\n", result.RealTimeFactor());
  // Warnings always go to stderr, whichever stream the reports use.
  if (result.stats.nonFinite > 0) {
    std::fprintf(stderr,
                 "zelvane-render: warning: the plug-in produced %lld NaN or infinite "
                 "samples (written as 0)\n",
                 static_cast<long long>(result.stats.nonFinite));
  }
  // Only PCM clips at full scale. A float file keeps values above 1, so no clipping warning
  // applies to it.
  if (result.stats.peak > 1.0f && cl.job.format != zhost::WavSampleFormat::kFloat32) {
    std::fprintf(stderr,
                 "zelvane-render: warning: the output exceeds full scale and was clipped\n");
  }
  return 0;
}

// Which files an interrupted run left alone.
std::string InterruptedWhat(const CommandLine& cl, bool wavWritten) {
  // Checked in order. A screenshot run touches only its image. Once the WAV is in place, only the
  // state file can still be pending. A WAV on stdout is partly sent already. Otherwise the output
  // is replaced only on completion, so it and any state file stay untouched.
  if (!cl.screenshotPath.empty()) return cl.screenshotPath + " was left as it was";
  if (wavWritten) return cl.job.stateOutPath + " was left as it was";
  if (zhost::OutputFile::IsStandardOutput(cl.job.outputPath)) {
    return "the WAV on the standard output is incomplete";
  }
  if (cl.job.stateOutPath.empty()) return cl.job.outputPath + " was left as it was";
  return cl.job.outputPath + " and " + cl.job.stateOutPath + " were left as they were";
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  // Usage errors print the message and a hint, then exit 2 before any signal handling or plug-in
  // work.
  try {
    cl = Parse(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "zelvane-render: %s\nTry 'zelvane-render --help'.\n", e.what());
    return kExitUsage;
  }
  // Help takes precedence over every other option, including --list-patches and --editor.
  if (cl.help) {
    PrintHelp(stdout);
    return 0;
  }
  // A write beyond the file size limit fails with EFBIG instead of killing
  // the program before it can clean up; a closed pipe fails with EPIPE.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // It lives for the whole of Run, so Pending can still report a signal after an exception unwinds
  // out of Run.
  zhost::InterruptWatch interrupts;
  bool wavWritten = false;
  try {
    // Work that ran to its end stands, whenever a signal came.
    return Run(cl, wavWritten);
  } catch (const std::exception& e) {
    // A write cut short by the signal reports the signal, not the write.
    if (const int signal = zhost::InterruptWatch::Pending(); signal != 0) {
      std::fprintf(stderr, "zelvane-render: %s; %s\n", zhost::Interrupted(signal).what(),
                   InterruptedWhat(cl, wavWritten).c_str());
      // 128 plus the signal number: SIGINT is 2, giving 130, and SIGTERM is 15, giving 143.
      return 128 + signal;
    }
    // A MidiFileError gets its own prefix; any other exception prints its message alone. Both end
    // with kExitError.
    if (dynamic_cast<const zhost::MidiFileError*>(&e) != nullptr) {
      std::fprintf(stderr, "zelvane-render: bad MIDI file: %s\n", e.what());
    } else {
      std::fprintf(stderr, "zelvane-render: %s\n", e.what());
    }
  }
  return kExitError;
}
