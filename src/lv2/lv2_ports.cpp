/*
 * Builds the bundle's Turtle descriptions from the instrument's parameters. Describe turns each
 * automatable parameter into a ControlPort with its range, default, integer or toggle kind, a unit
 * where the plain value has one, and named scale points. ManifestTurtle writes the short manifest
 * that points the plug-in and the UI at zelvane.ttl. PluginTurtle writes that fuller description:
 * the control ports, then the MIDI/time atom input and the two audio outputs, then the X11 UI with
 * its required features. Numbers go through Number and strings through Quoted so the literals stay
 * well-formed.
 */
#include "lv2/lv2_ports.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/instrument_base.h"

namespace lv2ports {
namespace {

// Turtle's decimal: always with a point, never an exponent.
std::string Number(float v) {
  // The %.6f format never produces an exponent, so 0.5 becomes "0.500000".
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(v));
  // Trailing zeros are trimmed, but one digit is kept after the point: "0.500000" becomes "0.5",
  // "1.000000" becomes "1.0", and "-2.000000" becomes "-2.0".
  std::string s = text;
  while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
  return s;
}

// Escapes only the quote and the backslash. For example, a"b comes out as "a\"b", and every other
// character passes unchanged.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Only where the real range has a unit: a display unit may stand for a
// conversion (a gain shown in dB) that the port's value does not have.
std::string UnitOf(const std::string& displayUnit) {
  // Only Hz and semitones map to an LV2 unit. Any other display unit yields an empty string, and
  // no units:unit is written.
  if (displayUnit == "Hz") return "http://lv2plug.in/ns/extensions/units#hz";
  if (displayUnit == "st") return "http://lv2plug.in/ns/extensions/units#semitone12TET";
  return {};
}

}  // namespace

std::vector<ControlPort> Describe(const InstrumentBase& instrument) {
  std::vector<ControlPort> ports;
  // When the count differs from the fixed port count, the list is empty and no control ports are
  // described.
  if (instrument.automatableCount() != kControls) return ports;
  for (int i = 0; i < kControls; ++i) {
    const Parameter* p = instrument.Automatable(i);
    ControlPort c;
    c.index = i;
    // The symbol comes from the fixed table at the same index, so symbols keep their port numbers.
    c.symbol = kSymbols[static_cast<std::size_t>(i)];
    c.name = p->HostName();
    c.minimum = p->GetMinimum();
    c.maximum = p->GetMaximum();
    c.initial = p->GetInitialValue();
    c.integer = p->IsInteger();
    // An integer port over exactly 0 to 1, such as an on/off switch, is written as toggled instead
    // of integer.
    c.toggled = c.integer && c.minimum == 0.0f && c.maximum == 1.0f;
    c.unit = UnitOf(p->GetDisplayUnit());
    // A whole-number setting whose values have names of their own.
    if (c.integer && !c.toggled && c.unit.empty() && p->GetDisplayUnit().empty()) {
      // For example, a range of 0 to 2 shown as three names keeps three scale points.
      bool named = true;
      for (float v = c.minimum; v <= c.maximum; v += 1.0f) {
        const std::string text = p->Display(v).text;
        char digits[32];
        // The display text is compared with the value's plain decimal digits, so a value shown as
        // "2" counts as unnamed.
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(v));
        named = named && text != digits;
        c.scalePoints.push_back({v, text});
      }
      // One plainly numbered value drops every point, and the port stays a plain integer.
      if (!named) c.scalePoints.clear();
    }
    ports.push_back(std::move(c));
  }
  return ports;
}

std::string ManifestTurtle() {
  std::ostringstream t;
  t << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n"
    << "<" << kPluginUri << ">\n"
    << "    a lv2:Plugin , lv2:InstrumentPlugin ;\n"
    << "    lv2:binary <" << kBinary << "> ;\n"
    << "    rdfs:seeAlso <zelvane.ttl> .\n\n"
    << "<" << kUiUri << ">\n"
    << "    a ui:X11UI ;\n"
    << "    ui:binary <" << kBinary << "> ;\n"
    << "    rdfs:seeAlso <zelvane.ttl> .\n";
  return t.str();
}

