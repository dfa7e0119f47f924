// Counts the heap allocations a thread makes while it says it is the host's
// audio thread. A program that uses these links the replacement of
// operator new that counts them (allocation_counter.cpp); no other does.
#pragma once

#include <atomic>

namespace allocation_counter {

extern std::atomic<long> allocations;
// Set only around calls the host makes on its audio thread.
extern thread_local bool onAudioThread;

}  // namespace allocation_counter
