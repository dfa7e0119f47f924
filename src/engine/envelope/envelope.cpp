#include "engine/envelope/envelope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

void Envelope::Points::Make(int capacity, int n, bool growable) {
  grows = growable;
  limit = growable ? std::max(capacity, 0) : std::max(capacity, 2);
  items.resize(static_cast<std::size_t>(limit + (growable ? 0 : kInPlaceRoom)));
  for (Breakpoint& p : items) p.values.assign(static_cast<std::size_t>(n), 0.0f);
}

void Envelope::Points::Reserve(int needed, int n) {
  if (needed <= limit || !grows) return;
  int grown = items.empty() ? std::max(needed, kInitialCapacity) : limit;
  while (grown < needed) grown += kCapacityStep;
  const std::size_t old = items.size();
  items.resize(static_cast<std::size_t>(grown));
  for (std::size_t i = old; i < items.size(); ++i) {
    items[i].values.assign(static_cast<std::size_t>(n), 0.0f);
  }
  limit = grown;
}

void Envelope::Points::SetValuesPerPoint(int n) {
  for (Breakpoint& p : items) p.values.resize(static_cast<std::size_t>(n), 0.0f);
}

void Envelope::Points::MakeRoom(int n) {
  if (grows) {
    Reserve(count + 1, n);
  } else {
    --count;
    NoteDropped();
  }
}

Envelope::Envelope(int valuesPerPoint, int capacity)
    : Envelope(valuesPerPoint, capacity, Growth::kFixed) {}

Envelope::Envelope(int valuesPerPoint, int capacity, Growth growth)
    : valuesPerPoint_(valuesPerPoint) {
  points_.Make(capacity, valuesPerPoint_, growth == Growth::kGrows);
}

Envelope::Envelope(const Envelope& other)
    : Envelope(other.valuesPerPoint_, other.capacity(),
               other.growable() ? Growth::kGrows : Growth::kFixed) {
  CopyFrom(other);
}

Envelope& Envelope::operator=(const Envelope& other) {
  CopyFrom(other);
  return *this;
}

void Envelope::SetValuesPerPoint(int n) {
  valuesPerPoint_ = n;
  points_.SetValuesPerPoint(n);
}

void Envelope::CopyFrom(const Envelope& other) {
  if (this == &other) return;
  if (valuesPerPoint_ != other.valuesPerPoint_) SetValuesPerPoint(other.valuesPerPoint_);
  const int count = other.size();
  points_.Reserve(count, valuesPerPoint_);
  if (count <= points_.limit) {
    // Every breakpoint fits: straight across, without a room check per point.
    for (int i = 0; i < count; ++i) {
      const Breakpoint& from = other[i];
      Breakpoint& to = points_.items[static_cast<std::size_t>(i)];
      to.time = from.time;
      std::copy(from.values.begin(), from.values.end(), to.values.begin());
    }
    points_.count = count;
    return;
  }
  points_.count = 0;
  for (int i = 0; i < other.size(); ++i) {
    Breakpoint& p = points_.Push(other[i].time, valuesPerPoint_);
    std::copy(other[i].values.begin(), other[i].values.end(), p.values.begin());
  }
}

Breakpoint& Envelope::InsertAt(int index, float time) {
  points_.Push(time, valuesPerPoint_);
  // The spare breakpoint just taken at the end moves into place with its
  // value array (in a full list, the last breakpoint's).
  index = std::min(index, points_.count - 1);
  const auto begin = points_.items.begin();
  std::rotate(begin + index, begin + points_.count - 1, begin + points_.count);
  Breakpoint& p = (*this)[index];
  p.time = time;
  std::fill(p.values.begin(), p.values.end(), 0.0f);
  return p;
}

void Envelope::Remove(int i) {
  if (i < 0 || i >= size()) return;
  const auto begin = points_.items.begin();
  std::rotate(begin + i, begin + i + 1, begin + points_.count);
  --points_.count;
}

