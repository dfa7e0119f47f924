/*
 * Checks the installed factory content end to end. With the user's data home pointed at an empty
 * folder and the shared data folders at the build's share folder, it lists every patch and loads
 * each into a fresh instance. Each patch renders a chord through PlayChord, is screened for
 * non-finite samples, clipping and silence, and is then compared with every other render to catch
 * near-duplicates. A second test builds a user folder and two shared folders on disk, then checks
 * how the library merges them, refuses changes to shared items and picks the manual. Put writes
 * the files on disk, and ReadAll reads back the files the library resolves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/instrument/zelvane.h"
#include "persist/data_folders.h"
#include "persist/preset_library.h"
#include "persist/timeline_preset.h"
#include "support/audio_analysis.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

// One patch's rendered chord and its analysis; the caller fills in name after PlayChord returns,
// for use in failure messages.
struct Render {
  std::string name;
  std::vector<float> left, right;
  std::vector<analysis::Band> bands;
  std::vector<double> envelope;
};

// A six-key chord at velocity 100, held for the whole 1.5 s at 44.1 kHz.
Render PlayChord(Zelvane& z) {
  // 66150 frames is 1.5 s at 44100 Hz; 512-frame blocks leave a last block of 66150 - 129 x 512 =
  // 102 frames, which the min below handles.
  constexpr int kFrames = 66150, kBlock = 512;
  Render r;
  r.left.resize(kFrames);
  r.right.resize(kFrames);
  // All six notes start before the first block, so every voice sounds for the whole render.
  for (int key : {48, 55, 60, 64, 67, 72}) z.NoteOn(0, key, 100, 0);
  for (int done = 0; done < kFrames; done += kBlock) {
    const int n = std::min(kBlock, kFrames - done);
    // Each block writes straight into its slice of the two result vectors, so nothing is copied
    // after Process.
    float* out[2] = {r.left.data() + done, r.right.data() + done};
    z.Process(out, n);
  }
  std::vector<float> mid(kFrames);
  // Both analyses run on the average of the two channels, so two patches that differ only in
  // stereo placement can still compare as near-duplicates.
  for (int i = 0; i < kFrames; ++i) mid[i] = 0.5f * (r.left[i] + r.right[i]);
  r.bands = analysis::ThirdOctaveBands(mid, 44100.0);
  r.envelope = analysis::LevelEnvelope(mid, 44100.0);
  return r;
}

// Reads a whole file as text, to compare what the library resolves with what Put wrote.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Creates any missing parent folders first, then writes text, replacing any file already there.
void Put(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

}  // namespace

// Every factory patch loads through the patch library from the shared folder
// and plays a clean, audible chord unlike every other; the waveforms and
// timeline presets all read back.
TEST(FactoryLibrary, EveryPatchSoundsCleanAndDistinctAndEveryItemReads) {
  // An empty temporary data home keeps any user patches out of the listing, so only shared items
  // are seen.
  TempDir home;
  ScopedEnv dataHome("XDG_DATA_HOME", home.path().string());
  ScopedEnv dataDirs("XDG_DATA_DIRS", std::string(ZELVANE_SHARE_DIR));

  // This instance only lists the libraries and loads waveforms; each patch later gets an instance
  // of its own.
  Zelvane lister(InstanceOptions{""});
  PresetLibrary& patches = lister.patchLibrary();
  patches.Rescan();
  // The count is a floor, not an exact size, so added patches need no change here.
  ASSERT_GE(patches.flatList().size(), 48u) << "in " << ZELVANE_SHARE_DIR;
  std::set<std::string> categories;
  for (const auto& c : patches.categories()) categories.insert(c.name);
  EXPECT_EQ(categories, (std::set<std::string>{"Basses", "Effects and Textures", "Keys", "Leads", "Pads",
                                               "Sequences and Motion"}));

  std::vector<Render> renders;
  for (const PresetLibrary::Entry& e : patches.flatList()) {
    const std::string name = e.category + "/" + e.item;
    EXPECT_TRUE(patches.IsShared(e.category, e.item)) << name;
    // A fresh instance per patch means no voice, tail or parameter carries over from the previous
    // render.
    Zelvane z(InstanceOptions{""});
    ASSERT_TRUE(z.LoadPatch(e.category, e.item)) << name;
    EXPECT_EQ(z.patchName(), e.item);
    Render r = PlayChord(z);
    r.name = name;
    for (const auto* channel : {&r.left, &r.right}) {
      EXPECT_FALSE(analysis::HasNonFinite(*channel)) << name;
      // The peak of each channel must stay strictly below full scale 1.0.
      EXPECT_LT(analysis::Peak(*channel), 1.0f) << name << " clips";
    }
    // The two channels' RMS values are summed, and 1e-3 is the floor below which the patch counts
    // as silent.
    EXPECT_GT(analysis::Rms(r.left) + analysis::Rms(r.right), 1e-3) << name << " is silent";
    renders.push_back(std::move(r));
  }
  // Near-duplicates: every audible third-octave band and every audible
  // 10 ms frame within 2 dB of the other's.
  for (std::size_t a = 0; a < renders.size(); ++a) {
    // Each unordered pair once: 48 patches give 48 x 47 / 2 = 1128 comparisons.
    for (std::size_t b = a + 1; b < renders.size(); ++b) {
      // -80 dB and -60 dB are the floors below which a band or a 10 ms frame is left out of the
      // comparison.
      const auto bands = analysis::CompareBands(renders[a].bands, renders[b].bands, -80.0);
      const auto levels = analysis::CompareLevels(renders[a].envelope, renders[b].envelope, -60.0);
      // A pair fails only when both spectrum and envelope agree within 2 dB; a larger difference
      // in either one clears it.
      EXPECT_FALSE(bands.largestDb < 2.0 && levels.largestDb < 2.0)
          << renders[a].name << " and " << renders[b].name << " are near-duplicates";
    }
  }

  PresetLibrary& waves = lister.waveformLibrary();
  waves.Rescan();
  EXPECT_GE(waves.flatList().size(), 32u);
  for (const PresetLibrary::Entry& e : waves.flatList()) {
    EXPECT_EQ(lister.LoadWaveform(e.category, e.item, 0), WaveformLoad::kLoaded) << e.category << "/" << e.item;
  }
  PresetLibrary& timelines = lister.timelineLibrary();
  timelines.Rescan();
  EXPECT_GE(timelines.flatList().size(), 12u);
  for (const PresetLibrary::Entry& e : timelines.flatList()) {
    ParameterFileReader reader;
    // ASSERT stops the test at the first timeline that cannot be opened, because the reader would
    // then hold nothing to parse.
    ASSERT_TRUE(timelines.OpenForRead(e.category, e.item, reader)) << e.item;
    const TimelineItemFlags flags = ReadTimelineItemFlags(reader);
    // Each timeline item must set at least one of its flags; a set that is all false fails.
    EXPECT_TRUE(std::find(flags.begin(), flags.end(), true) != flags.end()) << e.item;
  }
}

// The user's files and the shared folders' meet in one listing, the user's
// winning a name clash and the first shared folder another's; nothing done
// through the library ever changes a shared folder; the manual is the
// user's when there is one.
TEST(SharedDataFolders, ListBesideTheUsersAndStayUntouched) {
  TempDir dir;
  const std::filesystem::path user = dir.path() / "home", first = dir.path() / "first",
                              second = dir.path() / "second";
  ScopedEnv dataHome("XDG_DATA_HOME", user.string());
  // The relative first entry must be dropped, and the trailing slash on the last must not double
  // the separator, as the expected list below shows.
  ScopedEnv dataDirs("XDG_DATA_DIRS", "relative/ignored:" + first.string() + ":" + second.string() + "/");
  // The user's patches sit under a different subfolder of the data home than the shared
  // zelvane/Patches folders.
  const std::filesystem::path own = user / "Tarvenn Audio/Zelvane/Patches", shared = first / "zelvane/Patches";
  // Clash exists for the user and in the first shared folder, and Factory in both shared folders
  // with different text, so file contents show which copy won.
  Put(own / "Pads/Clash.zel", "user");
  Put(own / "Mine/Own.zel", "user");
  Put(shared / "Pads/Clash.zel", "factory");
  Put(shared / "Pads/Factory.zel", "factory");
  Put(second / "zelvane/Patches/Pads/Factory.zel", "second");
  Put(second / "zelvane/Patches/Keys/Piano.zel", "second");

  const DataFolders folders = InitDataFolders();
  // The user's data home comes first, then the XDG_DATA_DIRS entries in their order, each with
  // zelvane/ appended.
  EXPECT_EQ(folders.shared, (std::vector<std::string>{user.string() + "/zelvane/", first.string() + "/zelvane/",
                                                      second.string() + "/zelvane/"}));
  PresetLibrary library;
  library.Init(folders.patches, PatchLibraryKind());
  using Entry = PresetLibrary::Entry;
  // Sorted by category, then by item, with each name listed once although Clash and Factory each
  // have two files.
  EXPECT_EQ(library.flatList(), (std::vector<Entry>{{"Keys", "Piano"}, {"Mine", "Own"}, {"Pads", "Clash"},
                                                    {"Pads", "Factory"}}));
  const auto contents = [&](const std::string& category, const std::string& name) {
    return ReadAll(library.ReadPath(category, name));
  };
  EXPECT_EQ(contents("Pads", "Clash"), "user");
  EXPECT_EQ(contents("Pads", "Factory"), "factory");
  // Clash has a user copy, so it is not shared even though a shared copy exists.
  EXPECT_FALSE(library.IsShared("Pads", "Clash"));
  EXPECT_TRUE(library.IsShared("Keys", "Piano"));

  // Every change aimed at shared content fails with a reason and leaves the disk alone.
  const auto snapshot = [&] {
    std::vector<std::string> files;
    // Path and contents of every file under the whole temporary tree, user and shared alike;
    // folders record empty contents, so an added or removed folder shows too.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
      files.push_back(e.path().string() + "=" + (e.is_regular_file() ? ReadAll(e.path()) : ""));
    }
    // Sorted so the comparison does not depend on directory iteration order.
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto before = snapshot();
  const int pads = 2;  // Keys, Mine, Pads
  EXPECT_FALSE(library.DeleteItem(pads, "Factory"));
  EXPECT_NE(library.lastError().find("read-only"), std::string::npos) << library.lastError();
  EXPECT_FALSE(library.RenameItem("Pads", "Factory", "Renamed"));
  EXPECT_NE(library.lastError().find("read-only"), std::string::npos) << library.lastError();
  // Renaming an item to its own name fails, even for the user's own item.
  EXPECT_FALSE(library.RenameItem("Mine", "Own", "Own"));
  // Pads holds the shared Factory as well as user items, and Keys holds only shared items, so
  // neither can be deleted.
  EXPECT_FALSE(library.DeleteCategory("Pads"));
  EXPECT_FALSE(library.DeleteCategory("Keys"));
  EXPECT_FALSE(library.RenameCategory("Keys", "Pianos"));
  // Mine is the user's, but a Keys category already exists, so this rename is refused.
  EXPECT_FALSE(library.RenameCategory("Mine", "Keys"));
  EXPECT_FALSE(library.CreateCategory("Keys"));
  EXPECT_EQ(snapshot(), before);
  // The failed calls also leave the in-memory listing at its four items.
  EXPECT_EQ(library.flatList().size(), 4u);

  // Deleting the user's copy uncovers the factory one; saving goes to the user's folder.
  EXPECT_TRUE(library.DeleteItem(pads, "Clash"));
  // With the user's Clash gone, the first shared folder's copy shows through under the same name.
  EXPECT_EQ(contents("Pads", "Clash"), "factory");
  ParameterFileWriter writer;
  ASSERT_TRUE(library.OpenForWrite("Keys", "Piano", writer));
  ASSERT_TRUE(writer.Close());
  // Writing a shared item lands in the user's folder with (User) added to the name, and the shared
  // file stays as it was, as the next line checks.
  EXPECT_TRUE(std::filesystem::exists(own / "Keys/Piano(User).zel"));
  EXPECT_EQ(ReadAll(second / "zelvane/Patches/Keys/Piano.zel"), "second");

  // The manual: the first shared folder's, until the user has one.
  EXPECT_EQ(ManualPath(), folders.manual);
  // Until now no manual file existed anywhere and ManualPath gave folders.manual; now only the
  // second shared folder holds one.
  Put(second / "zelvane/Zelvane 1.0 User Manual.pdf", "second");
  EXPECT_EQ(ManualPath(), second.string() + "/zelvane/Zelvane 1.0 User Manual.pdf");
  // Once a file exists at folders.manual, it takes precedence over the shared one.
  Put(folders.manual, "user");
  EXPECT_EQ(ManualPath(), folders.manual);
}
