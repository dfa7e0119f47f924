/*
 * Hands out the modulation menus as constant arrays seen through spans, and maps identifiers to
 * the names the display paints in its cells. Each menu lists identifiers in display order, not
 * numeric order. A separator is a default-constructed entry whose text is null. Target cell names
 * come from a table indexed by identifier, so one target can read differently in the menu and in a
 * cell.
 */
#include "editor/mod_names.h"

#include <array>

namespace {

// Value-initialised: id 0 with null text. The null text, not the id, marks it as a separator,
// since LFO1 also has id 0.
constexpr ModMenuEntry kSeparator{};

constexpr std::array kSourceMenu{
    ModMenuEntry{-1, "<None>"}, kSeparator,
    ModMenuEntry{0, "LFO1"},    ModMenuEntry{1, "LFO2"},        kSeparator,
    ModMenuEntry{13, "Pitch"},  ModMenuEntry{12, "Velocity"},   kSeparator,
    ModMenuEntry{10, "Mod Wheel"}, ModMenuEntry{11, "Aftertouch"},
};

constexpr std::array kTargetMenu{
    ModMenuEntry{-1, "<None>"},      kSeparator,
    ModMenuEntry{1, "Osc Pitch"},    ModMenuEntry{2, "Osc Pan"},      ModMenuEntry{0, "Osc Amp."}, kSeparator,
    ModMenuEntry{3, "Vector X"},     ModMenuEntry{4, "Vector Y"},     kSeparator,
    ModMenuEntry{5, "Filter Freq."}, ModMenuEntry{6, "Filter Res."},  kSeparator,
    ModMenuEntry{7, "LFO1 Rate"},    ModMenuEntry{8, "LFO1 Depth"},
    ModMenuEntry{9, "LFO2 Rate"},    ModMenuEntry{10, "LFO2 Depth"},
};

constexpr const char* kUnknown = "Error!";

}  // namespace

std::span<const ModMenuEntry> ModSourceMenu() { return kSourceMenu; }

std::span<const ModMenuEntry> ModTargetMenu() { return kTargetMenu; }

// Only -1, 0, 1 and 10 to 13 are known sources; every other id, 2 to 9 included, falls to
// kUnknown.
const char* ModSourceDisplayName(int id) {
  switch (id) {
    case -1: return "<None>";
    case 0: return "LFO1";
    case 1: return "LFO2";
    case 10: return "Mod Wheel";
    case 11: return "Aftertouch";
    case 12: return "Velocity";
    case 13: return "Pitch";
    default: return kUnknown;
  }
}

const char* ModTargetDisplayName(int id) {
  static constexpr std::array<const char*, 11> kNames = {
      "Amplitude", "Pitch",     "Pan",        "Vector X",  "Vector Y",  "Filter Cutoff",
      "Filter Res.", "LFO1 Rate", "LFO1 Depth", "LFO2 Rate", "LFO2 Depth"};
  // -1 is handled before the range check, which would otherwise reject it as negative. For
  // example, id 5 gives "Filter Cutoff" here, while the target menu shows "Filter Freq." for the
  // same id.
  if (id == -1) return "<No target>";
  if (id < 0 || id >= static_cast<int>(kNames.size())) return kUnknown;
  return kNames[static_cast<std::size_t>(id)];
}
