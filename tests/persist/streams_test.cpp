/*
 * Checks the persistence streams: writers and readers for files, strings and in-memory file
 * images, plus the parameter-file header. Each test writes through the shared Writer interface, so
 * the same lambda can run into a FileWriter and a StringWriter and their bytes can be compared or
 * read back. The two framings store texts differently. A file ends a text with a carriage return.
 * A string puts a four-byte count before the text, and that count includes the closing zero.
 * Readers must throw StreamError on short or damaged data instead of reading past its end, and a
 * FileWriter replaces its target only when it is closed whole.
 */
#include "persist/streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace {

// Each int is narrowed to char, so bytes such as 0xFF and 0x00 can be written inline. A zero stays
// in the result because push_back does not stop at it.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The stream is binary, so there is no newline translation. The temporary stream is flushed and
// closed at the end of the statement, before the caller reads the file.
void Store(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file as raw bytes. A missing file gives an empty string.
std::string Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the same serialisation into a file and into a string; returns the file's bytes.
template <typename Fn>
std::string ToFile(const TempDir& dir, Fn&& write) {
  // Every call writes to out.bin in dir, so each call replaces the previous output. A failed Open
  // or Close is recorded without stopping the test. The file is loaded only after Close, because
  // the writer puts it in place then.
  const std::string path = dir.File("out.bin");
  FileWriter writer;
  EXPECT_TRUE(writer.Open(path));
  // The cast hands write the base Writer, so the lambda can use only the shared interface.
  write(static_cast<Writer&>(writer));
  EXPECT_TRUE(writer.Close());
  return Load(path);
}

template <typename Fn>
std::string ToString(Fn&& write) {
  std::string target;
  // StringWriter appends to target, which starts empty, so the result is exactly what write
  // produced.
  StringWriter writer(target);
  write(static_cast<Writer&>(writer));
  return target;
}

}  // namespace

TEST(StreamLayout, ValuesAreLittleEndianAndAlikeInFilesAndStrings) {
  TempDir dir;
  auto values = [](Writer& w) {
    w.WriteFloat(1.0f);
    w.WriteFloat(0.012f);
    w.WriteBool(true);
    w.WriteBool(false);
    w.WriteInt(-2);
    w.WriteCount(0x01020304u);
    w.WriteLength(5);
  };
  // Twenty-two bytes in call order, low byte first. Each float, int, count and length takes four
  // bytes, and each bool takes one.
  const std::string expected =
      Bytes({0x00, 0x00, 0x80, 0x3F, 0xA6, 0x9B, 0x44, 0x3C, 0x01, 0x00, 0xFE, 0xFF, 0xFF,
             0xFF, 0x04, 0x03, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00});
  EXPECT_EQ(ToString(values), expected);
  EXPECT_EQ(ToFile(dir, values), expected);

  // Only a stored 1 is true.
  const std::string bools = Bytes({0x01, 0x02, 0xFF, 0x00});
  StringReader reader(bools.data(), bools.size());
  EXPECT_TRUE(reader.ReadBool());
  EXPECT_FALSE(reader.ReadBool());
  EXPECT_FALSE(reader.ReadBool());
  EXPECT_FALSE(reader.ReadBool());

  // A string writer appends to what its target already holds.
  std::string target = "x";
  StringWriter appender(target);
  appender.WriteBool(true);
  EXPECT_EQ(target, "x\x01");
}

TEST(StreamLayout, TextFramingDependsOnTheStream) {
  TempDir dir;
  auto abc = [](Writer& w) { w.WriteString("abc"); };
  // A file text is its characters then a carriage return. A string text is a four-byte count that
  // includes the closing zero, then the characters and the zero, so "abc" is stored with a count
  // of 4.
  EXPECT_EQ(ToFile(dir, abc), Bytes({0x61, 0x62, 0x63, 0x0D}));
  EXPECT_EQ(ToString(abc), Bytes({0x04, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x00}));

  auto empty = [](Writer& w) { w.WriteString(""); };
  // An empty text is still framed. In a file it is a lone carriage return; in a string it is a
  // count of 1 that covers only the zero.
  EXPECT_EQ(ToFile(dir, empty), Bytes({0x0D}));
  EXPECT_EQ(ToString(empty), Bytes({0x01, 0x00, 0x00, 0x00, 0x00}));

  // A text ends at its first zero in either framing.
  auto embedded = [](Writer& w) { w.WriteString(std::string("ab\0cd", 5)); };
  // The count drops to 3 because only "ab" and the zero are written. "cd" is lost in both
  // framings.
  EXPECT_EQ(ToFile(dir, embedded), Bytes({0x61, 0x62, 0x0D}));
  EXPECT_EQ(ToString(embedded), Bytes({0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x00}));
}

