/*
 * Implements the small test host declared alongside it. World loads the bundle at the build-time
 * path, finds the plug-in by its URI and owns every node it creates until it is destroyed.
 * Instance instantiates the plug-in with a URID map, connects the 40 control ports, the MIDI
 * sequence and the two audio outputs, and activates it. Run forges each block's MIDI into the atom
 * sequence before running, then copies the outputs. SaveBody and RestoreBody drive the state
 * interface through a one-property record.
 */
#include "lv2/lv2_host.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>

#include <cstring>

namespace lv2test {

// The bundle is given as a file URI with a trailing slash; the node is kept so the destructor
// frees it.
World::World() : world_(lilv_world_new()) {
  LilvNode* bundle = lilv_new_file_uri(world_, nullptr, ZELVANE_LV2_BUNDLE "/");
  lilv_world_load_bundle(world_, bundle);
  nodes_.push_back(bundle);
  const LilvPlugins* plugins = lilv_world_get_all_plugins(world_);
  // plugin_ stays null when the bundle lacks this URI, and Instance then leaves itself unusable.
  plugin_ = lilv_plugins_get_by_uri(plugins, Uri("urn:tarvenn-audio:zelvane"));
}

World::~World() {
  for (LilvNode* n : nodes_) lilv_node_free(n);
  lilv_world_free(world_);
}

// Each call creates a new node owned by the World and freed in its destructor, so callers must not
// free it; repeated calls keep adding nodes.
LilvNode* World::Uri(const char* uri) {
  nodes_.push_back(lilv_new_uri(world_, uri));
  return nodes_.back();
}

// Ids come from the map's size plus one, so they start at 1 and never use 0. The first URI gets 1
// and the next new one gets 2, while a repeated URI returns its earlier id.
LV2_URID Instance::MapUri(LV2_URID_Map_Handle handle, const char* uri) {
  auto& urids = static_cast<Instance*>(handle)->urids_;
  // Looked up first: a mapped URI costs the audio thread nothing.
  if (const auto it = urids.find(uri); it != urids.end()) return it->second;
  return urids.emplace(uri, static_cast<LV2_URID>(urids.size() + 1)).first->second;
}

// Gives tests the same ids the plug-in receives, since both go through this instance's map.
std::uint32_t Instance::Map(const char* uri) { return MapUri(this, uri); }

// The sequence buffer holds 8192 eight-byte words, 65536 bytes; the output buffers hold maxBlock
// frames each.
Instance::Instance(World& world, double rate, int maxBlock)
    : sequence_(8192), left_(static_cast<std::size_t>(maxBlock)), right_(static_cast<std::size_t>(maxBlock)) {
  // On failure instance_ stays null, so ok() reports false and the destructor skips the lilv
  // calls.
  if (world.plugin() == nullptr) return;
  instance_ = lilv_plugin_instantiate(world.plugin(), rate, features_);
  if (instance_ == nullptr) return;
  // Controls at the defaults the bundle gives.
  for (std::uint32_t i = 0; i < controls_.size(); ++i) {
    LilvNode* def = nullptr;
    lilv_port_get_range(world.plugin(), lilv_plugin_get_port_by_index(world.plugin(), i), &def, nullptr, nullptr);
    controls_[i] = def != nullptr ? lilv_node_as_float(def) : 0.0f;
    lilv_node_free(def);
    // Each control is connected to its own array slot, so SetControl takes effect on the next Run
    // without reconnecting.
    lilv_instance_connect_port(instance_, i, &controls_[i]);
  }
  // Ports 40 to 42 are the MIDI input and the left and right outputs, after the 40 controls.
  lilv_instance_connect_port(instance_, 40, sequence_.data());
  lilv_instance_connect_port(instance_, 41, left_.data());
  lilv_instance_connect_port(instance_, 42, right_.data());
  lilv_instance_activate(instance_);
}

Instance::~Instance() {
  if (instance_ == nullptr) return;
  lilv_instance_deactivate(instance_);
  lilv_instance_free(instance_);
}

void Instance::Run(int frames, const std::vector<Midi>& events, float* left, float* right) {
  LV2_Atom_Forge forge;
  lv2_atom_forge_init(&forge, &map_);
  // The capacity is given in bytes, so the element count is multiplied by eight.
  lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(sequence_.data()), sequence_.size() * 8);
  LV2_Atom_Forge_Frame frame;
  // Unit 0 makes the event times below frame offsets within the block.
  lv2_atom_forge_sequence_head(&forge, &frame, 0);
  const LV2_URID midiEvent = Map(LV2_MIDI__MidiEvent);
  for (const Midi& e : events) {
    lv2_atom_forge_frame_time(&forge, e.frame);
    // Each event is an atom of size 3 typed as a MIDI event, followed by its three bytes.
    lv2_atom_forge_atom(&forge, 3, midiEvent);
    lv2_atom_forge_write(&forge, e.bytes, 3);
  }
  // Popping the frame closes the sequence so its size covers every event. The buffer is rebuilt
  // from its start on each Run, so the previous block's events are not sent again.
  lv2_atom_forge_pop(&forge, &frame);
  lilv_instance_run(instance_, static_cast<std::uint32_t>(frames));
  // Only the requested frames are copied, so frames must not exceed the maxBlock the buffers were
  // sized with.
  std::memcpy(left, left_.data(), sizeof(float) * static_cast<std::size_t>(frames));
  std::memcpy(right, right_.data(), sizeof(float) * static_cast<std::size_t>(frames));
}

namespace {

// Holds a single property: each Store call overwrites it, so only the last property saved remains.
struct Stored {
  Instance* host;
  std::string body;
  std::uint32_t key = 0, type = 0;
};

LV2_State_Status Store(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                       std::uint32_t type, std::uint32_t) {
  auto* s = static_cast<Stored*>(handle);
  s->key = key;
  s->type = type;
  s->body.assign(static_cast<const char*>(value), size);
  return LV2_STATE_SUCCESS;
}

const void* Retrieve(LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                     std::uint32_t* flags) {
  auto* s = static_cast<Stored*>(handle);
  // Any key other than the stored one comes back absent.
  if (key != s->key) return nullptr;
  *size = s->body.size();
  *type = s->type;
  *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
  return s->body.data();
}

}  // namespace

// Returns nothing when the plug-in has no state interface or its save fails. It also returns
// nothing unless the last stored property is the patch key with the chunk type.
std::optional<std::string> Instance::SaveBody() {
  const auto* state =
      static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
  Stored s{this, {}};
  if (state == nullptr || state->save(lilv_instance_get_handle(instance_), Store, &s, 0, nullptr) != LV2_STATE_SUCCESS) {
    return std::nullopt;
  }
  if (s.key != Map("urn:tarvenn-audio:zelvane#patch") || s.type != Map(LV2_ATOM__Chunk)) return std::nullopt;
  return s.body;
}

bool Instance::RestoreBody(const std::string& body) {
  const auto* state =
      static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
  // The record is filled in advance with the body under the patch key and chunk type, which is
  // what Retrieve hands back.
  Stored s{this, body, Map("urn:tarvenn-audio:zelvane#patch"), Map(LV2_ATOM__Chunk)};
  return state != nullptr &&
         state->restore(lilv_instance_get_handle(instance_), Retrieve, &s, 0, nullptr) == LV2_STATE_SUCCESS;
}

}  // namespace lv2test
