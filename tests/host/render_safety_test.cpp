// zelvane-render keeps the user's files and says what went wrong: writes
// that fail or are interrupted, renders too long to start, inputs that
// cannot be loaded, the WAV on a pipe, and parameter names that mean more
// than one parameter.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "engine/instrument/zelvane.h"
#include "persist/patch.h"
#include "persist/preset_library.h"
#include "persist/streams.h"
#include "render_command_fixture.h"
#include "wav_file.h"

using namespace zhost;

namespace {

constexpr auto npos = std::string::npos;

// True when part occurs anywhere in text.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != npos; }

// Files that exist before a render must keep their old bytes when writing fails or the program is
// stopped, and no temporary file may be left beside them.
TEST_F(RenderCommand, FailedAndInterruptedWritesLeaveEarlierFilesWhole) {
  const std::string wav = dir.File("out.wav"), state = dir.File("out.state");
  WriteBytes(wav, "an earlier render");
  WriteBytes(state, "an earlier state");
  const std::string note = OneSecondNote(), longNote = Note("long.mid", 3000);
  // The listing before any run is the reference: afterwards only these names may be in the folder.
  const std::vector<std::string> before = Listing();

  // 100 blocks of file size allowed: the render (about 800 kB) fails part-way.
  const Outcome full = RunShell("ulimit -f 100; exec \"$R\" --midi '" + note + "' -o '" + wav +
                                "' --save-state '" + state + "'");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_TRUE(Has(full.err, "cannot write " + wav + ": File too large")) << full.err;
  EXPECT_EQ(Slurp(wav), "an earlier render");
  EXPECT_EQ(Slurp(state), "an earlier state");
  EXPECT_EQ(Listing(), before) << "a temporary file was left behind";

  // The three-thousand-second note keeps the render going long enough to be signalled in the
  // middle.
  for (const int signal : {SIGINT, SIGTERM}) {
    const pid_t pid = Start({"--midi", longNote, "-o", wav, "--save-state", state, "--bits", "16"});
    // Signalled once the render is under way: its temporary file has grown.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 10 ms, for up to 60 s, for a hidden temporary beginning ".out.wav." that has
    // grown past 100000 bytes, so the signal arrives while the WAV is being written.
    for (bool begun = false; !begun && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        begun = begun || (name.rfind(".out.wav.", 0) == 0 && entry.file_size() > 100000);
      }
    }
    kill(pid, signal);
    const Outcome stopped = Wait(pid);
    // Wait reports a death by signal as 128 plus the signal number too, so this check holds
    // whether the program exits with that code or is killed by the signal.
    EXPECT_EQ(stopped.exitCode, 128 + signal);
    EXPECT_TRUE(Has(stopped.err, "interrupted")) << stopped.err;
    EXPECT_TRUE(Has(stopped.err, wav)) << stopped.err;
    EXPECT_EQ(Slurp(wav), "an earlier render");
    EXPECT_EQ(Slurp(state), "an earlier state");
    EXPECT_EQ(Listing(), before) << "a temporary file was left behind";
  }
}

// 0x0FFFFFFF ticks at 960 ticks a second (480 per quarter, two quarters a second) is about 279620
// s, which is 77:40 and some seconds.
TEST_F(RenderCommand, RenderLengthIsBoundedBeforeAnythingIsWritten) {
  // One delta of 0x0FFFFFFF ticks: over 77 hours at the default 120 BPM.
  MidiFileWriter writer(480);
  writer.Note(writer.AddTrack(), 0, 0x0FFFFFFF, 0, 60, 100);
  const std::string huge = WriteMidi("huge.mid", writer.Bytes());
  const std::string wav = dir.File("out.wav");

  Outcome o = Run({"--midi", huge, "-o", wav});
  EXPECT_EQ(o.exitCode, 1);
  // The refusal must give the length as hours, minutes and seconds, the default limit of 3600 s,
  // and the option that raises it.
  EXPECT_TRUE(Has(o.err, "77:40:") && Has(o.err, "(3600 s) allowed") && Has(o.err, "--max-length"))
      << o.err;
  EXPECT_FALSE(std::filesystem::exists(wav));
  // Allowed that long, it is still more than a WAV file can hold.
  o = Run({"--midi", huge, "-o", wav, "--max-length", "1e6"});
  EXPECT_EQ(o.exitCode, 1);
  // With the time limit raised, the size check still refuses before any file is created.
  EXPECT_TRUE(Has(o.err, "74.0 GB") && Has(o.err, "a WAV file can hold")) << o.err;
  EXPECT_FALSE(std::filesystem::exists(wav));

  // Just over an hour: refused, then rendered when allowed.
  const std::string overAnHour = Note("hour.mid", 3700);
  // At 1000 Hz with no tail, the note-off at 3700 s is frame 3700000, and its own frame makes
  // 3700001 frames, which is 3700.001 s.
  const std::vector<std::string> small = {"--midi", overAnHour, "-o", wav, "--rate", "1000", "--bits", "16",
                                          "--tail", "0"};
  o = Run(small);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_TRUE(Has(o.err, "1:01:40 (3700.001 s), longer than the 1:00:00 (3600 s)")) << o.err;
  EXPECT_FALSE(std::filesystem::exists(wav));
  std::vector<std::string> allowed = small;
  // 3701 is the first whole limit above 3700.001 s.
  allowed.insert(allowed.end(), {"--max-length", "3701"});
  o = Run(allowed);
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(ReadWav(wav).frames(), 3700u * 1000u + 1u);
}

