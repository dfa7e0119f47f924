/*
 * Replaces the global operator new so each allocation made while the calling thread's
 * OnAudioThread flag is set adds one to the shared count; the deletes free with std::free to match
 * its malloc.
 */
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace allocation_counter {

std::atomic<long> allocations{0};

bool& OnAudioThread() {
  thread_local bool flag = false;
  return flag;
}

}  // namespace allocation_counter

void* operator new(std::size_t size) {
  if (allocation_counter::OnAudioThread()) allocation_counter::allocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-size request asks malloc for one byte, because operator new must return a unique
  // non-null pointer and malloc(0) may return null.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC pairs this free with the replaced new it cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
