// What a host sees of the plug-in through its AEffect record and dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "plugin_host.h"
#include "shell/editor_commands.h"

using namespace zhost;

namespace {

// The library is loaded on first use and shared by every test and instance in the process. Its
// path is a macro set at build time.
PluginLibrary& Library() {
  static PluginLibrary library(ZELVANE_PLUGIN_PATH);
  return library;
}

class PluginInterface : public ::testing::Test {
 protected:
  // Each test gets a fresh instance from the shared library, and the instance is destroyed when
  // the test ends.
  PluginInstance plugin{Library()};
};

TEST_F(PluginInterface, AEffectRecordIsFilledAsPublished) {
  const vst2::AEffect* e = plugin.effect();
  EXPECT_EQ(e->magic, vst2::kEffectMagic);
  EXPECT_EQ(e->numPrograms, 0);
  EXPECT_EQ(e->numParams, 40);
  EXPECT_EQ(e->numInputs, 0);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->flags, 0x131);  // replacing, program chunks, synth, editor
  EXPECT_EQ(e->uniqueID, vst2::FourCC('T', 'v', 'Z', '1'));
  // The same ID is checked both as a FourCC and as a literal, which pins the byte order FourCC
  // uses.
  EXPECT_EQ(e->uniqueID, 0x54765A31);
  EXPECT_EQ(e->version, 1);
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_NE(e->process, nullptr);
  EXPECT_NE(e->processDoubleReplacing, nullptr);
  EXPECT_EQ(e->resvd2, 0);  // host-reserved fields are left alone
}

TEST_F(PluginInterface, NamesAndVersions) {
  EXPECT_EQ(plugin.EffectName(), "Zelvane");
  EXPECT_EQ(plugin.ProductString(), "Zelvane");
  EXPECT_EQ(plugin.VendorString(), "Tarvenn Audio");
  EXPECT_EQ(plugin.Dispatch(vst2::effGetVstVersion), 2400);
  EXPECT_EQ(plugin.Dispatch(vst2::effGetVendorVersion), 0);
  EXPECT_EQ(plugin.Dispatch(vst2::effGetTailSize), 0);
  EXPECT_EQ(plugin.Dispatch(vst2::effGetPlugCategory), vst2::kPlugCategSynth);
  EXPECT_EQ(plugin.Dispatch(vst2::effIdentify), vst2::FourCC('N', 'v', 'E', 'f'));
  // The record declares no programs, so the current program reads as 0.
  EXPECT_EQ(plugin.Dispatch(vst2::effGetProgram), 0);
}

TEST_F(PluginInterface, CanDoAnswersOnlyTheReceiveCapabilities) {
  EXPECT_EQ(plugin.CanDo("receiveVstEvents"), 1);
  EXPECT_EQ(plugin.CanDo("receiveVstMidiEvent"), 1);
  // Near misses must not match, such as an empty text or a known name with a suffix, so the whole
  // text is compared.
  for (const char* other : {"bypass", "sendVstEvents", "receiveVstTimeInfo", "", "offline",
                            "receiveVstEventsX"}) {
    EXPECT_EQ(plugin.CanDo(other), -1) << other;
  }
  // A null capability text is refused with -1, the same as an unknown capability.
  EXPECT_EQ(plugin.Dispatch(vst2::effCanDo, 0, 0, nullptr), -1);
}

