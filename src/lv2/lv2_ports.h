// The LV2 plug-in's ports and URIs: 40 control inputs in host order (the
// symbols fixed here once, never derived from names, so saved sessions keep
// working when a name changes), a MIDI atom input, two audio outputs; and
// each control port described from the instrument's parameter table.
// Thread: any; the descriptions are made from a quiet instrument.
#pragma once

#include <array>
#include <string>
#include <vector>

class InstrumentBase;

namespace lv2ports {

inline constexpr const char* kPluginUri = "urn:tarvenn-audio:zelvane";
inline constexpr const char* kUiUri = "urn:tarvenn-audio:zelvane#ui";
// The state property holding the patch body (as the VST 2 chunk).
inline constexpr const char* kPatchUri = "urn:tarvenn-audio:zelvane#patch";
inline constexpr const char* kBinary = "zelvane.so";

inline constexpr int kControls = 40;
inline constexpr int kMidiIn = 40;
inline constexpr int kOutLeft = 41;
inline constexpr int kOutRight = 42;
inline constexpr int kPorts = 43;

inline constexpr std::array<const char*, kControls> kSymbols = {
    "pad1_x", "pad1_y", "pad2_x", "pad2_y", "pad3_x", "pad3_y", "pad4_x", "pad4_y", "pad5_x", "pad5_y",
    "pad6_x", "pad6_y", "freeze_position", "master_volume", "pitch_bend_range", "delay_on", "delay_time",
    "delay_feedback", "delay_mix", "delay_stereo", "reverb_on", "reverb_time", "reverb_size", "reverb_mix",
    "distortion_on", "distortion_crunch", "distortion_drive", "distortion_output", "distortion_high_cut",
    "filter1_on", "filter1_cutoff", "filter2_on", "filter2_cutoff", "voice1_level", "voice2_level",
    "voice3_level", "voice4_level", "key_mode", "polyphony", "portamento_time"};

struct ScalePoint {
  float value;
  std::string label;
};

struct ControlPort {
  int index = 0;
  std::string symbol, name;
  float minimum = 0, maximum = 1, initial = 0;
  bool toggled = false, integer = false;
  std::string unit;  // an LV2 units URI, or empty
  std::vector<ScalePoint> scalePoints;  // a whole-number setting of named values
};

// The control ports of the instrument's automatable parameters; empty when
// it has not exactly kControls of them.
std::vector<ControlPort> Describe(const InstrumentBase& instrument);

// The bundle's two Turtle files.
std::string ManifestTurtle();
std::string PluginTurtle(const std::vector<ControlPort>& controls);

}  // namespace lv2ports