// Each input must either load with no message at all or end the run with exit code 1, exactly one
// message naming the file and the problem, and no WAV.
TEST_F(RenderCommand, PatchesAndStatesThatCannotLoadFullyEndTheRun) {
  const std::string wav = dir.File("out.wav");
  const std::string state = dir.File("good.state"), patchFile = dir.File("good.zel");
  ASSERT_EQ(Run({"--midi", OneSecondNote(), "-o", wav, "--save-state", state}).exitCode, 0);
  {
    // A patch file written in-process from a default instance, as a second known-good input beside
    // the saved state.
    Zelvane z(InstanceOptions{""});
    ParameterFileWriter writer;
    writer.kind = PatchLibraryKind();
    ASSERT_TRUE(writer.Open(patchFile));
    writer.WriteHeader();
    patch::WritePatch(z, writer);
    ASSERT_TRUE(writer.Close());
  }
  const std::string stateBytes = Slurp(state), patchBytes = Slurp(patchFile);
  // Writes the bytes to a file in the fixture's folder and returns its path.
  const auto derived = [&](const std::string& name, const std::string& bytes) {
    WriteBytes(dir.File(name), bytes);
    return dir.File(name);
  };
  const auto damaged = [](std::string bytes) {  // the second half not numbers
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end(), '\xFF');
    return bytes;
  };
  std::string garbage;
  // 5000 bytes from a fixed formula, so the garbage case sees the same input on every run.
  for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>(i * 37 + i / 7));
  const std::string half = "truncated at byte ";

  struct Case {
    const char* option;
    std::string path;
    std::string problem;  // empty: loads
  };
  const std::vector<Case> cases = {
      {"--patch", patchFile, ""},
      {"--state", state, ""},
      {"--state", patchFile, ""},  // the plug-in takes a patch file as a state too
      {"--patch", state, "not a patch file"},
      {"--patch", derived("garbage.zel", garbage), "not a patch file"},
      {"--state", derived("garbage.state", garbage), "not a saved state"},
      {"--patch", derived("text.zel", "Glass Vector Pad\nwarm and slow\n"), "not a patch file"},
      {"--state", derived("text.state", "Glass Vector Pad\nwarm and slow\n"), "not a saved state"},
      {"--patch", derived("half.zel", patchBytes.substr(0, patchBytes.size() / 2)),
       half + std::to_string(patchBytes.size() / 2)},
      {"--state", derived("half.state", stateBytes.substr(0, stateBytes.size() / 2)),
       half + std::to_string(stateBytes.size() / 2)},
      {"--patch", derived("damaged.zel", damaged(patchBytes)), "damaged at byte "},
      {"--state", derived("damaged.state", damaged(stateBytes)), "damaged at byte "},
      {"--state", derived("twice.state", stateBytes + stateBytes),
       std::to_string(stateBytes.size()) + " bytes of unknown data after the patch"},
      {"--patch", dir.path().string(), "is a folder"},
      {"--state", dir.path().string(), "is a folder"},
      {"--patch", "/dev/zero", "holds more than the 2000000 bytes a patch file can be"},
      {"--state", "/dev/zero", "holds more than the 2000000 bytes a saved state can be"},
      {"--patch", dir.File("absent.zel"), "No such file or directory"},
  };
  for (const Case& c : cases) {
    // Removed before each case, since the cases that load do create the WAV.
    std::filesystem::remove(wav);
    const Outcome o = Run({"--midi", OneSecondNote(), c.option, c.path, "-o", wav});
    const std::string shown = std::string(c.option) + " " + c.path + "\n" + o.err;
    // Cases that load must also keep standard error empty: no warnings.
    if (c.problem.empty()) {
      EXPECT_EQ(o.exitCode, 0) << shown;
      EXPECT_EQ(o.err, "") << shown;
      continue;
    }
    const std::string kind = std::string(c.option) == "--patch" ? "patch file " : "saved state ";
    EXPECT_EQ(o.exitCode, 1) << shown;
    EXPECT_TRUE(Has(o.err, "cannot load the " + kind + c.path + ": " + c.problem)) << shown;
    // Exactly one newline in standard error means one message, with no follow-up errors after the
    // first.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "one message: " << shown;
    EXPECT_FALSE(std::filesystem::exists(wav)) << shown;
  }
}

