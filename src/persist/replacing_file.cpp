/*
 * Writes a replacement for a file through a hidden temporary file beside the file actually
 * replaced, and puts it in place with one rename. Open picks the destination (the target, or the
 * file a symbolic link leads to) and creates the temporary file exclusively. Bytes go through fd
 * or stream, and Commit then flushes, syncs, closes and renames. Every failure passes through
 * Fail, which records the message and calls Abandon to close and unlink the temporary file, as the
 * destructor also does with anything uncommitted.
 */
#include "persist/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Shared by every instance in the process and atomic, so two files opened at once in the same
// folder still get different temporary names.
std::atomic<unsigned> counter{0};

// "a.wfm" gives ".", "/a.wfm" gives "/", and "x/y/a.wfm" gives "x/y", so the temporary file always
// lands in the destination's own folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ReplacingFile::~ReplacingFile() { Abandon(); }

bool ReplacingFile::Open(const std::string& target) {
  // A reopened object first drops the temporary file it made for its previous target.
  Abandon();
  target_ = target;
  error_.clear();
  destination_ = target;
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Fail(target_ + " is a folder", 0);
  // A device or a pipe is written in place by nobody here: renaming a file
  // over it would replace the device itself.
  if (exists && !S_ISREG(st.st_mode)) return Fail(target_ + " is not a regular file", 0);
  // The stat above follows links, so only lstat can tell whether the target itself is one.
  struct stat link {};
  if (exists && lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // A link stays a link: the file it leads to is the one replaced.
    char* resolved = realpath(target.c_str(), nullptr);
    if (resolved == nullptr) return Fail("cannot write " + target_, errno);
    destination_ = resolved;
    std::free(resolved);
  }
  const std::string folder = FolderOf(destination_), name = NameOf(destination_);
  // A name is tried again only when it already exists, such as one left by a crash with the same
  // process number and count; any other error stops at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Hidden, and named after the target and this process, so a file left
    // by a crash is recognisable.
    temporary_ = folder + "/." + name + "." + std::to_string(getpid()) + "." +
                 std::to_string(counter.fetch_add(1)) + ".tmp";
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int e = errno;
    temporary_.clear();
    return Fail("cannot write " + target_, e);
  }
  // The stat followed any link, so these are the linked file's permission bits; a new target keeps
  // 0666 less the umask.
  if (exists) fchmod(fd_, st.st_mode & 07777);
  return true;
}

std::FILE* ReplacingFile::stream() {
  // After fdopen the stream owns the descriptor, so Commit and CloseQuietly close through fclose
  // alone and never close it twice.
  if (stream_ == nullptr && fd_ >= 0) stream_ = fdopen(fd_, "wb");
  return stream_;
}

bool ReplacingFile::Commit() {
  if (fd_ < 0) return Fail("cannot write " + target_, EBADF);
  if (stream_ != nullptr && std::fflush(stream_) != 0) return Fail("cannot write " + target_, errno);
  // EINVAL and EROFS mean the file system cannot sync this file, which is not treated as a
  // failure.
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return Fail("cannot write " + target_, errno);
  const int closed = stream_ != nullptr ? std::fclose(stream_) : close(fd_);
  // errno is saved before the fields are reset, because later calls may change it.
  const int closeError = errno;
  stream_ = nullptr;
  fd_ = -1;
  if (closed != 0) return Fail("cannot write " + target_, closeError);
  // temporary_ is still set here, so Fail unlinks the temporary file while the target stays
  // untouched.
  if (rename(temporary_.c_str(), destination_.c_str()) != 0) return Fail("cannot replace " + target_, errno);
  // The temporary path no longer exists, and clearing it keeps a later Abandon from unlinking
  // another file that reuses the name.
  temporary_.clear();
  return true;
}

void ReplacingFile::CloseQuietly() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
  } else if (fd_ >= 0) {
    close(fd_);
  }
  stream_ = nullptr;
  fd_ = -1;
}

void ReplacingFile::Abandon() {
  CloseQuietly();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplacingFile::Fail(const std::string& what, int error) {
  // An error of 0 adds no system text: "x is a folder" stays as it is.
  error_ = error != 0 ? what + ": " + std::strerror(error) : what;
  Abandon();
  return false;
}
