// How a parameter's value reads to the user: a short text and a unit, which
// the editor's value tip shows joined and a host shows as the parameter's
// display and label. The formatters for the common kinds of value are here;
// a parameter picks one (Parameter::SetFormatter) or keeps the plain number.
// Thread: any; a formatter only reads values.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ValueDisplay {
  std::string text;
  std::string unit;  // may be empty
  // "text unit", or the text alone.
  std::string Joined() const { return unit.empty() ? text : text + " " + unit; }
};

// The display of one value of a parameter (the one it holds, or any other).
using ValueFormatter = std::function<ValueDisplay(float value)>;

namespace value_format {

// A plain number with enough decimals that a step of a drag over a range of
// this span shows, not so many that they flicker; never "-0".
std::string Decimal(float value, float span);
// A whole number, halves rounded up.
std::string Whole(float value);

// "Off" below 0.5, "On" from it.
ValueFormatter Switch();
// The name of the value rounded to a whole number, counted from first; the
// number itself beyond the names.
ValueFormatter Names(std::vector<std::string> names, int first = 0);
// 0..1 as 0.0..100.0 %.
ValueFormatter Percent();
// An amplitude factor in decibels, one decimal; "-inf" for none.
ValueFormatter Decibels();
// The value times scale, with so many decimals, and a unit.
ValueFormatter Scaled(double scale, int decimals, std::string unit);

}  // namespace value_format
