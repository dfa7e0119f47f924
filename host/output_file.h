// A file the command writes. A named file is written beside its target and
// renamed over it only when complete and flushed, so a failure or an
// interrupt leaves the earlier file as it was and nothing behind. "-" is
// the standard output, which the command keeps for the WAV alone; a
// device or FIFO (/dev/null, say) is written as it is, never replaced.
// Thread: the main thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "interrupt_watch.h"
#include "persist/replacing_file.h"

namespace zhost {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputFile {
 public:
  static bool IsStandardOutput(const std::string& path) { return path == "-"; }
  // Keeps the standard output for the WAV on a descriptor of its own and
  // points descriptor 1 at the standard error, so that nothing else printed
  // (by the plug-in either) can mix with the WAV. Throws OutputError when
  // the standard output is a terminal.
  static void TakeStandardOutput();
  // An existing path that is neither a regular file nor a folder.
  static bool IsDevice(const std::string& path);
  // Bytes free for an unprivileged writer where path would be written;
  // empty when unknown or beside the point (a pipe, a device).
  static std::optional<std::uint64_t> FreeBytes(const std::string& path);

  // Throws OutputError saying which file and why.
  explicit OutputFile(const std::string& path);
  ~OutputFile() = default;  // abandons what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* stream();
  // The file's name for messages: the path, or "standard output".
  const std::string& name() const { return name_; }
  // Where a writer that opens files by name must write (the temporary
  // file, or the device); empty for the standard output.
  const std::string& writePath() const { return writePath_; }
  // Flushes; a named file is synced and renamed over its target. Throws
  // Interrupted when a signal came first (the target then stays as it
  // was), OutputError when a step fails.
  void Commit();

 private:
  struct StreamCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void OpenStream(int fd);  // takes fd; throws OutputError when it is -1

  std::string name_, writePath_;
  ReplacingFile file_;
  std::optional<InterruptWatch::Temporary> temporary_;
  std::unique_ptr<std::FILE, StreamCloser> stream_;  // standard output or a device
};

}  // namespace zhost
