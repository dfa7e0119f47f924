// zelvane-factory-library FOLDER: writes the factory patches, waveforms and
// timeline presets into FOLDER (a shared data folder, "<dir>/zelvane/").
#include <cstdio>
#include <exception>
#include <filesystem>

#include "library_writer.h"
#include "patch_recipes.h"
#include "sound_kit.h"

namespace factory {
bool WritePatches(const std::string& folder, Counts& counts) {
  for (const PatchRecipe& recipe : FactoryPatches()) {
    Zelvane z(InstanceOptions{""});
    recipe.build(z);
    z.SetPatchName(recipe.name);
    z.SetCategory(recipe.category);
    // Every factory sound plays a full chord at about -6 dBFS, whatever its recipe.
    SetChordLevel(z, 0.5f);
    const std::filesystem::path dir = std::filesystem::path(folder) / "Patches" / recipe.category;
    std::filesystem::create_directories(dir);
    if (!WritePatchFile(z, (dir / (recipe.name + ".zel")).string())) return false;
    ++counts.patches;
  }
  return true;
}

}  // namespace factory

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    factory::Counts counts;
    const std::string folder = argv[1];
    if (!factory::WritePatches(folder, counts) || !factory::WriteWaveforms(folder, counts) ||
        !factory::WriteTimelinePresets(folder, counts)) {
      return 1;
    }
    std::printf("wrote %d patches, %d waveforms and %d timeline presets into %s\n", counts.patches,
                counts.waveforms, counts.timelines, folder.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvane-factory-library: %s\n", e.what());
    return 1;
  }
}