TEST(StreamRoundTrip, FileAndStringReadBackWhatWasWritten) {
  TempDir dir;
  auto write = [](Writer& w) {
    w.WriteString("Pad 1");
    w.WriteInt(-123456);
    w.WriteCount(4000000000u);
    w.WriteFloat(-0.75f);
    w.WriteBool(true);
    w.WriteString("");
    w.WriteLength(3);
    w.WriteBytes("x\0y", 3);
    w.WriteString("abc");
  };
  // The same checks run against both readers, so a difference between reading a file and reading a
  // string fails in only one of the two calls.
  auto check = [](Reader& r) {
    EXPECT_EQ(r.ReadString(512), "Pad 1");
    EXPECT_EQ(r.ReadInt(), -123456);
    EXPECT_EQ(r.ReadCount(), 4000000000u);
    EXPECT_EQ(r.ReadFloat(), -0.75f);
    EXPECT_TRUE(r.ReadBool());
    // The argument is the caller's buffer capacity including the zero, so 1 is just enough for the
    // empty text.
    EXPECT_EQ(r.ReadString(1), "");
    // Unlike a text, this form keeps its inner zero, because its length is stored rather than
    // found from a terminator.
    EXPECT_EQ(r.ReadLengthPrefixed(), std::string("x\0y", 3));
    EXPECT_EQ(r.ReadString(4), "abc");  // exactly fills a 4-byte buffer
    EXPECT_EQ(r.Remaining(), 0u);
  };
  const std::string chunk = ToString(write);
  StringReader stringReader(chunk.data(), chunk.size());
  check(stringReader);

  // The return value is not needed, because the file is opened again below for reading.
  ToFile(dir, write);
  FileReader fileReader;
  ASSERT_TRUE(fileReader.Open(dir.File("out.bin")));
  check(fileReader);

  // A file reader drops leading spaces, keeps inner ones; a string reader keeps all.
  Store(dir.File("pad.bin"), "   Pad 1\r  \r");
  ASSERT_TRUE(fileReader.Open(dir.File("pad.bin")));
  EXPECT_EQ(fileReader.ReadString(512), "Pad 1");
  // The second text is two spaces before its carriage return. Leading spaces are dropped, so
  // nothing is left and it reads as empty.
  EXPECT_EQ(fileReader.ReadString(512), "");
  const std::string spaced = ToString([](Writer& w) { w.WriteString("  x"); });
  StringReader spacedReader(spaced.data(), spaced.size());
  EXPECT_EQ(spacedReader.ReadString(512), "  x");
}

TEST(ParameterFile, HeaderNeedsTheTypeWordAndAVersionInRange) {
  TempDir dir;
  const std::string path = dir.File("a.patch");
  ParameterFileWriter writer;
  writer.kind.typeWord = "ZelvanePatch";
  ASSERT_TRUE(writer.Open(path));
  // The header is the type word as file text, then the version, before any data. The reader's Open
  // consumes the same header and reports the version as 1.0.
  writer.WriteHeader();
  writer.WriteInt(42);
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(Load(path), "ZelvanePatch\r" + Bytes({0x00, 0x00, 0x80, 0x3F, 42, 0, 0, 0}));

  ParameterFileReader reader;
  reader.kind.typeWord = "ZelvanePatch";
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.kind.version, 1.0f);
  EXPECT_EQ(reader.ReadInt(), 42);

  // Stores the bytes, sets the version to 7 as a sentinel, then opens. A refused header must leave
  // the reader closed and the version as it was. Returns true when Open reported failure.
  auto refused = [&](const std::string& bytes) {
    Store(path, bytes);
    reader.kind.version = 7.0f;
    const bool opened = reader.Open(path);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.kind.version, 7.0f);  // untouched on failure
    return !opened;
  };
  const std::string one = Bytes({0x00, 0x00, 0x80, 0x3F});
  const std::string two = Bytes({0x00, 0x00, 0x00, 0x40});
  EXPECT_TRUE(refused("zelvanePatch\r" + one));  // case matters
  EXPECT_TRUE(refused("ZelvanePatchX\r" + one));
  EXPECT_TRUE(refused("ZelvanePatch\r" + two));  // above [1, 1]
  EXPECT_TRUE(refused("ZelvanePatch\r" + Bytes({0x00, 0x00})));  // version cut short
  EXPECT_TRUE(refused("ZelvanePatch"));                           // no carriage return
  EXPECT_TRUE(refused(""));
  EXPECT_TRUE(refused(std::string(5000, 'Z') + "\r" + one));  // longer than the word buffer
  // A missing file and a folder are refused at Open itself.
  EXPECT_FALSE(reader.Open(dir.File("missing.patch")));
  EXPECT_FALSE(reader.Open(dir.path().string()));  // a folder

  // Leading spaces before the type word are skipped like in any file text.
  Store(path, "  ZelvanePatch\r" + one);
  EXPECT_TRUE(reader.Open(path));

  // Raising maxVersion to 2 lets the version-2 header that was refused earlier open, and the
  // reported version becomes 2. Raising minVersion to 1.5 then refuses version 1.
  reader.kind.maxVersion = 2.0f;
  Store(path, "ZelvanePatch\r" + two);
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.kind.version, 2.0f);
  reader.kind.minVersion = 1.5f;
  EXPECT_TRUE(refused("ZelvanePatch\r" + one));  // below the range
}

