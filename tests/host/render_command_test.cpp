// The zelvane-render program as a user runs it: exit codes, messages and
// the WAV it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "midi_file.h"
#include "plugin_host.h"
#include "render_command_fixture.h"
#include "support/scoped_env.h"
#include "wav_file.h"

using namespace zhost;

namespace {

// At 22050 Hz the note-off of the one-second note lands on frame 22050 and the 0.5 s tail adds
// 11025 frames, so 33075 frames are expected; 33075 is not a multiple of the 300-frame block (110
// whole blocks and a quarter), so the last block is a partial one.
TEST_F(RenderCommand, RendersAMidiFileToAWavOfTheExpectedLength) {
  const std::string wav = dir.File("out.wav");
  const Outcome run = Run({"--plugin", kThirdPartyPlugin, "--midi", OneSecondNote(), "-o", wav,
                           "--rate", "22050", "--bits", "16", "--tail", "0.5", "--block", "300"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const WavData data = ReadWav(wav);
  EXPECT_EQ(data.sampleRate, 22050);
  EXPECT_EQ(data.channels.size(), 2u);
  EXPECT_EQ(data.format, WavSampleFormat::kPcm16);
  EXPECT_EQ(data.frames(), 22050u + 11025u);  // the note-off at 1 s, then the tail
  // The summary on standard output must name the WAV path, the frame count, a dBFS level and a
  // real-time factor, and must not call the render silent, since the note sounds.
  EXPECT_NE(run.out.find(wav), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("33075 frames"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("dBFS"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("real-time factor"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("silent"), std::string::npos) << run.out;
}

TEST_F(RenderCommand, TempoOptionOnlyTimesFilesWithoutTempo) {
  MidiFileWriter writer(480);
  writer.Note(writer.AddTrack(), 0, 960, 0, 69, 100);  // two quarters, no tempo event
  const std::string midi = WriteMidi("untimed.mid", writer.Bytes());
  const std::string wav = dir.File("untimed.wav");
  const Outcome run = Run({"--plugin", kThirdPartyPlugin, "--midi", midi, "-o", wav, "--tempo",
                           "240", "--tail", "0", "--rate", "8000", "--bits", "32"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWav(wav).frames(), 4000u + 1u);  // half a second; one frame for the note-off

  // OneSecondNote carries its own 60 BPM tempo, so --tempo 240 is ignored and the note-off stays
  // at 1 s: 8000 frames plus the note-off frame, with no tail.
  const Outcome timed = Run({"--plugin", kThirdPartyPlugin, "--midi", OneSecondNote(), "-o", wav,
                             "--tempo", "240", "--tail", "0", "--rate", "8000"});
  ASSERT_EQ(timed.exitCode, 0) << timed.err;
  EXPECT_EQ(ReadWav(wav).frames(), 8000u + 1u);
}

// Parameter 0 is set by index and parameter 2 by its name; the listing must already show both
// values, so assignments are applied before --list-params prints.
TEST_F(RenderCommand, ListsParametersAfterApplyingAssignments) {
  PluginInstance plugin(*ThirdPartyLibrary());
  ASSERT_GE(plugin.NumParams(), 3);
  const std::string secondName = plugin.ParameterName(2);
  const Outcome run = Run({"--plugin", kThirdPartyPlugin, "--param", "0=0.25", "--param",
                           secondName + "=0.125", "--list-params"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Each line must hold exactly five tab-separated fields: index, name, value, display text and
  // label, with indexes counting up from 0 in order.
  std::istringstream lines(run.out);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string index, name, value, display, label, more;
    std::getline(fields, index, '\t');
    std::getline(fields, name, '\t');
    std::getline(fields, value, '\t');
    std::getline(fields, display, '\t');
    std::getline(fields, label, '\t');
    // A sixth field, or any text after the fifth tab, fails the line.
    EXPECT_FALSE(std::getline(fields, more)) << line;
    ASSERT_EQ(std::stoi(index), count) << line;
    // The texts end where the interface's 8 bytes do, whatever the plug-in
    // writes (this one writes more than that).
    EXPECT_LE(display.size(), 7u) << line;
    EXPECT_LE(label.size(), 7u) << line;
    EXPECT_EQ(name, plugin.ParameterName(count));
    // Only parameter 0 is checked for a non-empty display text; both assigned values are compared
    // within 1e-3 of the values given on the command line.
    if (count == 0) {
      EXPECT_FALSE(display.empty()) << line;
      EXPECT_NEAR(std::stod(value), 0.25, 1e-3);
    } else if (count == 2) {
      EXPECT_NEAR(std::stod(value), 0.125, 1e-3);
    }
    ++count;
  }
  // The listing must cover every parameter the in-process instance reports, no more and no fewer.
  EXPECT_EQ(count, plugin.NumParams());
}

TEST_F(RenderCommand, ErrorsExitNonZeroWithAMessageAndNoOutput) {
  // A short byte string in a .mid file, used both as a MIDI file that cannot be parsed and as a
  // plug-in path that cannot be loaded.
  const std::string garbage = WriteMidi("garbage.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 2});
  const std::string wav = dir.File("never.wav");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--plugin", kThirdPartyPlugin, "--midi", garbage, "-o", wav}, "bad MIDI file"},
      {{"--plugin", kThirdPartyPlugin, "--midi", dir.File("absent.mid"), "-o", wav},
       "MIDI file " + dir.File("absent.mid") + ": No such file"},
      {{"--plugin", kThirdPartyPlugin, "--midi", dir.path().string(), "-o", wav}, "is a folder"},
      {{"--plugin", kThirdPartyPlugin, "--midi", "/dev/zero", "-o", wav},
       "MIDI file /dev/zero: holds more than"},
      {{"--plugin", dir.File("absent.so"), "-o", wav}, "plug-in not found"},
      {{"--plugin", garbage, "-o", wav}, "cannot load plug-in"},
      {{"--plugin", kThirdPartyPlugin, "--param", "no_such_parameter=0.5", "-o", wav},
       "no_such_parameter"},
      {{"--plugin", kThirdPartyPlugin, "-o", dir.File("no-folder/out.wav")}, "cannot write"},
      {{"--plugin", kThirdPartyPlugin, "--bits", "20", "-o", wav}, "--bits"},
      {{"--plugin", kThirdPartyPlugin, "--rate", "fast", "-o", wav}, "--rate"},
      {{"--plugin", kThirdPartyPlugin, "--param", "0=2", "-o", wav}, "0..1"},
      {{"--frobnicate"}, "unknown option"},
      {{"--midi"}, "needs a value"},
      {{"stray"}, "unexpected argument"},
  };
  // All cases share one output path, so a case that wrongly created the WAV would also make the
  // existence check of every later case fail.
  for (const Case& c : cases) {
    const Outcome run = Run(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_NE(run.exitCode, 0) << shown;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
    EXPECT_FALSE(std::filesystem::exists(wav)) << shown;
  }
}

}  // namespace

namespace {

// A state saved after one render is loaded by a second run and saved again; the two files must
// match byte for byte.
TEST_F(RenderCommand, StateSavedAfterARenderLoadsBackUnchanged) {
  const std::string first = dir.File("first.state"), second = dir.File("second.state");
  const std::string wav = dir.File("out.wav"), note = OneSecondNote();
  // No --plugin is passed in this test, so the program's own plug-in is used.
  Outcome a = Run({"--midi", note, "-o", wav, "--param", "MasterVolume=0.25", "--save-state", first});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  Outcome b = Run({"--midi", note, "-o", wav, "--state", first, "--save-state", second});
  ASSERT_EQ(b.exitCode, 0) << b.err;
  const std::string bytes = Slurp(first);
  EXPECT_GT(bytes.size(), 1000u);
  EXPECT_EQ(Slurp(second), bytes);
  // A missing --patch file must end the run with exit code 1 and a message that names the file.
  Outcome missing = Run({"--midi", note, "-o", wav, "--patch", dir.File("none.zel")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.zel"), std::string::npos) << missing.err;
}

}  // namespace

namespace {

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::string& path) {
  const std::string bytes = Slurp(path);
  // Anything shorter than the signature plus the width and height fields, or without "PNG" at
  // bytes 1 to 3, yields {0, 0}, which no size check can match.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  // Reads a big-endian 32-bit word; each byte goes through unsigned char first so that high bytes
  // are not sign-extended.
  auto word = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  // In a PNG the width sits at offset 16 and the height at offset 20, inside the first chunk after
  // the 8-byte signature.
  return {word(16), word(20)};
}

TEST_F(RenderCommand, ScreenshotDrawsTheEditorWithoutADisplayOrAnInstalledSkin) {
  const std::filesystem::path data = dir.path() / "data";
  std::filesystem::create_directories(data);  // nothing in it: the skin built in
  // An empty XDG_DATA_HOME means no installed skin can be found, and an unset DISPLAY means no X
  // server; the editor must still draw.
  ScopedEnv xdg("XDG_DATA_HOME", data.string());
  ScopedEnv display("DISPLAY", std::nullopt);
  const std::string shot = dir.File("editor.png");
  Outcome o = Run({"--screenshot", shot, "--page", "1"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("wrote"), std::string::npos);
  EXPECT_EQ(PngSize(shot), (std::pair<int, int>{767, 638}));
  // Standard error must stay empty: falling back to the built-in skin is not worth a warning.
  EXPECT_EQ(o.err, "") << "nothing to complain about";

  // The same picture as with the skin the build drew installed.
  std::filesystem::create_directories(data / "Tarvenn Audio/Zelvane/Data");
  // The link makes the build's own skin images look installed under XDG_DATA_HOME, so this second
  // picture is drawn from the files on disk.
  std::filesystem::create_directory_symlink(ZELVANE_SKIN_IMAGES, data / "Tarvenn Audio/Zelvane/Data/Images");
  const std::string installed = dir.File("installed.png");
  o = Run({"--screenshot", installed, "--page", "1"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_TRUE(Slurp(shot) == Slurp(installed)) << "the built-in skin differs from the drawn one";

  // Pages by the names of the tabs, whose order (Synth, Presets, Perform)
  // is not the order of the numbers.
  for (const char* page : {"presets", "2", "perform"}) {
    o = Run({"--screenshot", dir.File(std::string(page) + ".png"), "--page", page});
    ASSERT_EQ(o.exitCode, 0) << page << ": " << o.err;
  }
  // Page names and numbers must give identical pictures, and the presets page must differ from
  // page 1, so the page option really changes what is drawn.
  EXPECT_TRUE(Slurp(dir.File("presets.png")) == Slurp(dir.File("2.png")));
  EXPECT_TRUE(Slurp(dir.File("perform.png")) == Slurp(shot)) << "--page perform is --page 1";
  EXPECT_FALSE(Slurp(dir.File("presets.png")) == Slurp(shot));

  // Only pages 0 to 2 exist; 3 is a usage error with exit code 2 that names --page.
  o = Run({"--screenshot", shot, "--page", "3"});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("--page"), std::string::npos);

  // A drag on the perform page's first pad moves its point: another picture.
  o = Run({"--screenshot", dir.File("dragged.png"), "--page", "perform", "--drag", "65,195,110,150"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_FALSE(Slurp(dir.File("dragged.png")) == Slurp(shot));
  // A dialog's picture instead: the save dialog at its own size; a name
  // that is no dialog is refused.
  o = Run({"--screenshot", dir.File("save.png"), "--dialog", "save"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(PngSize(dir.File("save.png")), (std::pair<int, int>{300, 300}));
  o = Run({"--screenshot", shot, "--dialog", "about"});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("--dialog"), std::string::npos);
  // Refused drags: three numbers, five numbers, a negative coordinate, x = 767 (one past the last
  // column of the 767-pixel-wide editor) and non-numbers.
  for (const char* bad : {"65,195,110", "65,195,110,150,1", "-1,0,0,0", "0,0,767,0", "a,b,c,d"}) {
    o = Run({"--screenshot", shot, "--drag", bad});
    EXPECT_EQ(o.exitCode, 2) << bad;
    EXPECT_NE(o.err.find("--drag"), std::string::npos) << bad;
  }
  o = Run({"--help"});
  // EXPECT_LT against npos only asserts that the help text holds the page names with their
  // numbers.
  EXPECT_LT(o.out.find("synth (or 0), presets (or 2), perform"), std::string::npos) << o.out;
}

}  // namespace
