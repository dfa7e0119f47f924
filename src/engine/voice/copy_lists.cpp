/*
 * Combines per-copy lists with a single-valued list by merging their breakpoint times. CombineEach
 * walks both lists in time order. Where a time is shared it takes each breakpoint's own values;
 * where it is not, it blends the other list's neighbouring breakpoints. The predicate functions
 * repeat that walk to tell when a combination would answer its first list unchanged, so a caller
 * can skip it or use ScaledCopy instead.
 */
#include "engine/voice/copy_lists.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace copy_lists {
namespace {

// A list's values at one time: a breakpoint's own, a blend of two, or zeros.
struct Sample {
  const float* p = nullptr;
  const float* q = nullptr;
  float f = 0.0f;
  // With q set, the value is p's moved the fraction f of the way towards q's; with no p every
  // value is zero.
  float operator[](std::size_t k) const {
    if (p == nullptr) return 0.0f;
    return q == nullptr ? p[k] : p[k] + (q[k] - p[k]) * f;
  }
};

Sample At(const Breakpoint& b) {
  return {b.values.data(), nullptr, 0.0f};
}

// The value of list l at time t, where next is the first breakpoint not yet
// walked past.
Sample Between(const Envelope& l, int next, float t) {
  if (l.empty()) return {};
  // Before the first breakpoint a list holds its first values, and after the last it holds its
  // last ones; two breakpoints at one time take the later one.
  if (next <= 0) return At(l[0]);
  if (next >= l.size()) return At(l.last());
  const Breakpoint& a = l[next - 1];
  const Breakpoint& b = l[next];
  const float span = b.time - a.time;
  if (span <= 0.0f) return At(b);
  return {a.values.data(), b.values.data(), (t - a.time) / span};
}

template <class Op>
void CombineEach(const Envelope& a, const Envelope& b, int copies, Op op, Envelope& out) {
  const int n = a.valuesPerPoint();
  if (out.valuesPerPoint() != n) out.SetValuesPerPoint(n);
  // Only the first `copies` values are combined, never more than a point holds; the rest are
  // copied from a.
  const auto combined = static_cast<std::size_t>(std::clamp(copies, 0, n));
  out.Clear();
  int i = 0, j = 0;
  // The walk ends with a, so b's breakpoints after a's last time are dropped. For a at 0 and 64
  // and b at 0, 32 and 64, out gets 0, then 32 (holding a's values halfway between its two), then
  // 64.
  while (i < a.size()) {
    float t;
    Sample x, y;
    if (j < b.size() && b[j].time == a[i].time) {
      t = a[i].time;
      x = At(a[i++]);
      y = At(b[j++]);
    } else if (j < b.size() && b[j].time < a[i].time) {
      t = b[j].time;
      x = Between(a, i, t);
      y = At(b[j++]);
    } else {
      t = a[i].time;
      x = At(a[i++]);
      y = Between(b, j, t);
    }
    Breakpoint& p = out.Append(t);
    // A b without values counts as 0 here, and so does an empty b, through Sample.
    const float by = b.valuesPerPoint() > 0 ? y[0] : 0.0f;
    for (std::size_t k = 0; k < combined; ++k) p.values[k] = op(x[k], by);
    for (std::size_t k = combined; k < static_cast<std::size_t>(n); ++k) p.values[k] = x[k];
  }
}

}  // namespace

void AddEach(const Envelope& a, const Envelope& b, int copies, Envelope& out) {
  CombineEach(
      a, b, copies, [](float x, float y) { return x + y; }, out);
}

void MultiplyEach(const Envelope& a, const Envelope& b, int copies, Envelope& out) {
  CombineEach(
      a, b, copies, [](float x, float y) { return x * y; }, out);
}

bool AddsNoTimes(WindowView a, WindowView b) {
  // The walk of CombineEach, stopped at its first step at a time of b alone.
  int i = 0, j = 0;
  while (i < a.size()) {
    if (j < b.size() && b.time(j) == a.time(i)) {
      ++i, ++j;
    } else if (j < b.size() && b.time(j) < a.time(i)) {
      return false;
    } else {
      ++i;
    }
  }
  return true;
}

bool IsIdentity(WindowView a, const Envelope& b, float identity) {
  if (b.empty() || b.valuesPerPoint() < 1) return false;
  for (int j = 0; j < b.size(); ++j) {
    if (b[j].values[0] != identity) return false;
  }
  return AddsNoTimes(a, b);
}

bool IsFlat(WindowView list, int column) {
  if (list.empty() || column < 0) return false;
  const float v = list.values(0)[column];
  // Zero is left out for its sign: -0 + (0 x f) is +0.
  if (!std::isfinite(v) || v == 0.0f) return false;
  for (int i = 1; i < list.size(); ++i) {
    if (list.values(i)[column] != v) return false;
  }
  return true;
}

void ScaledCopy(const Envelope& a, float k, Envelope& out) {
  out.CopyFrom(a);
  for (int i = 0; i < out.size(); ++i) {
    for (float& v : out[i].values) v *= k;
  }
}

}  // namespace copy_lists