void Envelope::Evaluate(float t, int& hint, float* out) const {
  const auto n = static_cast<std::size_t>(valuesPerPoint_);
  const int count = size();
  if (count == 0) {
    std::fill(out, out + n, 0.0f);
    return;
  }
  if (count == 1) {
    std::copy_n((*this)[0].values.begin(), n, out);
    return;
  }
  if (hint < 0 || hint >= count) hint = 0;
  for (int i = hint; i + 1 < count; ++i) {
    const Breakpoint& a = (*this)[i];
    const Breakpoint& b = (*this)[i + 1];
    if (t == a.time) {
      hint = i;
      std::copy_n(a.values.begin(), n, out);
      return;
    }
    if (t == b.time) {
      hint = i;
      std::copy_n(b.values.begin(), n, out);
      return;
    }
    if (t > a.time && t < b.time) {
      hint = i;
      const float f = (t - a.time) / (b.time - a.time);
      for (std::size_t k = 0; k < n; ++k) out[k] = a.values[k] + (b.values[k] - a.values[k]) * f;
      return;
    }
  }
  // Past the end, or before the hint's breakpoint: the hint never walks back.
  hint = count - 1;
  std::copy_n(last().values.begin(), n, out);
}

int Envelope::Insert(float t, bool fill, int& hint) {
  const auto n = static_cast<std::size_t>(valuesPerPoint_);
  if (empty()) {
    Append(t, 0.0f);
    hint = 0;
    return 0;
  }
  if (hint < 0 || hint >= size()) hint = 0;
  int index = size();
  for (int i = hint; i < size(); ++i) {
    const float ti = (*this)[i].time;
    if (ti == t && !(i + 1 < size() && (*this)[i + 1].time == t)) {
      // A second breakpoint at t makes a jump there.
      index = i + 1;
      Breakpoint& p = InsertAt(index, t);
      if (fill) std::copy_n((*this)[i].values.begin(), n, p.values.begin());
      hint = index;
      return index;
    }
    if (ti > t) {
      index = i;
      break;
    }
  }
  const bool atEnd = index == size();
  Breakpoint& p = InsertAt(index, t);
  if (fill) {
    if (atEnd) {
      std::copy_n((*this)[index - 1].values.begin(), n, p.values.begin());
    } else if (index > 0) {
      const Breakpoint& a = (*this)[index - 1];
      const Breakpoint& b = (*this)[index + 1];
      const float span = b.time - a.time;
      const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
      for (std::size_t k = 0; k < n; ++k) p.values[k] = a.values[k] + (b.values[k] - a.values[k]) * f;
    } else if (size() > 2) {
      // Before the first breakpoint; a lone breakpoint gives no direction to
      // continue in, so the new one stays at zero.
      std::copy_n((*this)[1].values.begin(), n, p.values.begin());
    }
  }
  hint = index;
  return index;
}

void Envelope::ColumnExtract(const Envelope& source, int first, int last) {
  const int n = last - first + 1;
  if (valuesPerPoint_ != n) SetValuesPerPoint(n);
  for (int i = 0; i < source.size(); ++i) {
    const Breakpoint& s = source[i];
    Breakpoint& p = points_.Push(s.time, n);
    std::copy_n(s.values.begin() + first, n, p.values.begin());
  }
}

void Envelope::Shift(float d) {
  for (int i = 0; i < size(); ++i) (*this)[i].time += d;
}

void Envelope::Scale(float k) {
  for (int i = 0; i < size(); ++i) {
    Breakpoint& p = (*this)[i];
    p.time = i + 1 < size() ? std::trunc(p.time * k) : std::floor(p.time * k + 0.5f);
  }
}

void Envelope::Clamp(float lo) {
  for (int i = 0; i < size(); ++i) {
    for (float& v : (*this)[i].values) v = std::clamp(v, lo, 1.0f);
  }
}

namespace {

// One list's values at a time: a breakpoint's own, a blend of two, or zeros.
struct Sample {
  const float* p = nullptr;
  const float* q = nullptr;
  float f = 0.0f;
  float operator[](std::size_t k) const {
    if (p == nullptr) return 0.0f;
    return q == nullptr ? p[k] : p[k] + (q[k] - p[k]) * f;
  }
};

Sample At(const Breakpoint& b) { return {b.values.data(), nullptr, 0.0f}; }

// A list's breakpoints as a product or sum reads them: where they are, or
// where they were moved to make room for the result.
struct View {
  const Breakpoint* points = nullptr;
  int size = 0;
  const Breakpoint& operator[](int i) const { return points[i]; }
};

// The value of list l at time t, where next is the first breakpoint not yet
// walked past (t lies between next - 1 and next).
Sample Between(View l, int next, float t) {
  if (l.size == 0) return {};
  if (next <= 0) return At(l[0]);
  if (next >= l.size) return At(l[l.size - 1]);
  const Breakpoint& a = l[next - 1];
  const Breakpoint& b = l[next];
  const float span = b.time - a.time;
  if (span <= 0.0f) return At(b);
  return {a.values.data(), b.values.data(), (t - a.time) / span};
}

// A step of the walk: at a time of both lists, of b alone or of a alone.
enum class Step { kBoth, kB, kA };

// Walks a and b in time order, one step per breakpoint of the result, until
// a's last breakpoint; i and j are the first breakpoints of a and b not yet
// walked past.
template <class Visit>
void Walk(View a, View b, Visit&& visit) {
  int i = 0, j = 0;
  while (i < a.size) {
    if (j < b.size && b[j].time == a[i].time) {
      visit(Step::kBoth, a[i].time, i, j);
      ++i, ++j;
    } else if (j < b.size && b[j].time < a[i].time) {
      visit(Step::kB, b[j].time, i, j);
      ++j;
    } else {
      visit(Step::kA, a[i].time, i, j);
      ++i;
    }
  }
}

struct Multiply {
  float operator()(float x, float y) const { return x * y; }
};
struct Plus {
  float operator()(float x, float y) const { return x + y; }
};

}  // namespace