std::string PluginTurtle(const std::vector<ControlPort>& controls) {
  std::ostringstream t;
  t << "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    << "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    << "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    << "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    << "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    << "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    << "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    << "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    << "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    << "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    << "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n\n"
    << "<" << kPluginUri << ">\n"
    << "    a lv2:Plugin , lv2:InstrumentPlugin ;\n"
    << "    doap:name \"Zelvane\" ;\n"
    << "    doap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
    << "    doap:maintainer [ foaf:name \"Tarvenn Audio\" ] ;\n"
    << "    lv2:minorVersion 0 ;\n    lv2:microVersion 0 ;\n"
    << "    lv2:project <" << kPluginUri << "> ;\n"
    << "    lv2:requiredFeature urid:map ;\n"
    << "    lv2:optionalFeature lv2:hardRTCapable , lv2:isLive , work:schedule ;\n"
    << "    lv2:extensionData state:interface , work:interface ;\n"
    << "    ui:ui <" << kUiUri << "> ;\n"
    << "    lv2:port ";
  // The first port opens the lv2:port list, and each later port is joined with a comma.
  bool first = true;
  // Writes a port node's opening and the properties all ports share, leaving the node open for its
  // own properties.
  auto open = [&](int index, const char* type, const char* symbol, const std::string& name) {
    t << (first ? "[\n" : " , [\n");
    first = false;
    t << "        a " << type << " ;\n"
      << "        lv2:index " << index << " ;\n"
      << "        lv2:symbol " << Quoted(symbol) << " ;\n"
      << "        lv2:name " << Quoted(name) << " ;\n";
  };
  for (const ControlPort& c : controls) {
    open(c.index, "lv2:InputPort , lv2:ControlPort", c.symbol.c_str(), c.name);
    t << "        lv2:default " << Number(c.initial) << " ;\n"
      << "        lv2:minimum " << Number(c.minimum) << " ;\n"
      << "        lv2:maximum " << Number(c.maximum);
    if (c.toggled) t << " ;\n        lv2:portProperty lv2:toggled";
    if (c.integer && !c.toggled) t << " ;\n        lv2:portProperty lv2:integer";
    if (!c.scalePoints.empty()) {
      // The comma extends the portProperty list begun by lv2:integer. Scale points exist only on
      // non-toggled integer ports, so that property always precedes it.
      t << " , lv2:enumeration";
      for (const ScalePoint& s : c.scalePoints) {
        t << " ;\n        lv2:scalePoint [ rdfs:label " << Quoted(s.label) << " ; rdf:value " << Number(s.value)
          << " ]";
      }
    }
    if (!c.unit.empty()) t << " ;\n        units:unit <" << c.unit << ">";
    t << "\n    ]";
  }
  // The atom input carries MIDI and time:Position, the two event kinds ReadEvents handles.
  open(kMidiIn, "lv2:InputPort , atom:AtomPort", "midi_in", "MIDI in");
  t << "        atom:bufferType atom:Sequence ;\n"
    << "        atom:supports midi:MidiEvent , time:Position ;\n"
    << "        lv2:designation lv2:control\n    ]";
  open(kOutLeft, "lv2:OutputPort , lv2:AudioPort", "out_left", "Left");
  t << "        lv2:designation <http://lv2plug.in/ns/ext/port-groups#left>\n    ]";
  open(kOutRight, "lv2:OutputPort , lv2:AudioPort", "out_right", "Right");
  // The last port closes with " ." to end the plug-in's statement before the UI's begins.
  t << "        lv2:designation <http://lv2plug.in/ns/ext/port-groups#right>\n    ] .\n\n";
  // The UI requires the parent window and instance-access, the two features UiInstantiate refuses
  // to run without.
  t << "<" << kUiUri << ">\n"
    << "    a ui:X11UI ;\n"
    << "    lv2:requiredFeature ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
    << "    lv2:optionalFeature ui:resize , ui:touch ;\n"
    << "    lv2:extensionData ui:idleInterface , ui:resize .\n";
  return t.str();
}

}  // namespace lv2ports
