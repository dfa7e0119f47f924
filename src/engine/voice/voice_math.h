// Conversions the voice render shares.
// Thread: any (pure functions).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "engine/envelope/envelope.h"

namespace voice_math {

// A modulation amount as a ratio: 0 is 1, +1 doubles, -1 halves.
inline float Ratio(float v) { return v >= 0.0f ? 1.0f + v : 1.0f / (1.0f + std::fabs(v)); }

// One value of a list at time t; the hint carries the segment along.
inline float Column(const Envelope& list, float t, int& hint, int column) {
  std::array<float, 23> values{};
  list.Evaluate(t, hint, values.data());
  return values[static_cast<std::size_t>(column)];
}

}  // namespace voice_math