template <class Op>
void Envelope::Combine(const Envelope& a, const Envelope& b, Op op, Envelope& out) {
  const int n = a.valuesPerPoint_;
  const auto values = static_cast<std::size_t>(std::min(n, b.valuesPerPoint_));
  const bool intoA = &out == &a;
  const bool intoB = &out == &b;
  // The list written over, if any, and the other one: the steps at the other
  // list's times alone are those a result too long for out does without.
  const Envelope* own = intoA ? &a : intoB ? &b : nullptr;
  const bool otherIsA = intoB && !intoA;
  const int ownSize = own != nullptr ? own->size() : 0;
  const int otherSize = otherIsA ? a.size() : b.size();
  if (out.valuesPerPoint_ != n) out.SetValuesPerPoint(n);

  Points& storage = out.points_;
  // Room for the other list's steps. In place, the result is written ahead
  // of the list's own breakpoints, moved to the end of the storage, and stays
  // two breakpoints behind the one it reads: it never overwrites one still
  // to be read.
  if (own != nullptr) {
    storage.Reserve(ownSize + otherSize + Points::kInPlaceRoom, n);
  } else {
    storage.Reserve(a.size() + b.size(), n);
  }
  const int room = own != nullptr
                       ? static_cast<int>(storage.items.size()) - ownSize - Points::kInPlaceRoom
                       : storage.limit - a.size();

  View va{a.points_.items.data(), a.size()};
  View vb{b.points_.items.data(), b.size()};
  if (own != nullptr) {
    const int end = static_cast<int>(storage.items.size());
    for (int i = ownSize - 1; i >= 0; --i) {
      using std::swap;
      swap(storage.items[static_cast<std::size_t>(i)],
           storage.items[static_cast<std::size_t>(end - ownSize + i)]);
    }
    const View moved{storage.items.data() + (end - ownSize), ownSize};
    if (intoA) va = moved;
    if (intoB) vb = moved;
  }

  // The other list's steps, but the one at a's last breakpoint, are kept
  // evenly when they do not all fit.
  auto otherOnly = [&](Step s) { return s == (otherIsA ? Step::kA : Step::kB); };
  auto required = [&](Step s, int i) { return s == Step::kA && i == va.size - 1; };
  std::int64_t optional = 0, kept = 0;
  if (otherSize > room) {
    int needed = 0;
    Walk(va, vb, [&](Step s, float, int i, int) {
      if (!otherOnly(s)) return;
      if (required(s, i)) {
        ++needed;
      } else {
        ++optional;
      }
    });
    kept = std::clamp<std::int64_t>(room - needed, 0, optional);
  }
  const bool keepAll = otherSize <= room || kept == optional;

  storage.count = 0;
  std::int64_t ordinal = 0;
  Walk(va, vb, [&](Step s, float t, int i, int j) {
    if (!keepAll && otherOnly(s) && !required(s, i)) {
      const std::int64_t k = ordinal++;
      if ((k + 1) * kept / optional == k * kept / optional) return;
    }
    Sample x, y;
    switch (s) {
      case Step::kBoth:
        x = At(va[i]);
        y = At(vb[j]);
        break;
      case Step::kB:
        x = Between(va, i, t);
        y = At(vb[j]);
        break;
      case Step::kA:
        x = At(va[i]);
        y = Between(vb, j, t);
        break;
    }
    Breakpoint& p = storage.Push(t, n);
    for (std::size_t k = 0; k < values; ++k) p.values[k] = op(x[k], y[k]);
    // Values b lacks pass through unchanged.
    for (std::size_t k = values; k < static_cast<std::size_t>(n); ++k) p.values[k] = x[k];
  });
  if (!keepAll) dropped_.fetch_add(static_cast<long>(optional - kept), std::memory_order_relaxed);
}

