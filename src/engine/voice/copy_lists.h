// Per-block lists that hold one value per unison copy at shared breakpoint
// times, combined with a single-valued modulation or glide list as each
// copy's own list would be combined with it (see Sum and Product).
// Thread: audio thread, on the voice's own lists.
#pragma once

#include "engine/envelope/envelope.h"

namespace copy_lists {

// out gets one breakpoint per time of either list up to a's last time; its
// first `copies` values are a's plus (times) b's first value there, the
// others a's. out must not be a or b.
void AddEach(const Envelope& a, const Envelope& b, int copies, Envelope& out);
void MultiplyEach(const Envelope& a, const Envelope& b, int copies, Envelope& out);

}  // namespace copy_lists
