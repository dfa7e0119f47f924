// The shortcuts a voice takes past combining lists: whenever one says a
// combination would answer its first list (or that list scaled), the
// combination itself answers exactly that, over random lists that share
// times, repeat them, start early and run past each other.
#include "engine/voice/copy_lists.h"

#include <gtest/gtest.h>

#include <random>

namespace {

bool Same(const Envelope& a, const Envelope& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i) {
    if (a[i].time != b[i].time || !(a[i].values == b[i].values)) return false;
  }
  return true;
}

TEST(CopyLists, ShortcutsAnswerWhatTheCombinationsWould) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Times on a coarse grid, so lists often meet and repeat a time.
  auto fill = [&](Envelope& list, int width, float constant) {
    list.Clear();
    float t = static_cast<float>(pick(3)) * 64.0f;
    for (int i = 0, n = 1 + pick(4); i < n; ++i) {
      Breakpoint& p = list.Append(t);
      for (int k = 0; k < width; ++k) p.values[static_cast<std::size_t>(k)] = constant != 0.0f ? constant : static_cast<float>(pick(9)) - 4.0f;
      if (pick(4) != 0) t += static_cast<float>(1 + pick(3)) * 64.0f;
    }
  };
  Envelope a(4, Envelope::kBlockCapacity), b(1, Envelope::kBlockCapacity), out(4, Envelope::kBlockCapacity);
  Envelope single(1, Envelope::kBlockCapacity), scaled(1, Envelope::kBlockCapacity);
  int identities = 0, flats = 0, refused = 0;
  for (int round = 0; round < 2000; ++round) {
    fill(a, 4, 0.0f);
    fill(b, 1, pick(2) == 0 ? 1.0f : 0.0f);
    copy_lists::MultiplyEach(a, b, 3, out);
    const bool addsNone = copy_lists::AddsNoTimes(a, b);
    // No added times: the combination keeps a's times, and only then.
    bool keepsTimes = out.size() == a.size();
    for (int i = 0; keepsTimes && i < a.size(); ++i) keepsTimes = out[i].time == a[i].time;
    EXPECT_EQ(addsNone, keepsTimes) << round;
    if (copy_lists::IsIdentity(a, b, 1.0f)) {
      ++identities;
      EXPECT_TRUE(Same(out, a)) << round;
    } else {
      ++refused;
    }
    // A flat single-valued list scales a single-valued one as Product does.
    single.Clear();
    single.ColumnExtract(a, 0, 0);
    if (copy_lists::IsFlat(b, 0) && addsNone) {
      ++flats;
      Product(single, b, out);
      copy_lists::ScaledCopy(single, b[0].values[0], scaled);
      EXPECT_TRUE(Same(out, scaled)) << round;
    }
  }
  // Each side of every shortcut was taken.
  EXPECT_GT(identities, 50);
  EXPECT_GT(flats, 50);
  EXPECT_GT(refused, 50);
  // Zero is never flat: its sign does not survive interpolation.
  b.Clear();
  b.Append(0.0f, -0.0f);
  b.Append(64.0f, -0.0f);
  EXPECT_FALSE(copy_lists::IsFlat(b, 0));
}

}  // namespace
