// The shell's MIDI intake, automation reports and module check, with a small
// instrument of the test's own built on the same layers as the real one.
#include <gtest/gtest.h>

#include <string>
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "core/instrument_base.h"
#include "core/message_box.h"
#include "shell/vst_base.h"

namespace {

// One recorded call: a name, a channel and up to two numbers. The defaulted == lets whole vectors
// of calls be compared in one EXPECT_EQ.
struct Call {
  std::string what;
  int channel, a, b;
  bool operator==(const Call&) const = default;
};

// Every automate call the host callback receives, in order. These are shared by all tests, so the
// automation test clears them first.
std::vector<vst2::VstIntPtr> automatedIndices;
std::vector<float> automatedValues;

// Apart from the version query, only audioMasterAutomate is recorded: index is the parameter's
// index and opt is its value.
vst2::VstIntPtr HostCallback(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32 index,
                             vst2::VstIntPtr, void*, float opt) {
  if (opcode == vst2::audioMasterVersion) return 2400;
  if (opcode == vst2::audioMasterAutomate) {
    automatedIndices.push_back(index);
    automatedValues.push_back(opt);
  }
  return 0;
}

class Recorder : public MidiEventListener {
 public:
  std::vector<Call> calls;
  void NoteOn(int c, int n, int v, int) override { calls.push_back({"on", c, n, v}); }
  void NoteOff(int c, int n, int) override { calls.push_back({"off", c, n, 0}); }
  void AllNotesOff(int c) override { calls.push_back({"all off", c, 0, 0}); }
  void SustainOn(int c, int) override { calls.push_back({"sustain on", c, 0, 0}); }
  void SustainOff(int c, int) override { calls.push_back({"sustain off", c, 0, 0}); }
  void ControlChange(int c, int cc, int v, int) override { calls.push_back({"cc", c, cc, v}); }
  void PitchBend(int c, float bend, int) override {
    // The bend is scaled by 64 and truncated. A centred bend records 0 and a full-down bend of
    // -1.0 records -64; the expected list shows 0x7F then 0x40 still giving 0.
    calls.push_back({"bend", c, static_cast<int>(bend * 64.0f), 0});
  }
  void OtherMessage(int c, int kind, int d1, int d2, int) override {
    // kind keeps the status byte, for example 0xD0, and the two data bytes are packed as
    // d1*128+d2, so 77 and 0 give 9856.
    calls.push_back({"other", c, kind, d1 * 128 + d2});
  }
};

class TestInstrument : public InstrumentBase {
 public:
  explicit TestInstrument(const std::string& moduleName = "")
      : InstrumentBase(Identity(moduleName), 4) {
    CreateNotes();
    // Level runs from 0 to 10. As the automation test shows, a value of 5.0 reaches the host as
    // 0.5, which is its fraction of the range.
    parameter.Init("Level", 0.0f, 10.0f);
    AddParameter(&parameter);
    AddAutomatable(&parameter);
  }
  void RenderBlock(float*, float*, int, int) override {}
  std::unique_ptr<Note> CreateNote(int) override { return std::make_unique<Note>(); }

  // The overrides below forward each typed operation here, so a test sees exactly what the shell
  // decoded from the raw bytes.
  Recorder own;  // what the instrument's own typed operations saw
  Parameter parameter;

  void NoteOn(int c, int n, int v, int o) override { own.NoteOn(c, n, v, o); }
  void NoteOff(int c, int n, int o) override { own.NoteOff(c, n, o); }
  void AllNotesOff(int c) override { own.AllNotesOff(c); }
  void SustainOn(int c, int o) override { own.SustainOn(c, o); }
  void SustainOff(int c, int o) override { own.SustainOff(c, o); }
  void ControlChange(int c, int cc, int v, int o) override { own.ControlChange(c, cc, v, o); }
  void PitchBend(int c, float b, int o) override { own.PitchBend(c, b, o); }
  void OtherMessage(int c, int k, int d1, int d2, int o) override {
    own.OtherMessage(c, k, d1, d2, o);
  }