TEST_F(PluginInterface, EveryTextFitsTheHostsBuffers) {
  // Hosts size these buffers at 64 bytes; fill ours with a marker beyond that.
  const vst2::VstInt32 textOpcodes[] = {vst2::effGetEffectName, vst2::effGetVendorString,
                                        vst2::effGetProductString, vst2::effGetProgramName,
                                        vst2::effGetParamLabel, vst2::effGetParamDisplay};
  for (vst2::VstInt32 op : textOpcodes) {
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    // Index and value are both 0, so the per-parameter opcodes here describe parameter 0.
    plugin.Dispatch(op, 0, 0, buffer);
    EXPECT_LT(strnlen(buffer, sizeof buffer), 64u) << "opcode " << op;
    // A strnlen under 64 shows a terminator within the first 64 bytes. The marker at byte 100
    // would be overwritten by any longer write.
    EXPECT_EQ(buffer[100], 'x') << "opcode " << op << " wrote past 64 bytes";
  }
  // Indices from -3 to 44 include ones below 0 and past the 40 parameters. Each must still get a
  // terminated name shorter than 64 bytes.
  for (int i = -3; i < 45; ++i) {
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    plugin.Dispatch(vst2::effGetParamName, i, 0, buffer);
    EXPECT_LT(strnlen(buffer, sizeof buffer), 64u) << "parameter " << i;
  }
}

TEST_F(PluginInterface, EditorRectangleIsKnownBeforeOpening) {
  vst2::ERect* rect = nullptr;
  // The pointer whose address is passed receives the plug-in's rectangle, and the call returns 1
  // even though no editor is open.
  ASSERT_EQ(plugin.Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->right, 767);
  EXPECT_EQ(rect->bottom, 638);
  // A null address gets 0 instead of a write through null.
  EXPECT_EQ(plugin.Dispatch(vst2::effEditGetRect, 0, 0, nullptr), 0);
}

TEST_F(PluginInterface, EditorOpcodesInAnyOrderAreSafe) {
  using namespace editor_commands;
  plugin.Dispatch(vst2::effEditIdle);   // idle without an editor
  plugin.Dispatch(vst2::effEditClose);  // close without opening
  // No window to open in: refused, and nothing else changes.
  EXPECT_EQ(plugin.Dispatch(vst2::effEditOpen, 0, 0, nullptr), 0);
  vst2::ERect* rect = nullptr;
  EXPECT_EQ(plugin.Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 767);
  EXPECT_EQ(rect->bottom, 638);
  // Our host's headless editor goes through the same loader.
  EXPECT_EQ(plugin.Dispatch(vst2::effVendorSpecific, kTag, kOpenHeadless), 1);
  EXPECT_EQ(plugin.Dispatch(vst2::effVendorSpecific, kTag, kOpenHeadless), 1);  // twice
  plugin.Dispatch(vst2::effEditIdle);
  // Closing twice must be harmless.
  plugin.Dispatch(vst2::effEditClose);
  plugin.Dispatch(vst2::effEditClose);
  // The tag goes in the index slot, the command in the value slot, and kAdvance's amount in the
  // float argument. A result of 0 here shows the headless editor is gone.
  EXPECT_EQ(plugin.Dispatch(vst2::effVendorSpecific, kTag, kAdvance, nullptr, 100.0f), 0) << "closed";
  // Reopening after a close still works.
  EXPECT_EQ(plugin.Dispatch(vst2::effVendorSpecific, kTag, kOpenHeadless), 1);
  EXPECT_EQ(plugin.Dispatch(vst2::effVendorSpecific, 1234, kOpenHeadless), 0) << "not our tag";
  // The instance is closed with its editor open when the fixture ends.
}

TEST_F(PluginInterface, SwitchingOnAsksForMidiEveryTime) {
  EXPECT_EQ(plugin.wantMidiCount(), 0);
  // Switching off does not ask for MIDI. Each switch on does, even without an off in between, so
  // two resumes leave a count of 2.
  plugin.Dispatch(vst2::effMainsChanged, 0, 0);
  EXPECT_EQ(plugin.wantMidiCount(), 0);
  plugin.Dispatch(vst2::effMainsChanged, 0, 1);
  plugin.Dispatch(vst2::effMainsChanged, 0, 1);  // hosts resume twice
  EXPECT_EQ(plugin.wantMidiCount(), 2);
}