// Output to "-" must give the very bytes a file would get, with every report kept off standard
// output.
TEST_F(RenderCommand, WavOnAPipeIsTheWavOfAFile) {
  const std::string note = OneSecondNote(), file = dir.File("file.wav"), piped = dir.File("piped.wav");
  const Outcome direct = Run({"--midi", note, "-o", file, "--bits", "32"});
  ASSERT_EQ(direct.exitCode, 0) << direct.err;
  // In sh a pipeline's exit status is that of cat, so the messages checked on standard error are
  // what show the render itself succeeded.
  const Outcome pipe = RunShell("\"$R\" --midi '" + note + "' -o - --bits 32 | cat > '" + piped + "'");
  ASSERT_EQ(pipe.exitCode, 0) << pipe.err;
  EXPECT_EQ(pipe.out, "") << "reports go to the standard error";
  EXPECT_TRUE(Has(pipe.err, "wrote standard output") && Has(pipe.err, "rendered 132300 frames")) << pipe.err;
  // Byte equality also proves that no report text was mixed into the WAV on the pipe.
  EXPECT_TRUE(Slurp(piped) == Slurp(file)) << "the bytes differ";
  const WavData read = ReadWav(piped);
  EXPECT_EQ(read.frames(), 132300u);
  EXPECT_EQ(read.format, WavSampleFormat::kFloat32);

  // A FIFO (or a device) named as the output is written, not replaced.
  const std::string fifo = dir.File("fifo"), viaFifo = dir.File("fifo.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // cat reads the FIFO in the background while the program writes to it; wait lets cat finish
  // before the copy is compared.
  const Outcome named = RunShell("cat '" + fifo + "' > '" + viaFifo + "' & \"$R\" --midi '" + note + "' -o '" +
                                 fifo + "' --bits 32 && wait");
  ASSERT_EQ(named.exitCode, 0) << named.err;
  // The FIFO must still be a FIFO afterwards: it was written through, not replaced by a renamed
  // file.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(Slurp(viaFifo) == Slurp(file)) << "the bytes differ";
}

// Two parameters whose names end in STEREOFILTER_CUTOFF make that shared suffix ambiguous; the
// program must list both rather than pick one.
TEST_F(RenderCommand, NamesMeaningSeveralParametersAreRefused) {
  const Outcome list = Run({"--list-params"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  std::vector<std::pair<std::string, std::string>> cutoffs;  // index, name
  // Counts every name, so that a full name given to more than one parameter can be skipped below.
  std::multiset<std::string> names;
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string index, name;
    std::getline(fields, index, '\t');
    std::getline(fields, name, '\t');
    names.insert(name);
    if (name.ends_with("STEREOFILTER_CUTOFF")) cutoffs.emplace_back(index, name);
  }
  ASSERT_EQ(cutoffs.size(), 2u) << list.out;

  const std::string wav = dir.File("out.wav");
  const Outcome o = Run({"--param", "STEREOFILTER_CUTOFF=0.5", "-o", wav});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_TRUE(Has(o.err, "'STEREOFILTER_CUTOFF' names several parameters")) << o.err;
  // Each candidate must appear in the refusal as its index followed by its quoted name.
  for (const auto& [index, name] : cutoffs) EXPECT_TRUE(Has(o.err, index + " '" + name + "'")) << o.err;
  EXPECT_FALSE(std::filesystem::exists(wav));

  // A whole name the plug-in gives one parameter picks that one, as an index does.
  for (const auto& [index, name] : cutoffs) {
    for (const std::string& target : {index, name}) {
      // A full name shared by several parameters would be refused as well, so only unique names,
      // and the indexes, are tried.
      if (names.count(target) > 1) continue;
      const Outcome set = Run({"--param", target + "=0.25", "--list-params"});
      ASSERT_EQ(set.exitCode, 0) << target << ": " << set.err;
      // The value column is printed with six decimals, so 0.25 shows as 0.250000.
      EXPECT_TRUE(Has(set.out, index + "\t" + name + "\t0.250000")) << target;
    }
  }
}

}  // namespace