 private:
  static PluginIdentity Identity(const std::string& moduleName) {
    PluginIdentity id;
    // One parameter, so index 0 is the only valid one and index 7 is out of range.
    id.numParams = 1;
    id.effectName = "Test";
    // When moduleName is not empty, the constructor checks the library's name; the module check
    // test relies on this. When it is empty, as in the other tests, no check fails.
    id.moduleName = moduleName;
    return id;
  }
};

// The instrument in the VST 2 adapter, as a host holds it.
struct Plugged {
  // instrument is bound to the object that vst owns. Members initialise in declaration order, and
  // vst is declared first, so the adapter already exists when the reference is taken.
  Plugged() : vst(HostCallback, std::make_unique<TestInstrument>()), instrument(static_cast<TestInstrument&>(vst.instrument())) {}
  void Send(std::vector<std::array<unsigned char, 3>> messages) {
    std::vector<vst2::VstMidiEvent> events(messages.size());
    // Room for the list header plus one pointer slot per message. events and storage must outlive
    // the dispatcher call, and they do, since both are locals of this function.
    std::vector<unsigned char> storage(sizeof(vst2::VstEvents) +
                                       messages.size() * sizeof(vst2::VstEvent*));
    auto* list = reinterpret_cast<vst2::VstEvents*>(storage.data());
    list->numEvents = static_cast<vst2::VstInt32>(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
      events[i].type = vst2::kVstMidiType;
      events[i].byteSize = sizeof(vst2::VstMidiEvent);
      // The bytes are copied as they are. The shell keeps only the low seven bits of data bytes,
      // so 0xC5 becomes 0x45 and 0xE4 becomes 0x64.
      for (int b = 0; b < 3; ++b) events[i].midiData[b] = static_cast<char>(messages[i][b]);
      list->events[i] = reinterpret_cast<vst2::VstEvent*>(&events[i]);
    }
    vst.dispatcher(vst2::effProcessEvents, 0, 0, list, 0.0f);
  }
  VstBase vst;
  TestInstrument& instrument;
};

TEST(ShellMidi, HostEventsAreDecodedIntoTypedOperations) {
  Plugged plugged;
  TestInstrument& instrument = plugged.instrument;
  plugged.Send({{0x92, 60, 100},  // note on, channel 3
                   {0x92, 60, 0},    // velocity 0 is a note-off
                   {0x81, 61, 40},
                   {0xB0, 64, 63},   // the pedal is down from 64
                   {0xB0, 64, 64},
                   {0xB0, 123, 0},
                   {0xB0, 1, 99},
                   {0xE0, 0x7F, 0x40},  // only the MSB counts
                   {0xE0, 0, 0},
                   {0xD0, 77, 0},
                   {0x92, 0xC5, 0xE4}});  // data bytes keep their low seven bits
  // Channels are zero-based (0x92 is channel 2). Controller 64 below 64 means sustain off and at
  // 64 or above means sustain on; controller 123 means all notes off; any other controller is
  // passed on as a plain cc.
  const std::vector<Call> expected = {
      {"on", 2, 60, 100},  {"off", 2, 60, 0},      {"off", 1, 61, 0},   {"sustain off", 0, 0, 0},
      {"sustain on", 0, 0, 0}, {"all off", 0, 0, 0}, {"cc", 0, 1, 99},  {"bend", 0, 0, 0},
      {"bend", 0, -64, 0}, {"other", 0, 0xD0, 77 * 128}, {"on", 2, 0x45, 0x64}};
  EXPECT_EQ(instrument.own.calls, expected);
}

TEST(ShellMidi, ListenersHearEveryEventAfterTheInstrument) {
  Plugged plugged;
  TestInstrument& instrument = plugged.instrument;
  Recorder listener;
  instrument.AddMidiListener(&listener);
  plugged.Send({{0xB0, 64, 127}, {0xB0, 123, 0}, {0x90, 50, 1}});
  EXPECT_EQ(listener.calls, instrument.own.calls);
  EXPECT_EQ(listener.calls.size(), 3u);
  instrument.RemoveMidiListener(&listener);
  // After removal, this note-on reaches only the instrument.
  plugged.Send({{0x90, 51, 1}});
  EXPECT_EQ(listener.calls.size(), 3u);
}

TEST(ShellMidi, MalformedEventListsAreSkipped) {
  Plugged plugged;
  // A null event list is answered with 1 and nothing is decoded.
  EXPECT_EQ(plugged.vst.dispatcher(vst2::effProcessEvents, 0, 0, nullptr, 0.0f), 1);
  unsigned char storage[sizeof(vst2::VstEvents) + sizeof(vst2::VstEvent*)] = {};
  auto* list = reinterpret_cast<vst2::VstEvents*>(storage);
  // The list claims two events but its zero-filled slots hold no pointers, so no instrument call
  // may follow.
  list->numEvents = 2;  // both slots null
  plugged.vst.dispatcher(vst2::effProcessEvents, 0, 0, list, 0.0f);
  EXPECT_TRUE(plugged.instrument.own.calls.empty());
}

TEST(ShellAutomation, OnlyChangesNotMadeByTheHostAreReported) {
  Plugged plugged;
  TestInstrument& instrument = plugged.instrument;
  automatedIndices.clear();
  automatedValues.clear();
  // A value the host sets itself is not echoed back to the host as automation.
  plugged.vst.setParameter(0, 0.25f);
  EXPECT_TRUE(automatedIndices.empty());
  EXPECT_FLOAT_EQ(plugged.vst.getParameter(0), 0.25f);
  // 5.0 on the 0 to 10 range is reported as 0.5 at index 0.
  instrument.parameter.SetValue(5.0f);  // an editor or a pad moved it
  ASSERT_EQ(automatedIndices.size(), 1u);
  EXPECT_EQ(automatedIndices[0], 0);
  EXPECT_FLOAT_EQ(automatedValues[0], 0.5f);
  plugged.vst.setParameter(7, 0.5f);  // out of range: ignored
  EXPECT_EQ(plugged.vst.getParameter(7), 0.0f);
}

std::string lastMessage;
// Stands in for the message box: it keeps the text and answers OK without opening a window.
MessageBoxAnswer RememberMessage(const std::string& text, const std::string&, MessageBoxButtons) {
  lastMessage = text;
  return MessageBoxAnswer::kOk;
}

TEST(ShellModuleCheck, AWrongLibraryNameIsReportedAndRefused) {
  // The previous handler is put back at the end of the test, so later tests are not affected.
  MessageBoxHandler previous = SetMessageBoxHandler(RememberMessage);
  // This test program is not the plug-in library.
  EXPECT_THROW(TestInstrument instrument("ZelvaneWinVst"), std::runtime_error);
  // The expected name is moduleName plus ".so". This test program's name differs, so the
  // constructor shows this text and then throws.
  EXPECT_EQ(lastMessage, "Expected dll for this plug-in to be called ZelvaneWinVst.so, please rename it");
  SetMessageBoxHandler(previous);
}

}  // namespace
