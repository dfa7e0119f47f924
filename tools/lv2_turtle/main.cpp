// zelvane-lv2-turtle BUNDLE_FOLDER: writes the LV2 bundle's manifest.ttl and
// zelvane.ttl from the instrument's parameter table, so the ports can never
// disagree with it.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "engine/instrument/zelvane.h"
#include "lv2/lv2_ports.h"

namespace {

// Truncates any existing file; the stream's state after the flush covers both a failed open and a
// failed write, so either gives false.
bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BUNDLE_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    // The instrument is built only so that its parameter table can be turned into port
    // descriptions.
    const Zelvane z(InstanceOptions{""});
    const auto ports = lv2ports::Describe(z);
    // A count that differs from the fixed number of control ports stops the run before either file
    // is touched.
    if (ports.size() != lv2ports::kControls) {
      std::fprintf(stderr, "zelvane-lv2-turtle: the instrument has %d automatable parameters, not %d\n",
                   z.automatableCount(), lv2ports::kControls);
      return 1;
    }
    const std::string folder = argv[1];
    // The short-circuit means zelvane.ttl is never attempted once manifest.ttl fails.
    if (!Write(folder + "/manifest.ttl", lv2ports::ManifestTurtle()) ||
        !Write(folder + "/zelvane.ttl", lv2ports::PluginTurtle(ports))) {
      std::fprintf(stderr, "zelvane-lv2-turtle: could not write into %s\n", folder.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvane-lv2-turtle: %s\n", e.what());
    return 1;
  }
  return 0;
}
