/*
 * Turns values into text for display. Each formatter tames the value first, then prints it with a
 * fixed number of decimals through snprintf and pairs it with a unit.
 */
#include "params/value_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "params/parameter.h"

namespace value_format {

namespace {

// Values that are not numbers show as 0; huge ones stay within what a
// number text of a few characters can say.
double Tame(float value) {
  // NaN and infinities give 0.0; any other value is held within plus or minus 1e9.
  return std::isfinite(value) ? std::clamp(static_cast<double>(value), -1.0e9, 1.0e9) : 0.0;
}

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // A value just below zero is zero, not "-0.000".
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) {
    // Moving strlen(text) bytes from text + 1 carries the terminator too, so "-0.000" becomes
    // "0.000".
    std::memmove(text, text + 1, std::strlen(text));
  }
  return text;
}

}  // namespace

std::string Decimal(float value, float span) {
  span = std::fabs(span);
  // A span of 5 gets 3 decimals, 440 gets 1 and 20000 gets none.
  const int decimals = span >= 1000.0f ? 0 : span >= 100.0f ? 1 : span >= 10.0f ? 2 : 3;
  return Fixed(Tame(value), decimals);
}

std::string Whole(float value) {
  return std::to_string(static_cast<long>(Parameter::RoundHalfUp(static_cast<float>(Tame(value)))));
}

ValueFormatter Switch() {
  return [](float v) { return ValueDisplay{v >= 0.5f ? "On" : "Off", ""}; };
}

ValueFormatter Names(std::vector<std::string> names, int first) {
  return [names = std::move(names), first](float v) {
    // With first 1, a value of 2.4 rounds to 2 and picks names[1].
    const long index = std::lround(Parameter::RoundHalfUp(static_cast<float>(Tame(v)))) - first;
    if (index >= 0 && index < static_cast<long>(names.size())) {
      return ValueDisplay{names[static_cast<std::size_t>(index)], ""};
    }
    return ValueDisplay{Whole(v), ""};
  };
}

ValueFormatter Percent() {
  return [](float v) { return ValueDisplay{Fixed(Tame(v) * 100.0, 1), "%"}; };
}

ValueFormatter Decibels() {
  return [](float v) {
    // The negated test also catches NaN, zero and negative factors; 0.5 shows as -6.0 dB.
    if (!(v > 0.0f)) return ValueDisplay{"-inf", "dB"};
    return ValueDisplay{Fixed(20.0 * std::log10(Tame(v)), 1), "dB"};
  };
}

ValueFormatter Scaled(double scale, int decimals, std::string unit) {
  return [scale, decimals, unit = std::move(unit)](float v) {
    return ValueDisplay{Fixed(Tame(v) * scale, decimals), unit};
  };
}

}  // namespace value_format
