#include "patch_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "engine/instrument/zelvane.h"
#include "persist/patch.h"
#include "persist/preset_library.h"
#include "persist/streams.h"
#include "core/message_box.h"

namespace zhost {
namespace {

// Thrown when a read runs past the end of the data. Deliberately not a
// std::exception: the patch body reader catches those as damage, and the
// end of the data is worth telling apart.
struct OutOfData {};

// A reader over the whole file that remembers where each read began and
// reports running out of data as OutOfData.
template <class Base>
class WatchedReader : public Base {
 public:
  explicit WatchedReader(const std::string& bytes) : Base(bytes.data(), bytes.size()), bytes_(bytes) {}

  void ReadBytes(void* data, std::size_t count) override {
    lastRead_ = this->position();
    if (count > this->Remaining()) throw OutOfData{};
    Base::ReadBytes(data, count);
  }
  std::size_t lastRead() const { return lastRead_; }

 protected:
  std::string GetString(std::size_t capacity) override {
    if constexpr (!std::is_base_of_v<FileImageReader, Base>) {
      // A length prefix that would fit the text's room but runs past the
      // end means the data stops inside the text.
      const std::size_t at = this->position();
      if (this->Remaining() >= 4) {
        std::uint32_t length = 0;
        for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(bytes_[at + i]);
        if (length >= 1 && length <= capacity && length > this->Remaining() - 4) {
          lastRead_ = at;
          throw OutOfData{};
        }
      }
    }
    return Base::GetString(capacity);
  }

 private:
  const std::string& bytes_;
  std::size_t lastRead_ = 0;
};

MessageBoxAnswer NoBox(const std::string&, const std::string&, MessageBoxButtons buttons) {
  return buttons == MessageBoxButtons::kYesNo ? MessageBoxAnswer::kNo : MessageBoxAnswer::kOk;
}

// The private instrument's own complaints would repeat, less clearly, what
// the check reports: message boxes and the standard error are muted while
// it lives.
class Muted {
 public:
  Muted() : oldHandler_(SetMessageBoxHandler(NoBox)) {
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~Muted() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
    SetMessageBoxHandler(oldHandler_);
  }
  Muted(const Muted&) = delete;
  Muted& operator=(const Muted&) = delete;

 private:
  MessageBoxHandler oldHandler_;
  int saved_ = -1;
};

struct BodyRead {
  bool ok = false;
  bool outOfData = false;
  std::size_t lastRead = 0;   // where the last read began
  std::size_t remaining = 0;  // bytes left after a body read whole
};

// The whole body read into a private instrument.
template <class Base>
BodyRead ReadBody(const std::string& bytes, bool withHeader) {
  WatchedReader<Base> reader(bytes);
  BodyRead result;
  try {
    Muted muted;
    Zelvane instrument(InstanceOptions{""});
    if (withHeader) {
      FileKind kind = PatchLibraryKind();
      ReadFileHeader(reader, kind);
    }
    result.ok = patch::ReadPatch(instrument, reader);
  } catch (const OutOfData&) {
    result.outOfData = true;
  }
  result.lastRead = reader.lastRead();
  result.remaining = reader.Remaining();
  return result;
}

// Whether a body too short to hold its tag has the tag's first bytes after
// the version.
bool StartsLikeAState(const std::string& bytes) {
  std::string tag;
  StringWriter writer(tag);
  writer.WriteString(patch::kTag);
  return bytes.size() > 4 && tag.compare(0, bytes.size() - 4, bytes, 4) == 0;
}

template <class Base>
std::string CheckBody(const std::string& bytes, bool withHeader, const std::string& notIt) {
  WatchedReader<Base> reader(bytes);
  // The start says whether this is a patch at all, before any of it is
  // called damaged.
  try {
    if (withHeader) {
      FileKind kind = PatchLibraryKind();
      if (!ReadFileHeader(reader, kind)) return "a patch file of a version this program cannot read";
    }
    const float version = reader.ReadFloat();
    if (reader.ReadString(patch::kStringCapacity) != patch::kTag) return notIt;
    if (!(version <= patch::kVersion)) return "made by a newer version of Zelvane";
  } catch (const OutOfData&) {
    if (withHeader || StartsLikeAState(bytes)) return "truncated at byte " + std::to_string(bytes.size());
    return notIt;
  } catch (const StreamError&) {
    return notIt;
  }

  const BodyRead read = ReadBody<Base>(bytes, withHeader);
  if (read.outOfData) return "truncated at byte " + std::to_string(bytes.size());
  if (!read.ok) {
    // A count or length that claims more than is left stops the reader
    // before it runs out. Given zeros to read on, a file that was cut short
    // gets past its end, while damage inside it fails again where it did.
    std::string padded = bytes;
    padded.append(kMaxPatchBytes, '\0');
    const BodyRead again = ReadBody<Base>(padded, withHeader);
    if (again.ok || again.outOfData || again.lastRead >= bytes.size()) {
      return "truncated at byte " + std::to_string(bytes.size());
    }
    return "damaged at byte " + std::to_string(read.lastRead);
  }
  if (read.remaining > 0) {
    return std::to_string(read.remaining) + " bytes of unknown data after the patch, from byte " +
           std::to_string(bytes.size() - read.remaining);
  }
  return {};
}

}  // namespace

std::string FindPatchProblem(const std::string& bytes, PatchFileKind kind) {
  if (bytes.empty()) return "is empty";
  const std::string notIt = kind == PatchFileKind::kPatchFile ? "not a patch file" : "not a saved state";
  const std::string header = PatchLibraryKind().typeWord + "\r";
  if (bytes.compare(0, header.size(), header) == 0) return CheckBody<FileImageReader>(bytes, true, notIt);
  if (kind == PatchFileKind::kPatchFile) return notIt;
  return CheckBody<StringReader>(bytes, false, notIt);
}

}  // namespace zhost