TEST_F(PluginInterface, ScannerSequenceWithoutSampleRate) {
  // A scanner opens, sets no rate (or 0), asks names and closes.
  plugin.Dispatch(vst2::effOpen);
  // A rate of 0 is passed in the float argument, as a scanner that sets no rate might do. The
  // calls that follow must still work.
  plugin.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 0.0f);
  plugin.Dispatch(vst2::effSetBlockSize, 0, 0);
  for (int i = 0; i < plugin.NumParams(); ++i) {
    EXPECT_EQ(plugin.Dispatch(vst2::effCanBeAutomated, i), 1);
    // Every parameter claims it can be automated. Properties are refused with 0, and a null
    // pointer is harmless.
    EXPECT_EQ(plugin.Dispatch(vst2::effGetParameterProperties, i, 0, nullptr), 0);
    // The name is requested with no rate set. Only the absence of a failure is checked, not the
    // text.
    plugin.ParameterName(i);
  }
  plugin.Dispatch(vst2::effMainsChanged, 0, 0);
  EXPECT_EQ(plugin.EffectName(), "Zelvane");
}

TEST_F(PluginInterface, ParameterIndicesOutOfRangeAreHarmless) {
  // Indices just past the last parameter, negative indices and far-out ones are all tested. For
  // each, the set is ignored, the get returns 0, the name is empty, and no automation is queued.
  for (int index : {-1, 40, 41, 1000, -100000}) {
    plugin.SetParameter(index, 0.5f);
    EXPECT_EQ(plugin.GetParameter(index), 0.0f);
    EXPECT_EQ(plugin.ParameterName(index), "");
  }
  EXPECT_TRUE(plugin.TakeAutomation().empty());
}

// Hosts and stored projects know parameters by index: the names a host
// shows stay as they were, but for the ones it could not tell apart.
TEST_F(PluginInterface, FortyDistinctNamesInTheirFixedOrder) {
  std::vector<std::string> expected;
  // Twelve pad names come first in index order, X then Y for pads 1 to 6. The 28 named parameters
  // follow them.
  for (int pad = 1; pad <= 6; ++pad) {
    expected.push_back(std::to_string(pad) + " : X");
    expected.push_back(std::to_string(pad) + " : Y");
  }
  for (const char* name :
       {"Freeze Position", "MasterVolume", "PitchBendRange", "DELAY_ENABLED", "DELAY_TIME",
        "DELAY_FEEDBACK", "DELAY_MIX", "DELAY_STEREO", "REVERB_ENABLED", "REVERB_TIME",
        "REVERB_SIZE", "REVERB_MIX", "DISTORTION_ENABLED", "DISTORTION_CRUNCH", "DISTORTION_DRIVE",
        "DISTORTION_OUTPUT", "DISTORTION_HIGHCUT", "Master filter 1 : STEREOFILTER_ENABLED",
        "Master filter 1 : STEREOFILTER_CUTOFF", "Master filter 2 : STEREOFILTER_ENABLED",
        "Master filter 2 : STEREOFILTER_CUTOFF", "Voice 1 : Level", "Voice 2 : Level",
        "Voice 3 : Level", "Voice 4 : Level", "KeyMode", "Polyphony", "PortamentoTime"}) {
    expected.push_back(name);
  }
  // Checking the total first confirms the expected table itself is complete.
  ASSERT_EQ(expected.size(), 40u);
  std::set<std::string> distinct;
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(plugin.ParameterName(i), expected[i]) << "index " << i;
    distinct.insert(plugin.ParameterName(i));
  }
  // The set also confirms that the expected table holds no duplicate names.
  EXPECT_EQ(distinct.size(), 40u);
}

