// Our own declarations of the published VST 2.4 binary interface: the AEffect
// record, the opcode numbers in both directions, events and time information.
// Written from the published layout; only what plug-in and host here use.
// Thread: any (plain data).
#pragma once

#include <cstdint>

namespace vst2 {

using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

// Declared ahead so the callback types below can take the record as their first argument.
struct AEffect;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                            VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// Packs four characters into one 32-bit value with the first character in the top byte; the
// unsigned char casts keep characters above 127 from sign-extending. For example,
// FourCC('a','b','c','d') gives 0x61626364.
constexpr VstInt32 FourCC(char a, char b, char c, char d) {
  return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                               (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                               (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// The value a host expects in AEffect::magic before it accepts the record.
constexpr VstInt32 kEffectMagic = FourCC('V', 's', 't', 'P');

// Field order and sizes are the binary contract with the host; moving, resizing or inserting a
// field changes every offset after it. The static_assert at the end checks the total size.
struct AEffect {
  VstInt32 magic;
  // Every host request except audio and parameter access arrives here as opcode, index, value, ptr
  // and opt.
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // deprecated accumulating process
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  // A combination of EffFlags bits joined with OR.
  VstInt32 flags;
  VstIntPtr resvd1;  // reserved for the host
  VstIntPtr resvd2;  // reserved for the host
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  void* object;  // the plug-in's own object
  void* user;    // free for the host
  // Filled from the instrument's identity by the adapter's constructor.
  VstInt32 uniqueID;
  VstInt32 version;
  // Writes one block of sampleFrames frames over the outputs instead of adding to them, as process
  // does.
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  // Padding to the published size: with 64-bit pointers the fields before it end at offset 136,
  // and these 56 bytes bring the total to 192.
  char future[56];
};

// Single bits of AEffect::flags; the gaps between values are flags not declared here.
enum EffFlags : VstInt32 {
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

// Host -> plug-in.
enum EffOpcodes : VstInt32 {
  // The numbers are fixed by the interface, and the gaps are opcodes not declared here; the
  // adapter's dispatcher answers them with 0.
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effOfflineNotify = 38,
  effOfflinePrepare = 39,
  effOfflineRun = 40,
  effProcessVarIo = 41,
  effSetSpeakerArrangement = 42,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  // Carries the private editor requests when index holds editor_commands::kTag.
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,  // deprecated in 2.4; some hosts still send it from their idle loop
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effSetEditKnobMode = 61,
  effGetMidiProgramName = 62,
  effGetCurrentMidiProgram = 63,
  effGetMidiProgramCategory = 64,
  effHasMidiProgramsChanged = 65,
  effGetMidiKeyName = 66,
  effGetSpeakerArrangement = 69,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetProcessPrecision = 77,
  effGetNumMidiInputChannels = 78,
  effGetNumMidiOutputChannels = 79,
};

// Plug-in -> host.
enum AudioMasterOpcodes : VstInt32 {
  // Sent with the parameter index and its normalised value in opt.
  audioMasterAutomate = 0,
  // The entry point sends this first and refuses a host that answers 0.
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterWantMidi = 6,
  // The host answers with a VstTimeInfo pointer or null; value carries the flags of the fields
  // requested.
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  // index carries the width and value the height; a nonzero answer means the host resized.
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetInputLatency = 18,
  audioMasterGetOutputLatency = 19,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetAutomationState = 24,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterVendorSpecific = 35,
  audioMasterCanDo = 37,
  audioMasterGetLanguage = 38,
  audioMasterGetDirectory = 41,
  audioMasterUpdateDisplay = 42,
  // Together with audioMasterBeginEdit, brackets one user gesture on the parameter given as index.
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

// The answer to effGetPlugCategory, chosen from the synth flag.
enum VstPlugCategory : VstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
};

// Every text handed across the interface fits in this many bytes with its zero.
constexpr int kVstMaxStringLength = 64;
// Parameter display and label texts: hosts pass buffers of this size, the
// terminating zero included.
constexpr int kVstMaxParamStrLen = 8;

// The adapter decodes only kVstMidiType; it skips events of any other type.
enum VstEventTypes : VstInt32 {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

// The header every event starts with; type selects the concrete layout, so a pointer is cast to
// VstMidiEvent only after type is checked.
struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  char data[16];
};

struct VstMidiEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  // A status byte followed by up to two data bytes.
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

struct VstEvents {
  // numEvents, not the size of the events array, bounds the loop over events.
  VstInt32 numEvents;
  VstIntPtr reserved;
  VstEvent* events[2];  // really numEvents entries
};

// Bits of VstTimeInfo::flags: the low bits report transport state, and the Valid bits say which
// fields hold meaning.
enum VstTimeInfoFlags : VstInt32 {
  kVstTransportChanged = 1,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,
  kVstTransportRecording = 1 << 3,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
};

struct VstTimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  VstInt32 timeSigNumerator;
  VstInt32 timeSigDenominator;
  VstInt32 smpteOffset;
  VstInt32 smpteFrameRate;
  VstInt32 samplesToNextClock;
  VstInt32 flags;
};

// int16 coordinates in the order top, left, bottom, right, which getRect must follow.
struct ERect {
  std::int16_t top;
  std::int16_t left;
  std::int16_t bottom;
  std::int16_t right;
};

static_assert(sizeof(VstMidiEvent) == 32);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(sizeof(VstEvent) == 32);
// The total of 192 assumes 64-bit pointers, so a build with 32-bit pointers stops here.
static_assert(sizeof(AEffect) == 192, "AEffect must keep the published 64-bit layout");

}  // namespace vst2
