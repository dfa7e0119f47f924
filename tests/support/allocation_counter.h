// Counts the heap allocations a thread makes while it says it is the host's
// audio thread. A program that uses these links the replacement of
// operator new that counts them (allocation_counter.cpp); no other does.
#pragma once

#include <atomic>

namespace allocation_counter {

extern std::atomic<long> allocations;
// The calling thread's flag, set only around calls the host makes on its
// audio thread. (A function: a thread_local shared between files needs
// wrappers some sanitizer builds leave out.)
bool& OnAudioThread();

}  // namespace allocation_counter