// The display and label a host shows are the editor's value texts, and never
// more than a host's 8 bytes with the terminator.
TEST_F(PluginInterface, ValuesReadAsTheEditorShowsThemWithinEightBytes) {
  // The rate and block size give the time-based values a rate to convert with, such as the
  // portamento time in frames.
  plugin.Start(44100.0, 512);
  struct Text {
    std::string display, label;
  };
  // Reads the display and the label for one index into 64-byte buffers filled with a marker. A
  // terminator must fall within the first 8 bytes, and every byte from the ninth on must still
  // hold the marker, so no text is longer than 7 characters.
  auto shown = [&](int index) {
    Text t;
    for (auto [opcode, out] : {std::pair{vst2::effGetParamDisplay, &t.display},
                               std::pair{vst2::effGetParamLabel, &t.label}}) {
      char buffer[64];
      std::memset(buffer, 'x', sizeof buffer);
      plugin.Dispatch(opcode, index, 0, buffer);
      EXPECT_LE(strnlen(buffer, 8), 7u) << "parameter " << index << " has no terminator in 8 bytes";
      EXPECT_EQ(std::string(buffer + 8, sizeof buffer - 8), std::string(sizeof buffer - 8, 'x'))
          << "parameter " << index << " wrote past 8 bytes";
      *out = std::string(buffer, strnlen(buffer, 8));
    }
    return t;
  };
  auto expect = [&](int index, float normalised, const std::string& display,
                    const std::string& label) {
    // The normalised value is set first, so the text shows the value as the instrument holds it
    // after any rounding.
    plugin.SetParameter(index, normalised);
    const Text t = shown(index);
    EXPECT_EQ(t.display, display) << "parameter " << index << " at " << normalised;
    EXPECT_EQ(t.label, label) << "parameter " << index << " at " << normalised;
  };
  expect(37, 0.0f, "Poly", "");
  expect(37, 0.5f, "Mono", "");
  expect(37, 1.0f, "Legato", "");
  expect(15, 1.0f, "On", "");
  expect(29, 0.0f, "Off", "");
  expect(13, std::cbrt(0.5f), "-6.0", "dB");  // the gain itself, on a cubic curve
  expect(13, 0.0f, "-inf", "dB");
  expect(33, 0.5f, "-6.0", "dB");
  // The range is mapped as 1 + 11 x n, so a value of 1 gives 12 semitones.
  expect(14, 1.0f, "12", "st");
  // Polyphony runs from 2 to 16, so 2 + 14 x 0.5 = 9.
  expect(38, 0.5f, "9", "notes");
  expect(16, 0.0f, "2000", "ms");  // free running: 0.5 Hz
  expect(16, 1.0f, "80", "ms");
  expect(32, 1.0f, "22000", "Hz");
  expect(39, 1.0f, "200.0", "ms/st");  // 8819 frames a semitone at 44.1 kHz
  expect(17, 0.25f, "25.0", "%");
  // Pad 1 X maps onto -1..1, so 0.25 gives -1 + 2 x 0.25 = -0.5, shown with three decimals.
  expect(0, 0.25f, "-0.500", "");
  // Every parameter at both ends fits.
  for (int i = 0; i < 40; ++i) {
    for (float n : {0.0f, 1.0f}) {
      plugin.SetParameter(i, n);
      // The checks inside shown do the work, and the returned texts are ignored.
      shown(i);
    }
  }
}

TEST_F(PluginInterface, NormalisedValuesFollowRangesAndCurves) {
  plugin.SetParameter(38, 0.5f);  // Polyphony 2..16: 9
  EXPECT_FLOAT_EQ(plugin.GetParameter(38), 0.5f);
  plugin.SetParameter(38, 0.52f);  // 9.28 holds 9
  EXPECT_FLOAT_EQ(plugin.GetParameter(38), 0.5f);
  plugin.SetParameter(39, 0.5f);  // PortamentoTime, cubic: holds 0.125, reads back 0.5
  // The comparison is near rather than exact, because the cube of a cube root may not give exactly
  // 0.5 in floats.
  EXPECT_NEAR(plugin.GetParameter(39), 0.5f, 1e-6);
  plugin.SetParameter(14, 0.0f);  // PitchBendRange starts at 1 semitone
  EXPECT_FLOAT_EQ(plugin.GetParameter(14), 0.0f);
  plugin.SetParameter(14, 0.3f);  // 1 + 11 x 0.3 = 4.3 holds 4
  // The value held is 4, so the read back is (4 - 1) / 11 = 3/11.
  EXPECT_NEAR(plugin.GetParameter(14), 3.0f / 11.0f, 1e-6);
  plugin.SetParameter(0, 0.75f);  // pad 1 X, -1..1
  EXPECT_FLOAT_EQ(plugin.GetParameter(0), 0.75f);
}

