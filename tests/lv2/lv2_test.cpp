// The LV2 plug-in through lilv: its Turtle describes every parameter as the
// parameter table does (and lv2ls and lv2info read it), and the same patch
// and notes sound the same, sample for sample, through LV2 and VST 2, with
// the state crossing between the formats byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/instrument/zelvane.h"
#include "lv2/lv2_host.h"
#include "lv2/lv2_ports.h"
#include "plugin_host.h"

namespace {

// Runs a shell command and returns what it wrote to standard output, empty if popen fails; the
// exit status is not checked, so callers add 2>&1 to also see error text.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    // Reads until fread returns 0.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// Checks each control port against the parameter table: its symbol, name, range and default, and
// its properties. A 0..1 integer parameter is marked toggled rather than integer. Only port 37 is
// an enumeration, and only ports 14, 30 and 32 carry a unit. Then the stock LV2 tools must list
// and describe the bundle.
TEST(Lv2Bundle, DescribesEveryParameterAsTheTableDefinesItAndTheLv2ToolsReadIt) {
  lv2test::World world;
  const LilvPlugin* plugin = world.plugin();
  ASSERT_NE(plugin, nullptr) << "no plug-in in " << ZELVANE_LV2_BUNDLE;
  ASSERT_EQ(lilv_plugin_get_num_ports(plugin), 43u);
  EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, world.Uri(LV2_CORE__AudioPort),
                                               world.Uri(LV2_CORE__OutputPort), nullptr),
            2u);
  const Zelvane z(InstanceOptions{""});
  // These nodes belong to the World, unlike the range values and names that lilv returns for the
  // caller to free.
  LilvNode* toggled = world.Uri(LV2_CORE__toggled);
  LilvNode* integer = world.Uri(LV2_CORE__integer);
  LilvNode* enumeration = world.Uri(LV2_CORE__enumeration);
  LilvNode* unit = world.Uri("http://lv2plug.in/ns/extensions/units#unit");
  for (int i = 0; i < lv2ports::kControls; ++i) {
    const Parameter* p = z.Automatable(i);
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<std::uint32_t>(i));
    SCOPED_TRACE(p->HostName());
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), lv2ports::kSymbols[static_cast<std::size_t>(i)]);
    LilvNode* name = lilv_port_get_name(plugin, port);
    EXPECT_EQ(lilv_node_as_string(name), p->HostName());
    lilv_node_free(name);
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    ASSERT_TRUE(def && min && max);
    EXPECT_FLOAT_EQ(lilv_node_as_float(min), p->GetMinimum());
    EXPECT_FLOAT_EQ(lilv_node_as_float(max), p->GetMaximum());
    EXPECT_FLOAT_EQ(lilv_node_as_float(def), p->GetInitialValue());
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
    // For example, a 0..1 integer parameter must be toggled and not integer, while a 0..3 integer
    // one must be integer and not toggled.
    const bool isToggle = p->IsInteger() && p->GetMinimum() == 0.0f && p->GetMaximum() == 1.0f;
    EXPECT_EQ(lilv_port_has_property(plugin, port, toggled), isToggle);
    EXPECT_EQ(lilv_port_has_property(plugin, port, integer), p->IsInteger() && !isToggle);
    EXPECT_EQ(lilv_port_has_property(plugin, port, enumeration), i == 37) << "only the key mode";
    LilvNodes* units = lilv_port_get_value(plugin, port, unit);
    const std::string u = units != nullptr && lilv_nodes_size(units) == 1
                              ? lilv_node_as_uri(lilv_nodes_get_first(units))
                              : "";
    lilv_nodes_free(units);
    EXPECT_EQ(u, i == 14   ? "http://lv2plug.in/ns/extensions/units#semitone12TET"
                 : i == 30 || i == 32 ? "http://lv2plug.in/ns/extensions/units#hz"
                                      : "");
  }
  LilvScalePoints* points = lilv_port_get_scale_points(plugin, lilv_plugin_get_port_by_index(plugin, 37));
  EXPECT_EQ(lilv_scale_points_size(points), 3u);
  lilv_scale_points_free(points);

  // LV2_PATH is set to the bundle's parent folder, so the tools see this bundle alone and lv2ls
  // must print exactly one line.
  const std::string path = std::string("LV2_PATH=") + ZELVANE_LV2_BUNDLE + "/.. ";
  EXPECT_EQ(Output(path + "lv2ls 2>&1"), "urn:tarvenn-audio:zelvane\n");
  const std::string info = Output(path + "lv2info urn:tarvenn-audio:zelvane 2>&1");
  for (const char* seen : {"Name:              Zelvane", "Symbol:      portamento_time", "Symbol:      midi_in",
                           "ui#X11UI", "state#interface", "worker#interface", "0.0 = \"Poly\""}) {
    EXPECT_NE(info.find(seen), std::string::npos) << seen << " not in:\n" << info;
  }
  // Searching for "rror" catches both "Error" and "error".
  EXPECT_EQ(info.find("rror"), std::string::npos) << info;
}

