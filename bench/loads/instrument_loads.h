// The sounds the instrument benchmark measures, built in code from the
// initial patch, and the patch body a host hands the plug-in for them with
// effSetChunk. The sound reference tests render the full load too.
// Thread: any; an instrument made for building a patch belongs to its caller.
#pragma once

#include <array>
#include <memory>
#include <string>

class Zelvane;

namespace instrument_loads {

enum class Load {
  kOneLayer,    // the initial patch: one layer, unison 1, its filter on
  kFourLayers,  // four layers, unison 1, every filter on
  kFull,        // four layers of unison 4 with noise, every effect and filter on
};
inline constexpr std::array<Load, 3> kLoads = {Load::kOneLayer, Load::kFourLayers, Load::kFull};

const char* Name(Load load);

// An instrument of our own, holding the initial patch, to build a patch on.
std::unique_ptr<Zelvane> MakeInstrument();

// Changes the initial patch of z into the load's sound.
void Apply(Zelvane& z, Load load);

// Every layer keeps its level for as long as a key is held, instead of
// falling silent after the Amplitude line's six seconds.
void HoldLevels(Zelvane& z);

// The patch body of z, as effSetChunk takes it.
std::string PatchChunk(Zelvane& z);

}  // namespace instrument_loads
