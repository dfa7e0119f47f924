#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zhost {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string TooLarge(const InputKind& kind) {
  return "more than the " + std::to_string(kind.maxBytes) + " bytes a " + kind.name + " can be";
}

}  // namespace

InputError InputProblem(const std::string& path, const InputKind& kind, const std::string& reason) {
  return InputError("cannot load the " + kind.name + " " + path + ": " + reason);
}

std::string ReadInputFile(const std::string& path, const InputKind& kind) {
  // Opened without blocking, so a FIFO nobody writes to cannot hang the
  // open; reads block again below.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw InputProblem(path, kind, std::strerror(errno));
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) throw InputProblem(path, kind, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw InputProblem(path, kind, "is a folder");
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kind.maxBytes) {
    throw InputProblem(path, kind, "is " + std::to_string(st.st_size) + " bytes, " + TooLarge(kind));
  }
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

  // One byte more than allowed tells a stream that is too long from one
  // that fits exactly.
  const std::size_t limit = kind.maxBytes + 1;
  std::string bytes;
  bytes.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : std::size_t{65536});
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() >= limit) break;
      bytes.resize(std::min(limit, bytes.size() * 2));
    }
    const ssize_t got = read(fd.get(), bytes.data() + used, bytes.size() - used);
    // EINTR too: only an interrupt of the run comes without SA_RESTART.
    if (got < 0) throw InputProblem(path, kind, std::strerror(errno));
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  if (used > kind.maxBytes) throw InputProblem(path, kind, "holds " + TooLarge(kind));
  bytes.resize(used);
  return bytes;
}

}  // namespace zhost
