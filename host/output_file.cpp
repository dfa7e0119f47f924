/*
 * Opens the command's output in one of three ways: the standard output through the descriptor
 * TakeStandardOutput kept aside, a device or FIFO opened as it is, or a named file written to
 * ReplacingFile's temporary and put in place by Commit. The first two own a stdio stream in
 * stream_, and stream() hands out that one or else the ReplacingFile's. An OutputFile for "-"
 * should come after TakeStandardOutput, or it duplicates descriptor 1 as it then stands.
 */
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

// Before the standard output is taken, descriptor 1 itself stands for the WAV.
int WavDescriptor() { return gWavDescriptor >= 0 ? gWavDescriptor : STDOUT_FILENO; }

// Examples: "out/a.wav" gives "out", "/a.wav" gives "/", and "a.wav" gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void OutputFile::TakeStandardOutput() {
  // A second call returns at once, so descriptor 1, by then the standard error, is never kept as
  // the WAV.
  if (gWavDescriptor >= 0) return;
  if (isatty(STDOUT_FILENO)) {
    throw OutputError("will not write a WAV file to a terminal: redirect the standard output");
  }
  // Pending stdio output goes to the real standard output before dup2 points descriptor 1
  // elsewhere.
  std::fflush(stdout);
  // Numbering from 3 keeps the copy off descriptors 0 to 2, and close-on-exec keeps it out of
  // child processes.
  const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) throw OutputError(std::string("cannot write standard output: ") + std::strerror(errno));
  dup2(STDERR_FILENO, STDOUT_FILENO);
  gWavDescriptor = fd;
}

bool OutputFile::IsDevice(const std::string& path) {
  struct stat st {};
  return !IsStandardOutput(path) && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
         !S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> OutputFile::FreeBytes(const std::string& path) {
  struct statvfs fs {};
  if (IsStandardOutput(path)) {
    struct stat st {};
    // Free space counts only when the output is a regular file; a pipe or terminal gives no
    // answer.
    if (fstat(WavDescriptor(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (fstatvfs(WavDescriptor(), &fs) != 0) return std::nullopt;
  } else if (IsDevice(path) || statvfs(FolderOf(path).c_str(), &fs) != 0) {
    return std::nullopt;
  }
  // Free blocks for unprivileged writers times the fragment size: 1000 blocks of 4096 bytes give
  // 4096000.
  return std::uint64_t{fs.f_bavail} * fs.f_frsize;
}

OutputFile::OutputFile(const std::string& path) {
  if (IsStandardOutput(path)) {
    name_ = "standard output";
    // A fresh duplicate, so closing the stream leaves the kept descriptor open for later outputs.
    OpenStream(fcntl(WavDescriptor(), F_DUPFD_CLOEXEC, 3));
    return;
  }
  name_ = path;
  if (IsDevice(path)) {
    writePath_ = path;
    OpenStream(open(path.c_str(), O_WRONLY | O_CLOEXEC));
    return;
  }
  if (!file_.Open(path)) throw OutputError(file_.error());
  writePath_ = file_.temporary();
  temporary_.emplace(writePath_);
}

void OutputFile::OpenStream(int fd) {
  // errno is saved before close can change it.
  if (fd >= 0) stream_.reset(fdopen(fd, "wb"));
  if (stream_ == nullptr) {
    const int e = errno;
    if (fd >= 0) close(fd);
    throw OutputError("cannot write " + name_ + ": " + std::strerror(e));
  }
}

std::FILE* OutputFile::stream() {
  if (stream_ != nullptr) return stream_.get();
  std::FILE* stream = file_.stream();
  if (stream == nullptr) throw OutputError("cannot write " + name_ + ": " + std::strerror(errno));
  return stream;
}

void OutputFile::Commit() {
  InterruptWatch::ThrowIfPending();
  if (stream_ != nullptr) {
    std::FILE* stream = stream_.release();
    errno = 0;
    // errno is cleared first so that a failure that sets no errno reports EIO.
    int error = std::fflush(stream) != 0 || std::ferror(stream) != 0 ? (errno != 0 ? errno : EIO) : 0;
    if (std::fclose(stream) != 0 && error == 0) error = errno;
    if (error != 0) throw OutputError("cannot write " + name_ + ": " + std::strerror(error));
    return;
  }
  if (!file_.Commit()) throw OutputError(file_.error());
}

}  // namespace zhost
