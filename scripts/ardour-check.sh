#!/usr/bin/env bash
# Checks that Ardour (7, with its Lua session tool ardour7-lua) loads the
# built LV2 plug-in on a MIDI track and plays it: a small Lua DSP script of
# ours strikes a chord into the track, the engine runs two seconds on
# Ardour's dummy backend, and the track's meter must show sound (and none
# without the chord). Not part of CI: Ardour is not among the packages
# scripts/setup.sh installs.
# Usage: scripts/ardour-check.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
command -v ardour7-lua >/dev/null || { echo "ardour-check: ardour7-lua is not installed (Debian package ardour)"; exit 77; }
[[ -f "$build/lv2/zelvane.lv2/zelvane.so" ]] || { echo "ardour-check: no LV2 bundle in $build/lv2/; build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Ardour looks for Lua DSP scripts in its configuration folder.
scripts="$work/config/ardour7/scripts"
mkdir -p "$scripts"

cat >"$scripts/zv_chord.lua" <<'LUA'
ardour { ["type"] = "dsp", name = "ZV Chord", category = "Utility", license = "MIT", author = "Zelvane",
         description = "strikes a chord once" }
function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } } end
local sent = false
function dsp_run (_, _, n_samples)
  if sent then return end
  for i, k in ipairs ({48, 55, 64}) do midiout[i] = { ["time"] = 1, ["data"] = { 0x90, k, 100 } } end
  sent = true
end
LUA

# $1: "chord" or "silent"; prints the track's peak (linear).
peak() {
  cat >"$work/session.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", ""):set_device_name("Silence")
local s = create_session("$work/session-$1", "check", 44100)
local pi = ARDOUR.LuaAPI.new_plugin_info("urn:tarvenn-audio:zelvane", ARDOUR.PluginType.LV2)
assert(not pi:isnil(), "Ardour does not find urn:tarvenn-audio:zelvane")
local t = s:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1), ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2),
  true, pi, nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
assert(t:nth_plugin(0):name() == "Zelvane", "the track has no Zelvane")
if "$1" == "chord" then t:add_processor_by_index(ARDOUR.LuaAPI.new_luaproc(s, "ZV Chord"), 0, nil, true) end
ARDOUR.LuaAPI.usleep(2000000)
print("peak " .. t:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak))
close_session()
LUA
  LV2_PATH="$build/lv2:/usr/lib/lv2" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" timeout 120 ardour7-lua "$work/session.lua" >"$work/$1.log" 2>&1 || true
  sed -n 's/^peak //p' "$work/$1.log"
}

chord="$(peak chord)"
silent="$(peak silent)"
echo "ardour-check: peak with the chord $chord, without $silent"
awk -v c="$chord" -v s="$silent" 'BEGIN { exit !(c > 0.01 && s == 0) }' ||
  { cat "$work/chord.log" >&2; echo "ardour-check: Ardour did not play Zelvane" >&2; exit 1; }
echo "ardour-check: Ardour loads Zelvane as an LV2 instrument and plays it"
