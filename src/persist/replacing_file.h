// A file written so that the one it replaces survives every failure: the
// bytes go to a temporary file in the target's folder, which is flushed to
// the disk and renamed over the target only when complete. A file that is
// abandoned, or never committed, leaves the target as it was and no
// temporary file behind.
// Thread: one thread at a time.
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // abandons what was not committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file beside target, with the target's permissions
  // when it exists (else those of a new file). A target that is a symbolic
  // link keeps its link: the file it leads to is replaced. False, with
  // error() saying why, when it cannot be made or the target is a folder or
  // anything else than a regular file.
  bool Open(const std::string& target);
  bool isOpen() const { return fd_ >= 0; }
  // The temporary file's descriptor, and a stdio stream over it (made once;
  // the file owns it).
  int fd() const { return fd_; }
  std::FILE* stream();
  // Flushes, syncs and closes the temporary file and renames it over the
  // target. False, with error() saying which file and why, when any step
  // fails; the temporary file is then removed and the target untouched.
  bool Commit();
  // Closes and removes the temporary file; the target stays as it was.
  void Abandon();

  const std::string& target() const { return target_; }
  const std::string& temporary() const { return temporary_; }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& what, int error);
  void CloseQuietly();

  std::string target_, destination_, temporary_, error_;
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
};
