/*
 * Tests the preset library against real folders made under a temporary directory. It covers
 * listing categories and items by extension, stepping through items with wrap-around, and saving
 * and loading with a header check and an overwrite prompt. It also covers creating, renaming and
 * deleting categories and items, and refusing names or links that reach outside the library root.
 * The helpers create and read files, snapshot a tree, and route message-box questions to a
 * recorder that answers as the test has set. Each test calls Init on its library before using any
 * other method.
 */
#include "persist/preset_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/message_box.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using Entry = PresetLibrary::Entry;

namespace {

// Creates the parent folders first, so nested paths such as "Alpha/Sub.zel/inner.zel" can be made
// in one call; the temporary stream writes and closes at the end of the statement, leaving an
// empty file by default.
void Touch(const fs::path& file, const std::string& bytes = "") {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Reads the whole file as raw bytes; a missing file gives an empty string because the stream has
// failed.
std::string Load(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every path below dir, links not entered.
std::set<std::string> Snapshot(const fs::path& dir) {
  std::set<std::string> paths;
  // A sorted set makes two snapshots compare equal whatever order the iterator visits entries in.
  for (const auto& e : fs::recursive_directory_iterator(dir)) paths.insert(e.path().string());
  return paths;
}

// Keeps the library's own order, so a test checks the sort as well as which categories exist.
std::vector<std::string> CategoryNames(const PresetLibrary& lib) {
  std::vector<std::string> names;
  for (const auto& c : lib.categories()) names.push_back(c.name);
  return names;
}

// Answers questions as the test says and counts them.
MessageBoxAnswer gAnswer = MessageBoxAnswer::kNo;
std::vector<std::string> gAsked;
// Records caption and text together, so a test can assert both the exact wording and how many
// questions were asked; the reply is whatever gAnswer holds at that moment, which a test may
// change midway.
MessageBoxAnswer Answer(const std::string& text, const std::string& caption, MessageBoxButtons) {
  gAsked.push_back(caption + "|" + text);
  return gAnswer;
}
// Installs the recorder, resets the log and sets the reply; the destructor puts back the handler
// that was there before, so later tests are unaffected.
struct ScopedAnswers {
  explicit ScopedAnswers(MessageBoxAnswer a) : previous(SetMessageBoxHandler(&Answer)) {
    gAnswer = a;
    gAsked.clear();
  }
  ~ScopedAnswers() { SetMessageBoxHandler(previous); }
  MessageBoxHandler previous;
};

}  // namespace

// Only the exact lower-case ".zel" counts: "Lead(User).ZEL", the bare ".zel", the extensionless
// "notes" and the folder "Sub.zel" are not items. Files deeper than a category or loose at the
// root are ignored, "Pad.old" keeps its inner dot, and names sort without regard to case.
TEST(PresetLibraryListing, ExactExtensionDottedNamesAndCaseBlindOrder) {
  TempDir dir;
  const fs::path root = dir.path() / "lib";
  for (const char* f :
       {"Alpha/Bass(User).zel", "Alpha/Lead(User).ZEL", "Alpha/Pad.old.zel", "Alpha/arp.zel",
        "Alpha/notes", "Alpha/wave.wfm", "Alpha/.zel", "Alpha/Sub.zel/inner.zel", "gamma/b.zel",
        "gamma/A.zel", "gamma/c.zel", "Zulu/z.zel", "loose.zel"}) {
    Touch(root / f);
  }
  // An empty folder is still a category.
  fs::create_directories(root / "beta");

  PresetLibrary lib;
  lib.Init(root.string(), PatchLibraryKind());
  EXPECT_EQ(CategoryNames(lib), (std::vector<std::string>{"Alpha", "beta", "gamma", "Zulu"}));
  EXPECT_EQ(lib.flatList(), (std::vector<Entry>{{"Alpha", "arp"},
                                                {"Alpha", "Bass(User)"},
                                                {"Alpha", "Pad.old"},
                                                {"gamma", "A"},
                                                {"gamma", "b"},
                                                {"gamma", "c"},
                                                {"Zulu", "z"}}));
  // Index 1 is "beta" in the case-blind order, and it has no items.
  EXPECT_TRUE(lib.categories()[1].items.empty());

  PresetLibrary waves;
  waves.Init(root.string(), WaveformLibraryKind());
  EXPECT_EQ(waves.flatList(), (std::vector<Entry>{{"Alpha", "wave"}}));
  // A second Init on a missing root clears the earlier listing rather than keeping it.
  waves.Init((root / "missing").string(), WaveformLibraryKind());
  EXPECT_TRUE(waves.categories().empty());
}

// Items are stepped through in flat-list order across categories, wrapping at both ends. A
// category and name pair that does not match any entry starts from the first item in either
// direction, and an empty library gives no item.
TEST(PresetLibraryNavigation, NextAndPreviousWrapAndStartFromTheFirst) {
  TempDir dir;
  for (const char* f : {"A/1.ztl", "A/2.ztl", "B/3.ztl"}) Touch(dir.path() / f);
  PresetLibrary lib;
  lib.Init(dir.path().string(), TimelineLibraryKind());
  EXPECT_EQ(lib.NextItem("A", "1"), (Entry{"A", "2"}));
  EXPECT_EQ(lib.NextItem("A", "2"), (Entry{"B", "3"}));
  EXPECT_EQ(lib.NextItem("B", "3"), (Entry{"A", "1"}));
  EXPECT_EQ(lib.PreviousItem("A", "1"), (Entry{"B", "3"}));
  EXPECT_EQ(lib.PreviousItem("B", "3"), (Entry{"A", "2"}));
  EXPECT_EQ(lib.NextItem("<untitled>", "<untitled>"), (Entry{"A", "1"}));
  EXPECT_EQ(lib.PreviousItem("B", "1"), (Entry{"A", "1"}));  // the pair must match
  lib.Init((dir.path() / "none").string(), TimelineLibraryKind());
  EXPECT_FALSE(lib.NextItem("A", "1").has_value());
  EXPECT_FALSE(lib.PreviousItem("A", "1").has_value());
}

// Saving adds "(User)" to the name and uses the kind's extension. Saving onto an existing file
// asks once, and the answer decides whether the file is replaced. Reading checks the header of the
// library's kind.
TEST(PresetLibraryFiles, SaveAsksBeforeOverwritingAndReadsBackWithHeaderCheck) {
  TempDir dir;
  const fs::path root = dir.path() / "Patches";
  PresetLibrary lib;
  lib.Init(root.string(), PatchLibraryKind());
  ScopedAnswers answers(MessageBoxAnswer::kNo);

  ParameterFileWriter w;
  ASSERT_TRUE(lib.OpenForWrite("Keys", "Piano", w));
  w.WriteInt(1);
  ASSERT_TRUE(w.Close());
  const fs::path file = root / "Keys/Piano(User).zel";
  const std::string first = Load(file);
  // The explicit length 21 is needed because the literal holds zero bytes, which would otherwise
  // end the string early.
  EXPECT_EQ(first, std::string("ZelvanePatch\r\x00\x00\x80\x3F\x01\x00\x00\x00", 21));
  EXPECT_TRUE(gAsked.empty());

  // "(User)" is not added twice; No keeps the old file untouched.
  EXPECT_FALSE(lib.OpenForWrite("Keys", "Piano(User)", w));
  EXPECT_EQ(gAsked, (std::vector<std::string>{"File Save|File already exists. Overwrite?"}));
  EXPECT_EQ(Load(file), first);

  gAnswer = MessageBoxAnswer::kYes;
  ASSERT_TRUE(lib.OpenForWrite("Keys", "Piano", w));
  w.WriteInt(2);
  ASSERT_TRUE(w.Close());
  // The listing is refreshed before it is compared, so the saved item appears in it.
  lib.Rescan();
  EXPECT_EQ(lib.flatList(), (std::vector<Entry>{{"Keys", "Piano(User)"}}));
  ParameterFileReader r;
  ASSERT_TRUE(lib.OpenForRead("Keys", "Piano(User)", r));
  EXPECT_EQ(r.ReadInt(), 2);
  r.Close();

  // A patch's bytes under a waveform name fail the waveform header check.
  fs::copy_file(file, root / "Keys/Fake.wfm");
  PresetLibrary waves;
  waves.Init(root.string(), WaveformLibraryKind());
  EXPECT_FALSE(waves.OpenForRead("Keys", "Fake", r));
  EXPECT_FALSE(waves.lastError().empty());
  EXPECT_FALSE(lib.OpenForRead("Keys", "Missing", r));

  // Folders deleted from outside come back on the next save.
  fs::remove_all(root);
  ASSERT_TRUE(lib.OpenForWrite("Keys", "ab", w));
  EXPECT_TRUE(w.Close());
  EXPECT_TRUE(fs::is_regular_file(root / "Keys/ab(User).zel"));
}

// None of these operations replaces an existing folder or file. A refused rename leaves both sides
// intact and sets lastError. DeleteItem takes a category index: here 0 is "Keys" and 1 is
// "Strings", so -1 and 2 are out of range.
TEST(PresetLibraryFolders, CategoryAndItemOperationsNeverReplace) {
  TempDir dir;
  const fs::path root = dir.path();
  // The deeper "deep/er/x.zel" is never listed, but deleting "Keys" must remove it too.
  for (const char* f : {"Keys/Piano.zel", "Keys/Organ.zel", "Keys/deep/er/x.zel"}) Touch(root / f);
  PresetLibrary lib;
  lib.Init(root.string(), PatchLibraryKind());

  EXPECT_TRUE(lib.CreateCategory("Pads"));
  EXPECT_FALSE(lib.CreateCategory("Pads"));
  EXPECT_FALSE(lib.RenameCategory("Pads", "Keys"));
  EXPECT_TRUE(fs::is_directory(root / "Pads"));
  EXPECT_TRUE(fs::exists(root / "Keys/Piano.zel"));
  EXPECT_FALSE(lib.lastError().empty());
  EXPECT_TRUE(lib.RenameCategory("Pads", "Strings"));
  EXPECT_FALSE(lib.RenameCategory("Missing", "Other"));
  EXPECT_EQ(CategoryNames(lib), (std::vector<std::string>{"Keys", "Strings"}));

  EXPECT_TRUE(lib.RenameItem("Keys", "Piano", "Grand"));  // no "(User)" added
  EXPECT_TRUE(fs::exists(root / "Keys/Grand.zel"));
  EXPECT_FALSE(lib.RenameItem("Keys", "Grand", "Organ"));
  EXPECT_TRUE(fs::exists(root / "Keys/Grand.zel") && fs::exists(root / "Keys/Organ.zel"));

  EXPECT_TRUE(lib.DeleteItem(0, "Grand"));
  EXPECT_FALSE(lib.DeleteItem(0, "Grand"));
  EXPECT_FALSE(lib.DeleteItem(-1, "Organ"));
  EXPECT_FALSE(lib.DeleteItem(2, "Organ"));
  EXPECT_EQ(lib.flatList(), (std::vector<Entry>{{"Keys", "Organ"}}));

  EXPECT_TRUE(lib.DeleteCategory("Keys"));
  EXPECT_FALSE(fs::exists(root / "Keys"));
  EXPECT_EQ(CategoryNames(lib), (std::vector<std::string>{"Strings"}));
}

// Each bad name is tried on every operation, in both the category and the item slot. Each attempt
// must fail and set lastError, and afterwards the whole temporary tree must be unchanged.
TEST(PresetLibrarySafety, NamesThatLeaveTheLibraryAreRefused) {
  TempDir dir;
  const fs::path root = dir.path() / "lib";
  Touch(root / "Cat/item.zel");
  // A file outside the root, which a traversing name like "../outside" plus "victim" would reach.
  Touch(dir.path() / "outside/victim.zel");
  PresetLibrary lib;
  lib.Init(root.string(), PatchLibraryKind());
  // The reply is Yes, so an overwrite prompt would go through; the empty log at the end shows that
  // no operation got as far as asking.
  ScopedAnswers answers(MessageBoxAnswer::kYes);
  const std::set<std::string> before = Snapshot(dir.path());

  ParameterFileWriter w;
  ParameterFileReader r;
  for (const std::string& bad :
       {std::string(), std::string("."), std::string(".."), std::string("../outside"),
        std::string("a/b"), std::string("/tmp"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(lib.CreateCategory(bad));
    EXPECT_FALSE(lib.RenameCategory("Cat", bad));
    EXPECT_FALSE(lib.RenameCategory(bad, "New"));
    EXPECT_FALSE(lib.DeleteCategory(bad));
    EXPECT_FALSE(lib.RenameItem("Cat", "item", bad));
    EXPECT_FALSE(lib.RenameItem(bad, "victim", "x"));
    EXPECT_FALSE(lib.DeleteItem(0, bad));
    EXPECT_FALSE(lib.OpenForWrite(bad, "victim", w));
    EXPECT_FALSE(lib.OpenForWrite("Cat", bad, w));
    EXPECT_FALSE(lib.OpenForRead(bad, "item", r));
    EXPECT_FALSE(lib.lastError().empty());
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
  EXPECT_TRUE(gAsked.empty());
}

// Category folders hold links to folders, a nested link and a link named as an item, and one
// category is itself a link. Deleting removes the links while everything they point at stays.
TEST(PresetLibrarySafety, DeletingRemovesLinksNotWhatTheyPointAt) {
  TempDir dir;
  const fs::path root = dir.path() / "lib", outside = dir.path() / "outside";
  Touch(outside / "keep.zel");
  Touch(outside / "sub/keep.txt");
  Touch(root / "Cat/real.zel");
  fs::create_directory_symlink(outside, root / "Cat/dirlink");
  fs::create_directories(root / "Cat/nested");
  fs::create_directory_symlink(outside / "sub", root / "Cat/nested/deeplink");
  fs::create_symlink(outside / "keep.zel", root / "Cat/linked.zel");
  fs::create_directory_symlink(outside, root / "Linked");
  PresetLibrary lib;
  lib.Init(root.string(), PatchLibraryKind());
  // A link to a folder is listed as a category.
  ASSERT_EQ(CategoryNames(lib), (std::vector<std::string>{"Cat", "Linked"}));

  // The file link counts as item "linked" in category 0, "Cat".
  EXPECT_TRUE(lib.DeleteItem(0, "linked"));
  EXPECT_FALSE(fs::is_symlink(root / "Cat/linked.zel"));
  EXPECT_TRUE(lib.DeleteCategory("Cat"));
  EXPECT_TRUE(lib.DeleteCategory("Linked"));
  // is_symlink is needed for "Linked" because exists follows the link, and its target still
  // exists.
  EXPECT_FALSE(fs::exists(root / "Cat") || fs::is_symlink(root / "Linked"));
  EXPECT_TRUE(fs::exists(outside / "keep.zel") && fs::exists(outside / "sub/keep.txt"));
  EXPECT_TRUE(lib.categories().empty());
}
