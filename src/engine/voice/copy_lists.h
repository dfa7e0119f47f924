// Per-block lists that hold one value per unison copy at shared breakpoint
// times, combined with a single-valued modulation or glide list as each
// copy's own list would be combined with it (see Sum and Product).
// Thread: audio thread, on the voice's own lists.
#pragma once

#include "engine/envelope/envelope.h"
#include "engine/envelope/window_view.h"

namespace copy_lists {

// out gets one breakpoint per time of either list up to a's last time; its
// first `copies` values are a's plus (times) b's first value there, the
// others a's. out must not be a or b.
void AddEach(const Envelope& a, const Envelope& b, int copies, Envelope& out);
void MultiplyEach(const Envelope& a, const Envelope& b, int copies, Envelope& out);

// Whether combining a with b (as above, or by Sum or Product) takes a's
// times alone: every time of b up to a's last is a time of a.
bool AddsNoTimes(WindowView a, WindowView b);
// Whether b's first value is `identity` at every breakpoint and b adds no
// times to a: combining a with b by the operation `identity` belongs to then
// answers a, to the bit.
bool IsIdentity(WindowView a, const Envelope& b, float identity);
// Whether `column` (one of the list's values) holds one finite value, other
// than zero, over the list: then the list's value between breakpoints is
// that value exactly.
bool IsFlat(WindowView list, int column);
// out becomes a with every value times k: a's Product with a flat list of k
// that adds no times to it.
void ScaledCopy(const Envelope& a, float k, Envelope& out);

}  // namespace copy_lists
