#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zhost {
namespace {

// The standard output as it was when the command took it; -1 until then.
int gWavDescriptor = -1;

int WavDescriptor() { return gWavDescriptor >= 0 ? gWavDescriptor : STDOUT_FILENO; }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void OutputFile::TakeStandardOutput() {
  if (gWavDescriptor >= 0) return;
  if (isatty(STDOUT_FILENO)) {
    throw OutputError("will not write a WAV file to a terminal: redirect the standard output");
  }
  std::fflush(stdout);
  const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) throw OutputError(std::string("cannot write standard output: ") + std::strerror(errno));
  dup2(STDERR_FILENO, STDOUT_FILENO);
  gWavDescriptor = fd;
}

std::optional<std::uint64_t> OutputFile::FreeBytes(const std::string& path) {
  struct statvfs fs {};
  if (IsStandardOutput(path)) {
    struct stat st {};
    if (fstat(WavDescriptor(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (fstatvfs(WavDescriptor(), &fs) != 0) return std::nullopt;
  } else if (statvfs(FolderOf(path).c_str(), &fs) != 0) {
    return std::nullopt;
  }
  return std::uint64_t{fs.f_bavail} * fs.f_frsize;
}

OutputFile::OutputFile(const std::string& path) {
  if (IsStandardOutput(path)) {
    name_ = "standard output";
    const int fd = fcntl(WavDescriptor(), F_DUPFD_CLOEXEC, 3);
    if (fd >= 0) standardOutput_.reset(fdopen(fd, "wb"));
    if (standardOutput_ == nullptr) {
      const int e = errno;
      if (fd >= 0) close(fd);
      throw OutputError("cannot write standard output: " + std::string(std::strerror(e)));
    }
    return;
  }
  name_ = path;
  if (!file_.Open(path)) throw OutputError(file_.error());
  temporary_.emplace(file_.temporary());
}

std::FILE* OutputFile::stream() {
  if (standardOutput_ != nullptr) return standardOutput_.get();
  std::FILE* stream = file_.stream();
  if (stream == nullptr) throw OutputError("cannot write " + name_ + ": " + std::strerror(errno));
  return stream;
}

void OutputFile::Commit() {
  InterruptWatch::ThrowIfPending();
  if (standardOutput_ != nullptr) {
    std::FILE* stream = standardOutput_.release();
    errno = 0;
    int error = std::fflush(stream) != 0 || std::ferror(stream) != 0 ? (errno != 0 ? errno : EIO) : 0;
    if (std::fclose(stream) != 0 && error == 0) error = errno;
    if (error != 0) throw OutputError("cannot write standard output: " + std::string(std::strerror(error)));
    return;
  }
  if (!file_.Commit()) throw OutputError(file_.error());
}

}  // namespace zhost
