// The files the command is given to read (MIDI files, patches, saved
// states), read without trusting them: a folder is named as one, a regular
// file's size is checked before it is read, and a device or FIFO is read
// only up to the largest file of its kind plus one byte.
// Thread: plain functions; any thread.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace zhost {

// A named input that cannot be used; the message names the file, what it
// was expected to be and what is wrong with it.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a file is expected to be: its name for messages ("patch file") and
// the largest valid file of its kind.
struct InputKind {
  std::string name;
  std::size_t maxBytes = 0;
};

// "cannot load the <kind> <path>: <reason>".
InputError InputProblem(const std::string& path, const InputKind& kind, const std::string& reason);

// The whole file, or InputError with the system's reason, "is a folder" or
// the size limit.
std::string ReadInputFile(const std::string& path, const InputKind& kind);

}  // namespace zhost
