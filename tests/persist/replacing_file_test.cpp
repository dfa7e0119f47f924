// Replacing a file: the old one stays whole until the new one is complete,
// and nothing is left behind whichever way the writing ends.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "persist/replacing_file.h"
#include "support/temp_dir.h"

namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int FilesIn(const std::filesystem::path& folder) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(ReplacingFile, TheTargetChangesOnlyOnCommitAndNothingIsLeftBehind) {
  TempDir dir;
  const std::filesystem::path target = dir.path() / "song.wav";
  std::ofstream(target) << "old";
  chmod(target.c_str(), 0640);

  {  // Abandoned by going out of scope half written.
    ReplacingFile f;
    ASSERT_TRUE(f.Open(target.string())) << f.error();
    std::fputs("half", f.stream());
    EXPECT_EQ(Read(target), "old");
  }
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(FilesIn(dir.path()), 1);

  ReplacingFile f;
  ASSERT_TRUE(f.Open(target.string()));
  std::fputs("new", f.stream());
  ASSERT_TRUE(f.Commit()) << f.error();
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(FilesIn(dir.path()), 1);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions are kept";

  // A link keeps leading to the file, which is what gets replaced.
  const std::filesystem::path link = dir.path() / "link.wav";
  std::filesystem::create_symlink(target, link);
  ReplacingFile through;
  ASSERT_TRUE(through.Open(link.string())) << through.error();
  std::fputs("linked", through.stream());
  ASSERT_TRUE(through.Commit()) << through.error();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Read(target), "linked");
  std::filesystem::remove(link);

  // A folder, or a folder that cannot be written, is said so with the path.
  ReplacingFile folder;
  EXPECT_FALSE(folder.Open(dir.path().string()));
  EXPECT_NE(folder.error().find("is a folder"), std::string::npos) << folder.error();
  ReplacingFile missing;
  EXPECT_FALSE(missing.Open((dir.path() / "no/such/file").string()));
  EXPECT_NE(missing.error().find("no/such/file"), std::string::npos) << missing.error();
}

TEST(ReplacingFile, AWriteBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
  TempDir dir;
  const std::filesystem::path target = dir.path() / "out.bin";
  std::ofstream(target) << "precious";
  // In a child: the limit and its signal belong to that process alone.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    ReplacingFile f;
    if (!f.Open(target.string())) _exit(2);
    const std::string block(1024, 'x');
    for (int i = 0; i < 16; ++i) std::fwrite(block.data(), 1, block.size(), f.stream());
    _exit(f.Commit() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the commit reports the failure";
  EXPECT_EQ(Read(target), "precious");
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

}  // namespace
