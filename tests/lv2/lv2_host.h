// A small LV2 host over lilv for the tests: the build's bundle loaded alone,
// a URID map, one instance with its ports connected (controls at their
// defaults), blocks rendered with MIDI at given frames, and the state
// interface's save and restore with the patch body.
#pragma once

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lv2test {

// The bundle's plug-in as lilv reads it.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  LilvWorld* get() const { return world_; }
  // Null when the bundle does not hold it.
  const LilvPlugin* plugin() const { return plugin_; }
  LilvNode* Uri(const char* uri);

 private:
  LilvWorld* world_;
  const LilvPlugin* plugin_ = nullptr;
  std::vector<LilvNode*> nodes_;
};

struct Midi {
  int frame;
  std::uint8_t bytes[3];
};

class Instance {
 public:
  Instance(World& world, double rate, int maxBlock);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  bool ok() const { return instance_ != nullptr; }
  LilvInstance* get() const { return instance_; }

  void SetControl(int port, float value) { controls_[static_cast<std::size_t>(port)] = value; }
  // Renders frames (at most maxBlock) with the events, into left and right.
  void Run(int frames, const std::vector<Midi>& events, float* left, float* right);
  std::optional<std::string> SaveBody();
  bool RestoreBody(const std::string& body);
  std::uint32_t Map(const char* uri);

 private:
  static LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri);

  std::map<std::string, LV2_URID, std::less<>> urids_;
  LV2_URID_Map map_{this, &MapUri};
  LV2_Feature mapFeature_{LV2_URID__map, &map_};
  const LV2_Feature* features_[2] = {&mapFeature_, nullptr};
  LilvInstance* instance_ = nullptr;
  std::array<float, 40> controls_{};
  std::vector<std::uint64_t> sequence_;  // an atom sequence, 8-byte aligned
  std::vector<float> left_, right_;
};

}  // namespace lv2test