// A patch of our own: effects on, pads moved, every voice layered.
std::string PatchBody() {
  // Builds the state from a fresh instance with three effects switched on and three pads moved off
  // their defaults.
  Zelvane z(InstanceOptions{""});
  for (int i : {15, 20, 24}) z.SetFromHost(i, 1.0f);  // delay, reverb, distortion on
  z.SetFromHost(0, 0.8f);
  z.SetFromHost(3, 0.2f);
  z.SetFromHost(16, 0.3f);
  return z.GetState();
}

// Loads one patch into both formats, plays the same events in each and requires identical samples.
// It then requires the saved states to be equal bytes, and each format's state to load into the
// other and save back unchanged.
TEST(Lv2Render, TheSamePatchAndNotesSoundTheSameAsInVst2AndTheStateCrossesBothWays) {
  constexpr int kBlock = 512, kBlocks = 120;
  const std::string body = PatchBody();
  lv2test::World world;
  lv2test::Instance lv2(world, 44100.0, kBlock);
  ASSERT_TRUE(lv2.ok());
  ASSERT_TRUE(lv2.RestoreBody(body));
  const zhost::PluginLibrary library(ZELVANE_PLUGIN_PATH);
  zhost::PluginInstance vst(library);
  vst.Start(44100.0, kBlock);
  std::string copy = body;
  // effSetChunk returns 1 on success; a copy is passed because the call may write to the buffer.
  ASSERT_EQ(vst.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(copy.size()), copy.data()), 1);

  // A chord struck at different frames of the first blocks, released later.
  auto eventsAt = [](int block) {
    std::vector<lv2test::Midi> e;
    // Notes at frames 0, 137 and 511, the last frame of a 512-frame block, test that event timing
    // matches across the formats.
    if (block == 0) e = {{0, {0x90, 48, 100}}, {137, {0x90, 55, 90}}, {511, {0x90, 64, 70}}};
    // A pitch bend one frame after the note, in block 3.
    if (block == 3) e = {{300, {0x90, 67, 110}}, {301, {0xE0, 0, 80}}};
    // All four notes are released in block 60, two of them at the same frame.
    if (block == 60) e = {{5, {0x80, 48, 0}}, {5, {0x80, 55, 0}}, {200, {0x80, 64, 0}}, {400, {0x80, 67, 0}}};
    return e;
  };
  std::vector<float> al(kBlock), ar(kBlock), bl(kBlock), br(kBlock);
  float peak = 0.0f, difference = 0.0f;
  for (int b = 0; b < kBlocks; ++b) {
    const auto events = eventsAt(b);
    lv2.Run(kBlock, events, al.data(), ar.data());
    std::vector<zhost::MidiMessage> midi;
    // The same events at the same frames go to the VST 2 side; nothing is sent for blocks without
    // events.
    for (const auto& e : events) midi.push_back({e.frame, {e.bytes[0], e.bytes[1], e.bytes[2]}});
    if (!midi.empty()) vst.SendMidi(midi);
    vst.Process(bl.data(), br.data(), kBlock);
    // Moves the VST 2 host's time on by one block, matching the LV2 side.
    vst.AdvanceTime(kBlock);
    for (int i = 0; i < kBlock; ++i) {
      peak = std::max(peak, std::abs(al[static_cast<std::size_t>(i)]));
      // Tracks the largest absolute difference across both channels, which must stay exactly zero.
      difference = std::max({difference, std::abs(al[static_cast<std::size_t>(i)] - bl[static_cast<std::size_t>(i)]),
                             std::abs(ar[static_cast<std::size_t>(i)] - br[static_cast<std::size_t>(i)])});
    }
  }
  EXPECT_GT(peak, 0.01f) << "the chord sounds";
  EXPECT_EQ(difference, 0.0f) << "LV2 and VST 2 render the same samples";

  // The state after playing: the same bytes from both, and each format's
  // loads into the other and comes back unchanged.
  const auto saved = lv2.SaveBody();
  ASSERT_TRUE(saved.has_value());
  void* chunk = nullptr;
  // effGetChunk sets chunk and returns its size; the bytes are copied into a string before the
  // next dispatch.
  const auto size = vst.Dispatch(vst2::effGetChunk, 0, 0, &chunk);
  const std::string vstState(static_cast<const char*>(chunk), static_cast<std::size_t>(size));
  EXPECT_EQ(*saved, vstState);
  // A fresh VST 2 instance loads the LV2 state and must give back the same bytes.
  zhost::PluginInstance other(library);
  other.Start(44100.0, kBlock);
  std::string fromLv2 = *saved;  // a copy of its own: effSetChunk may write to it
  ASSERT_EQ(other.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(fromLv2.size()), fromLv2.data()), 1);
  const auto otherSize = other.Dispatch(vst2::effGetChunk, 0, 0, &chunk);
  EXPECT_EQ(std::string(static_cast<const char*>(chunk), static_cast<std::size_t>(otherSize)), *saved);
  // A fresh LV2 instance restores the VST 2 state, and saving it must give back the same bytes.
  lv2test::Instance back(world, 44100.0, kBlock);
  ASSERT_TRUE(back.RestoreBody(vstState));
  EXPECT_EQ(back.SaveBody(), vstState);
}

}  // namespace
