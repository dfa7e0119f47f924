// The factory patches: six categories of eight, each category made by one
// recipe played with different voicings (waves, motion, envelopes, effects).
// Thread: the tool's one thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Zelvane;

namespace factory {

struct PatchRecipe {
  std::string category;
  std::string name;
  // Shapes a freshly made instrument into the sound.
  std::function<void(Zelvane&)> build;
};

std::vector<PatchRecipe> FactoryPatches();

}  // namespace factory
