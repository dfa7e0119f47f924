// Piecewise-linear functions of time as ordered breakpoint lists: the
// timeline lines of a layer and the short per-block lists of the voices.
// Clearing keeps breakpoints and their value arrays for reuse. A timeline
// line (EventEnvelope) grows as it is edited; every other list keeps the
// capacity it was made with, so the audio thread never allocates for one:
// a point appended to a full list takes the place of its last point, so the
// list still ends at the newest time and values.
// Thread: a list belongs to one thread at a time; timeline lines are edited
// under the instrument's mutex.
#pragma once

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "engine/envelope/loop_record.h"
#include "engine/envelope/point_values.h"

struct Breakpoint {
  float time = 0.0f;
  PointValues values;

  // Breakpoints change places in a list by trading their values' storage:
  // reordering one never allocates.
  friend void swap(Breakpoint& a, Breakpoint& b) noexcept {
    std::swap(a.time, b.time);
    swap(a.values, b.values);
  }
};

class Envelope {
 public:
  static constexpr int kInitialCapacity = 8;
  static constexpr int kCapacityStep = 256;
  // The lists of one block (at most 8192 frames) hold the times of a few
  // sources and windows. A modulation source gives at most kSourcePoints: an
  // LFO takes at most 32 steps a block, and the MIDI controllers, pads,
  // velocity and key give two points, the block's first and last values,
  // however many messages the host sent. A window of a timeline line holds
  // the line's breakpoints within the block, a few in ordinary use;
  // kWindowPoints leaves room for a busy line or a short loop in a long
  // block. The widest list, an oscillator's amplitude, takes the times of
  // three windows (amplitude, wave, modulation) and of the sources, so
  // kBlockCapacity holds every list: a denser line loses detail within the
  // block, and never takes more storage.
  static constexpr int kSourcePoints = 33;
  static constexpr int kWindowPoints = 21;
  static constexpr int kBlockCapacity = 3 * kWindowPoints + kSourcePoints;

  // A list that holds at most capacity breakpoints (at least 2).
  explicit Envelope(int valuesPerPoint = 1, int capacity = kInitialCapacity);
  virtual ~Envelope() = default;
  // The copy has the capacity, and the growth, of the original.
  Envelope(const Envelope& other);
  // Keeps this list's own capacity.
  Envelope& operator=(const Envelope& other);

  int size() const { return points_.count; }
  bool empty() const { return points_.count == 0; }
  int capacity() const { return points_.limit; }
  bool growable() const { return points_.grows; }
  // Breakpoints that lists of fixed capacity have given up for lack of
  // room, in this process so far.
  static long DroppedPoints() { return dropped_.load(std::memory_order_relaxed); }
  int valuesPerPoint() const { return valuesPerPoint_; }
  // Resizes the value arrays of every breakpoint held, spares included.
  void SetValuesPerPoint(int n);

  Breakpoint& operator[](int i) { return points_.items[static_cast<std::size_t>(i)]; }
  const Breakpoint& operator[](int i) const { return points_.items[static_cast<std::size_t>(i)]; }
  Breakpoint& last() { return (*this)[points_.count - 1]; }
  const Breakpoint& last() const { return (*this)[points_.count - 1]; }

  // A breakpoint at the end with every value set to value.
  Breakpoint& Append(float time, float value = 0.0f) {
    Breakpoint& p = points_.Push(time, valuesPerPoint_);
    std::fill(p.values.begin(), p.values.end(), value);
    return p;
  }
  // A breakpoint at the end whose values the caller writes, every one of
  // them: until then they hold whatever the spare breakpoint last held.
  Breakpoint& AppendToFill(float time) { return points_.Push(time, valuesPerPoint_); }
  void Clear() { points_.count = 0; }
  void CopyFrom(const Envelope& other);
  // Removes breakpoint i, keeping its storage for reuse.
  void Remove(int i);

  // The values at time t into out (valuesPerPoint floats). The hint is the
  // segment to start scanning from and is updated for the next call.
  void Evaluate(float t, int& hint, float* out) const;
  // Inserts a breakpoint at time t in time order and answers its index. With
  // fill its values continue the line (interpolated, or copied at a jump or
  // an end); without, they are zero.
  int Insert(float t, bool fill, int& hint);

