/*
 * Implements the byte streams: Writer and Reader build every typed value on one four-byte
 * little-endian word and leave raw bytes and text framing to their subclasses. FileWriter writes
 * through a ReplacingFile, which is put in place only by a successful Close. FileReader reads a
 * regular file whose size, taken at open, bounds every read. File texts end with a carriage
 * return, while string texts carry a length prefix that counts a closing zero. ParameterFileWriter
 * and ParameterFileReader add the library header: the type word as a text, then the version as a
 * float.
 */
#include "persist/streams.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>

void Writer::WriteBool(bool value) {
  const unsigned char byte = value ? 1 : 0;
  WriteBytes(&byte, 1);
}

void Writer::WriteWord(std::uint32_t bits) {
  // 0x11223344 is written as the bytes 44 33 22 11.
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
      static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  WriteBytes(bytes, 4);
}

std::uint32_t Reader::ReadWord() {
  unsigned char b[4];
  ReadBytes(b, 4);
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

std::string Reader::ReadLengthPrefixed() {
  // A prefix of 0x80000000 or more becomes negative here and is rejected, and the string is sized
  // only after the check against Remaining.
  const std::int32_t n = ReadLength();
  if (n < 0) throw StreamError("a negative length prefix");
  if (static_cast<std::size_t>(n) > Remaining()) {
    throw StreamEnd("a length prefix points past the end of the data");
  }
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (n > 0) ReadBytes(bytes.data(), bytes.size());
  return bytes;
}

std::string Reader::ReadString(std::size_t capacity) {
  if (capacity == 0) throw StreamError("no room for a text");
  std::string text = GetString(capacity);
  // A text read as "ab", a zero, then "cd" comes back as "ab".
  text.resize(std::strlen(text.c_str()));  // a zero inside ends the text
  return text;
}

bool Reader::ReadBool() {
  unsigned char byte = 0;
  ReadBytes(&byte, 1);
  // A byte of 2 reads as false.
  return byte == 1;  // any other byte is false
}

bool FileWriter::Open(const std::string& path) {
  error_.clear();
  if (file_.Open(path) && file_.stream() != nullptr) return true;
  // fdopen can fail after the temporary file was made; the fallback message covers that case, and
  // Abandon removes the file.
  error_ = file_.error().empty() ? "cannot write " + path : file_.error();
  file_.Abandon();
  return false;
}

bool FileWriter::Close() {
  if (!file_.isOpen()) {
    // An error recorded by an earlier write is kept rather than replaced.
    if (error_.empty()) error_ = "the file is not open for writing";
    return false;
  }
  // A write that failed earlier may have left a gap the flush would not see.
  if (std::ferror(file_.stream()) != 0) {
    if (error_.empty()) error_ = "cannot write " + file_.target();
    file_.Abandon();
    return false;
  }
  if (file_.Commit()) return true;
  // Commit has already removed the temporary file on failure.
  error_ = file_.error();
  return false;
}

void FileWriter::Abandon() { file_.Abandon(); }

void FileWriter::WriteBytes(const void* data, std::size_t count) {
  if (!file_.isOpen()) throw StreamError("the file is not open for writing");
  if (count > 0 && std::fwrite(data, 1, count, file_.stream()) != count) {
    // The message stays in error_, so Close and error() still report it after the exception is
    // handled.
    error_ = "cannot write " + file_.target() + ": " + std::strerror(errno);
    throw StreamError(error_);
  }
}

void FileWriter::PutString(std::string_view text) {
  WriteBytes(text.data(), text.size());
  const char cr = '\r';
  // No zero and no length are written in file framing; the carriage return alone ends the text.
  WriteBytes(&cr, 1);
}

bool FileReader::Open(const std::string& path) {
  // Resetting the pointer closes any earlier file, and zeroed size and position leave Remaining at
  // 0 when the open fails.
  file_.reset(std::fopen(path.c_str(), "rb"));
  position_ = 0;
  size_ = 0;
  if (file_ == nullptr) return false;
  struct stat st {};
  // A folder or pipe is refused, because only a regular file has a size that can bound the reads.
  if (fstat(fileno(file_.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
    file_.reset();
    return false;
  }
  size_ = static_cast<std::size_t>(st.st_size);
  return true;
}

void FileReader::Close() {
  file_.reset();
  size_ = 0;
  position_ = 0;
}

void FileReader::ReadBytes(void* data, std::size_t count) {
  if (file_ == nullptr) throw StreamError("the file is not open for reading");
  // Remaining is checked before fread, so no read asks for more than the size recorded at open.
  // The position advances only after a whole read.
  if (count > Remaining() || std::fread(data, 1, count, file_.get()) != count) {
    throw StreamEnd("unexpected end of file");
  }
  position_ += count;
}

namespace {

// File framing: leading spaces are skipped; the text runs to the first
// carriage return.
std::string ReadCarriageReturnText(Reader& reader, std::size_t capacity) {
  std::string text;
  bool leading = true;
  for (;;) {
    unsigned char c = 0;
    reader.ReadBytes(&c, 1);  // throws at the end: a text without its carriage return
    if (c == '\r') return text;
    // Only spaces before the first other character are dropped: "  a b" followed by a carriage
    // return gives "a b".
    if (leading && c == ' ') continue;
    leading = false;
    // capacity counts the zero, so a capacity of 4 takes three characters and throws on the
    // fourth.
    if (text.size() + 1 >= capacity) throw StreamError("a text in the file is too long");
    text.push_back(static_cast<char>(c));
  }
}

}  // namespace

std::string FileReader::GetString(std::size_t capacity) {
  return ReadCarriageReturnText(*this, capacity);
}

std::string FileImageReader::GetString(std::size_t capacity) {
  return ReadCarriageReturnText(*this, capacity);
}

void ParameterFileWriter::WriteHeader() {
  WriteString(kind.typeWord);
  WriteFloat(kind.version);
}

bool ReadFileHeader(Reader& reader, FileKind& kind) {
  try {
    if (reader.ReadString(ParameterFileReader::kTypeWordCapacity) != kind.typeWord) return false;
    const float version = reader.ReadFloat();
    if (static_cast<double>(kind.minVersion) <= version &&
        static_cast<double>(version) <= kind.maxVersion) {
      kind.version = version;
      return true;
    }
  } catch (const StreamError&) {
    // a header cut short is a header that does not match
  }
  return false;
}

bool ParameterFileReader::Open(const std::string& path) {
  struct stat st {};
  // A path that does not exist returns false here, before anything is opened.
  if (stat(path.c_str(), &st) != 0) return false;
  if (!FileReader::Open(path)) return false;
  if (ReadFileHeader(*this, kind)) return true;
  // The file is closed, so the reader reports not open after a header mismatch.
  Close();
  return false;
}

void StringWriter::WriteBytes(const void* data, std::size_t count) {
  target_.append(static_cast<const char*>(data), count);
}

void StringWriter::PutString(std::string_view text) {
  // The prefix is the size plus one, which must still fit an int32: INT32_MAX - 1 characters is
  // the most.
  if (text.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw StreamError("a text is too long for its length prefix");
  }
  // "ab" is written as the prefix 3, then 'a', 'b' and a zero.
  WriteLength(static_cast<std::int32_t>(text.size() + 1));
  WriteBytes(text.data(), text.size());
  const char nul = '\0';
  WriteBytes(&nul, 1);
}

void StringReader::ReadBytes(void* data, std::size_t count) {
  if (count > Remaining()) throw StreamEnd("unexpected end of data");
  if (count > 0) std::memcpy(data, data_ + position_, count);
  position_ += count;
}

std::string StringReader::GetString(std::size_t capacity) {
  const std::int32_t length = ReadLength();
  // Every text in this framing holds at least its zero, so lengths below 1 are refused.
  if (length < 1) throw StreamError("a text of no length");
  if (static_cast<std::size_t>(length) > Remaining()) {
    throw StreamEnd("a text length points past the end of the data");
  }
  // The length already includes the zero, so a capacity of 4 accepts "abc" with its zero.
  if (static_cast<std::size_t>(length) > capacity) throw StreamError("a text is too long");
  const char* begin = reinterpret_cast<const char*>(data_ + position_);
  const std::size_t chars = strnlen(begin, static_cast<std::size_t>(length));
  // Without a zero the caller's buffer would be left unterminated.
  if (chars == static_cast<std::size_t>(length)) throw StreamError("a text lacks its zero");
  // The whole length is consumed: with a prefix of 5 over "ab", a zero and "cd", the text is "ab"
  // and all five bytes are skipped.
  position_ += static_cast<std::size_t>(length);
  return std::string(begin, chars);
}