TEST(StreamBounds, DamagedStringDataThrowsInsteadOfOverrunning) {
  auto reader = [](const std::string& bytes) { return StringReader(bytes.data(), bytes.size()); };
  const std::string three = Bytes({1, 2, 3});
  StringReader shortData = reader(three);
  // An int needs four bytes. With three present the read throws, and the position stays where it
  // was.
  EXPECT_THROW(shortData.ReadInt(), StreamError);
  EXPECT_EQ(shortData.Remaining(), 3u);  // a failed read consumes nothing
  char buffer[8];
  // Four raw bytes throw, while exactly three succeed and empty the reader, so the bool read after
  // them has nothing left.
  EXPECT_THROW(shortData.ReadBytes(buffer, 4), StreamError);
  shortData.ReadBytes(buffer, 3);
  EXPECT_THROW(shortData.ReadBool(), StreamError);

  // Each case builds a fresh reader, so a partial read in one case cannot affect the next.
  // capacity is the caller's buffer size, zero included.
  auto textThrows = [&](const std::string& bytes, std::size_t capacity) {
    StringReader r = reader(bytes);
    EXPECT_THROW(r.ReadString(capacity), StreamError) << testing::PrintToString(bytes);
  };
  textThrows(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}), 512);  // huge prefix
  textThrows(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}), 512);  // negative
  textThrows(Bytes({0x00, 0x00, 0x00, 0x00, 'a', 0}), 512);  // no room for the zero
  textThrows(Bytes({0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}), 512);  // zero missing
  textThrows(Bytes({0x04, 0x00, 0x00, 0x00, 'a', 'b', 'c', 0}), 3);  // longer than the buffer
  // A capacity of 0 cannot hold even the zero of an empty text, so this throws although the data
  // is well formed.
  textThrows(Bytes({0x01, 0x00, 0x00, 0x00, 0}), 0);
  textThrows(Bytes({0x05, 0x00, 0x00}), 512);  // prefix cut short

  // Both prefixes claim far more than the two bytes that follow them, so ReadLengthPrefixed must
  // throw.
  for (const std::string& bytes : {Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2}),
                                   Bytes({0xFE, 0xFF, 0xFF, 0xFF, 1, 2})}) {
    StringReader prefixed = reader(bytes);
    EXPECT_THROW(prefixed.ReadLengthPrefixed(), StreamError);
  }
  const std::string zeroLength = Bytes({0x00, 0x00, 0x00, 0x00});
  StringReader prefixed = reader(zeroLength);
  // A zero length is valid and gives an empty string.
  EXPECT_EQ(prefixed.ReadLengthPrefixed(), "");

  // A zero before the end ends the text, as it would in the caller's buffer.
  const std::string earlyZero = Bytes({0x04, 0x00, 0x00, 0x00, 'a', 0, 'b', 0, 9});
  StringReader early = reader(earlyZero);
  // The prefix says four bytes, and all four are consumed even though the text stops at its first
  // zero. Only the final byte remains.
  EXPECT_EQ(early.ReadString(4), "a");
  EXPECT_EQ(early.Remaining(), 1u);
}