  // Appends one breakpoint per source breakpoint: same time, source values
  // first..last. The list takes last - first + 1 values per breakpoint.
  void ColumnExtract(const Envelope& source, int first, int last);
  void Shift(float d);
  // Times become whole frames: all truncated but the last, which is rounded
  // half up so the list still reaches the end of its block.
  void Scale(float k);
  // Values into [lo, 1].
  void Clamp(float lo);

  // In place: this list becomes its product or sum with b (see Product).
  void MultiplyBy(const Envelope& b);
  void Add(const Envelope& b);

  friend void Product(const Envelope& a, const Envelope& b, Envelope& out);
  friend void Sum(const Envelope& a, const Envelope& b, Envelope& out);

 protected:
  enum class Growth { kFixed, kGrows };
  Envelope(int valuesPerPoint, int capacity, Growth growth);

 private:
  // Breakpoints in use and spares; every one carries n values. A fixed list
  // keeps kInPlaceRoom breakpoints beyond its limit: an in-place product or
  // sum writes its result ahead of the list's own points moved to the end.
  struct Points {
    static constexpr int kInPlaceRoom = 2;
    std::vector<Breakpoint> items;
    int count = 0;
    int limit = 0;  // breakpoints the list may hold
    bool grows = false;
    void Make(int capacity, int n, bool growable);
    // Room for needed breakpoints, if the list may grow.
    void Reserve(int needed, int n);
    void SetValuesPerPoint(int n);
    // A breakpoint at the end with its values left as they were. A full
    // fixed list gives its last breakpoint for it.
    Breakpoint& Push(float time, int n) {
      if (count >= limit) [[unlikely]] MakeRoom(n);
      Breakpoint& p = items[static_cast<std::size_t>(count++)];
      p.time = time;
      return p;
    }
    // For a full list: grows it, or gives up its last breakpoint.
    void MakeRoom(int n);
  };

  template <class Op>
  static void Combine(const Envelope& a, const Envelope& b, Op op, Envelope& out);
  Breakpoint& InsertAt(int index, float time);
  static void NoteDropped() { dropped_.fetch_add(1, std::memory_order_relaxed); }

  Points points_;
  int valuesPerPoint_;
  static inline std::atomic<long> dropped_{0};
};

// Point by point product and sum of two lists starting at the same time: one
// breakpoint per time of either list up to a's last time, the other list
// interpolated where it has no breakpoint. out may be a or b. A result
// longer than out can hold keeps every breakpoint of the list written over
// (of a, when out is a third list) and as many of the other's as fit,
// spread evenly over the list.
void Product(const Envelope& a, const Envelope& b, Envelope& out);
void Sum(const Envelope& a, const Envelope& b, Envelope& out);

// Appends line's window [start, end] (line times) to out, shifted by offset.
// The hint carries the line position from one window to the next. With
// zeroAfterEnd, a line that ends inside the window ramps down to zero by the
// window end. When loop is on and its end lies in the window, playback wraps
// to the loop start (offset must then be 0), or holds at the loop end if the
// loop is no longer than its minimum length; loop->resumePosition receives
// where the next window starts, which is also answered.
float WindowExtract(const Envelope& line, Envelope& out, float start, float end, int& hint,
                    bool zeroAfterEnd, const LoopRecord* loop, float offset = 0.0f);

// A timeline line of a layer: it grows as it is edited or loaded, on the
// user-interface thread.
class EventEnvelope : public Envelope {
 public:
  explicit EventEnvelope(int valuesPerPoint = 1)
      : Envelope(valuesPerPoint, kInitialCapacity, Growth::kGrows) {}
};

// A modulation source's output or a modulation target's input for one block.
class ZModValues : public Envelope {
 public:
  explicit ZModValues(int valuesPerPoint = 1) : Envelope(valuesPerPoint, kBlockCapacity) {}
  bool hasModulation = false;  // routed values were added this block
  bool computed = false;       // this block's values are ready
};