void Envelope::MultiplyBy(const Envelope& b) { Combine(*this, b, Multiply{}, *this); }

void Envelope::Add(const Envelope& b) { Combine(*this, b, Plus{}, *this); }

void Product(const Envelope& a, const Envelope& b, Envelope& out) {
  Envelope::Combine(a, b, Multiply{}, out);
}

void Sum(const Envelope& a, const Envelope& b, Envelope& out) { Envelope::Combine(a, b, Plus{}, out); }

namespace {

// Appends a breakpoint at time with line's values there into out.
void AppendEvaluated(const Envelope& line, Envelope& out, float outTime, float lineTime, int& hint) {
  line.Evaluate(lineTime, hint, out.AppendToFill(outTime).values.data());
}

void AppendCopy(Envelope& out, float outTime, const Breakpoint& from) {
  Breakpoint& p = out.AppendToFill(outTime);
  std::copy(from.values.begin(), from.values.end(), p.values.begin());
}

// Repeats out's last values at a later time. Appending may move the
// breakpoints, so the source is looked up afterwards.
void AppendRepeat(Envelope& out, float outTime) {
  out.AppendToFill(outTime);
  const Breakpoint& from = out[out.size() - 2];
  std::copy(from.values.begin(), from.values.end(), out.last().values.begin());
}

// The window without looping.
void ExtractPlain(const Envelope& line, Envelope& out, float s, float e, int& hint,
                  bool zeroAfterEnd, float offset) {
  const float f = s + offset;
  const float h = e + offset;
  if (line.empty() || s > line.last().time) {
    if (line.empty() || zeroAfterEnd) {
      out.Append(f, 0.0f);
      out.Append(h, 0.0f);
    } else {
      AppendCopy(out, f, line.last());
      AppendCopy(out, h, line.last());
    }
    return;
  }
  AppendEvaluated(line, out, f, s, hint);
  for (int i = std::max(hint, 0); i < line.size(); ++i) {
    const float t = line[i].time;
    if (t <= s) continue;
    if (t > e) {
      AppendEvaluated(line, out, h, e, hint);
      return;
    }
    AppendCopy(out, t + offset, line[i]);
    hint = i;
    if (t == e) return;
  }
  if (zeroAfterEnd) {
    out.Append(h, 0.0f);
  } else {
    AppendCopy(out, h, line.last());
  }
  hint = line.size() - 1;
}

}  // namespace

float WindowExtract(const Envelope& line, Envelope& out, float start, float end, int& hint,
                    bool zeroAfterEnd, const LoopRecord* loop, float offset) {
  if (out.valuesPerPoint() != line.valuesPerPoint()) out.SetValuesPerPoint(line.valuesPerPoint());
  const bool looping = loop != nullptr && loop->on && loop->end >= start && loop->end <= end;
  if (!looping) {
    ExtractPlain(line, out, start, end, hint, zeroAfterEnd, offset);
    if (loop != nullptr) loop->resumePosition = end;
    return end;
  }

  const float loopStart = loop->start;
  const float loopEnd = loop->end;
  const bool hold = loopEnd - loopStart <= loop->minimumLength;
  float s = start;
  if (s == loopEnd && hold) {
    // Held at the loop end: a stale hint past it would answer the line's
    // last values instead.
    if (hint >= 0 && hint < line.size() && line[hint].time > loopEnd) hint = 0;
    AppendEvaluated(line, out, start + offset, loopEnd, hint);
    AppendRepeat(out, end + offset);
    loop->resumePosition = loopEnd;
    return loopEnd;
  }
  float remaining = end - start;
  float w = start;
  while (remaining > 0.0f) {
    const float piece = std::min(loopEnd - s, remaining);
    ExtractPlain(line, out, s, s + piece, hint, false, w - s);
    remaining -= piece;
    if (s + piece >= loopEnd) {
      if (hold) {
        if (remaining > 0.0f) AppendRepeat(out, end + offset);
        loop->resumePosition = loopEnd;
        return loopEnd;
      }
      s = loopStart;
      hint = 0;
    } else {
      s += piece;
    }
    w += piece;
  }
  loop->resumePosition = s;
  return s;
}