TEST_F(PluginInterface, HostChangesAreNotEchoedButTheInstrumentsOwnAre) {
  // Setting values from the host queues no automation, and that includes the clamped out-of-range
  // value.
  for (int i = 0; i < plugin.NumParams(); ++i) plugin.SetParameter(i, 0.25f);
  plugin.SetParameter(3, 1.7f);  // clamped into the normalised range
  EXPECT_LE(plugin.GetParameter(3), 1.0f);
  EXPECT_TRUE(plugin.TakeAutomation().empty());
  // The first master cutoff above the second drags the second along: the
  // instrument changed it, so the host hears about it.
  plugin.SetParameter(32, 0.5f);
  plugin.SetParameter(30, 0.8f);
  // Only the dragged index 32 is queued. Index 30 is not, because the host set it itself.
  const auto automation = plugin.TakeAutomation();
  ASSERT_EQ(automation.size(), 1u);
  EXPECT_EQ(automation[0].index, 32);
  EXPECT_NEAR(automation[0].value, 0.8f, 1e-5);
  EXPECT_NEAR(plugin.GetParameter(32), 0.8f, 1e-5);
}

TEST_F(PluginInterface, ChunkCallsWithoutDataAreRefused) {
  // Null data is refused whatever the size, a negative size included.
  EXPECT_EQ(plugin.Dispatch(vst2::effSetChunk, 0, 0, nullptr), 0);
  EXPECT_EQ(plugin.Dispatch(vst2::effSetChunk, 0, -5, nullptr), 0);
  EXPECT_EQ(plugin.Dispatch(vst2::effGetChunk, 0, 0, nullptr), 0);
  void* data = nullptr;
  // When an address is given, the size may be 0. Only a positive size must come with a non-null
  // pointer.
  const auto size = plugin.Dispatch(vst2::effGetChunk, 0, 0, &data);
  EXPECT_GE(size, 0);
  if (size > 0) {
    EXPECT_NE(data, nullptr);
  }
}

TEST(PluginEntry, RefusesAHostThatAnswersNoVersion) {
  // SetVersionAnswer is static and affects every instance created after it. It is set back to 2400
  // so later tests sharing the library see a normal host.
  PluginInstance::SetVersionAnswer(0);
  EXPECT_THROW(PluginInstance plugin(Library()), HostError);
  PluginInstance::SetVersionAnswer(2400);
  EXPECT_NO_THROW(PluginInstance plugin(Library()));
}

TEST(PluginEntry, EntryPointRefusesANullCallback) {
  // The entry point called with no host callback must return null instead of an effect.
  EXPECT_EQ(Library().entry()(nullptr), nullptr);
}

TEST(PluginEntry, TwoInstancesAreIndependent) {
  PluginInstance a(Library());
  PluginInstance b(Library());
  // Each instance has its own record. Parameter 5, set differently on each, reads back per
  // instance.
  EXPECT_NE(a.effect(), b.effect());
  a.SetParameter(5, 0.25f);
  b.SetParameter(5, 0.75f);
  EXPECT_NEAR(a.GetParameter(5), 0.25f, 1e-6);
  EXPECT_NEAR(b.GetParameter(5), 0.75f, 1e-6);
}

}  // namespace