TEST(StreamBounds, DamagedFilesThrowInsteadOfOverrunning) {
  TempDir dir;
  const std::string path = dir.File("bad.bin");
  FileReader reader;
  // One FileReader is reopened on new contents for each case, so Open must reset whatever the
  // previous case left behind.
  auto open = [&](const std::string& bytes) {
    Store(path, bytes);
    EXPECT_TRUE(reader.Open(path));
  };
  open("abc");  // the last text lacks its carriage return
  EXPECT_THROW(reader.ReadString(512), StreamError);
  // Only spaces and no carriage return: after the leading spaces are skipped, the data ends before
  // any terminator.
  open("     ");
  EXPECT_THROW(reader.ReadString(512), StreamError);
  open("abcd\r");
  EXPECT_THROW(reader.ReadString(4), StreamError);  // needs 5 bytes with its zero
  open("\r");
  EXPECT_THROW(reader.ReadString(0), StreamError);  // not even room for the zero
  // Three of a float's four bytes.
  open(Bytes({0x00, 0x00, 0x80}));
  EXPECT_THROW(reader.ReadFloat(), StreamError);
  // The oversized and negative length prefixes that throw from a string must also throw from a
  // file.
  open(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}));
  EXPECT_THROW(reader.ReadLengthPrefixed(), StreamError);
  open(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'}));
  EXPECT_THROW(reader.ReadLengthPrefixed(), StreamError);
  open(std::string("ab\0c\r", 5));
  EXPECT_EQ(reader.ReadString(512), "ab");
  EXPECT_EQ(reader.Remaining(), 0u);  // consumed up to the carriage return

  open("abc\r");
  // After Close, Remaining reports 0 and reads throw. A writer that was never opened throws on
  // write, and its Close returns false.
  reader.Close();
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_THROW(reader.ReadBool(), StreamError);
  FileWriter closed;
  EXPECT_THROW(closed.WriteInt(1), StreamError);
  EXPECT_FALSE(closed.Close());
}

// A writer puts its file in place only when closed whole: dropped half-way
// the earlier file stays, and a device is never replaced by a file.
TEST(FileWriterFailure, OnlyAWholeFileReplacesTheOldOne) {
  TempDir dir;
  const std::string path = dir.File("mappings.dat");
  Store(path, "old");
  {
    // Leaving scope without Close drops the output, so the old contents survive.
    FileWriter dropped;
    ASSERT_TRUE(dropped.Open(path)) << dropped.error();
    dropped.WriteString("new");
  }
  EXPECT_EQ(Load(path), "old");
  FileWriter abandoned;
  ASSERT_TRUE(abandoned.Open(path));
  abandoned.WriteString("new");
  // Abandon discards the pending output explicitly. Close after it returns false, and the target
  // is unchanged.
  abandoned.Abandon();
  EXPECT_FALSE(abandoned.Close());
  EXPECT_EQ(Load(path), "old");
  // Only the target remains, so neither the dropped writer nor the abandoned one left a temporary
  // file in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // Skipped where /dev/full does not exist. The refused Open must name the path in its error, and
  // the device must still be a character device afterwards.
  if (std::filesystem::exists("/dev/full")) {
    FileWriter device;
    EXPECT_FALSE(device.Open("/dev/full"));
    EXPECT_NE(device.error().find("/dev/full"), std::string::npos) << device.error();
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
}

TEST(FileImage, ReadsAFileHeldInMemoryWithTheFileFraming) {
  TempDir dir;
  const std::string path = dir.File("image.bin");
  FileWriter w;
  ASSERT_TRUE(w.Open(path));
  w.WriteString("  name");
  w.WriteFloat(2.5f);
  w.WriteString("tail");
  ASSERT_TRUE(w.Close());
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Bytes already held in memory are read with the file framing. The leading spaces of "  name"
  // are dropped and texts end at carriage returns, just as a FileReader would read them.
  FileImageReader r(bytes.data(), bytes.size());
  EXPECT_EQ(r.ReadString(512), "name");
  EXPECT_FLOAT_EQ(r.ReadFloat(), 2.5f);
  EXPECT_EQ(r.ReadString(512), "tail");
  EXPECT_EQ(r.Remaining(), 0u);
  FileImageReader cut(bytes.data(), bytes.size() - 1);  // the last carriage return lost
  // The first two reads still succeed. Only the last text, which lacks its carriage return,
  // throws.
  cut.ReadString(512);
  cut.ReadFloat();
  EXPECT_THROW(cut.ReadString(512), StreamError);
}
