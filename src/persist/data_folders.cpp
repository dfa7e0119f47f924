/*
 * Works out where per-user and shared data live by the XDG base directory convention and builds
 * the table of the program's folders below the per-user root. The table is cached under a mutex.
 * InitDataFolders rebuilds it from the environment.
 */
#include "persist/data_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

constexpr const char* kMakerAndProduct = "/Tarvenn Audio/Zelvane/";
constexpr const char* kSharedFolder = "/zelvane/";
constexpr const char* kDefaultDataDirs = "/usr/local/share:/usr/share";

std::string WithoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  // HOME can be missing in daemons and sandboxes; the account still has one.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it gives no bound, and 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  // Empty when the account lookup fails or gives no absolute folder; callers then have no per-user
  // data folder.
  return {};
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::mutex gTableMutex;
bool gTableFilled = false;
DataFolders gTable;

}  // namespace

std::string GetAppDataFolder() {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory
  // convention asks; it would otherwise depend on the host's working folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return WithoutTrailingSlashes(xdg);
  }
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return WithoutTrailingSlashes(home) + "/.local/share";
}

std::vector<std::string> GetSharedDataFolders() {
  std::vector<std::string> folders;
  const auto add = [&](const std::string& dir) {
    // Relative entries are invalid by the base directory convention.
    if (dir.empty() || dir[0] != '/') return;
    // Each entry gets the shared folder name appended. An entry equal to one already listed is
    // dropped, so the per-user folder appears once even when XDG_DATA_DIRS names it again.
    std::string folder = WithoutTrailingSlashes(dir) + kSharedFolder;
    for (const std::string& f : folders) {
      if (f == folder) return;
    }
    folders.push_back(std::move(folder));
  };
  add(GetAppDataFolder());
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An unset or empty XDG_DATA_DIRS falls back to the two default system folders.
  const std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : kDefaultDataDirs;
  std::size_t start = 0;
  // The <= test lets a trailing colon yield a last, empty entry, which add skips, just as it skips
  // one between two colons.
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    add(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

DataFolders MakeDataFolders(const std::string& appDataFolder, std::vector<std::string> shared) {
  DataFolders f;
  f.shared = std::move(shared);
  f.root = WithoutTrailingSlashes(appDataFolder) + kMakerAndProduct;
  f.data = f.root + "Data/";
  f.images = f.data + "Images/";
  f.midiLearnFile = f.data + "MidiLearnMappings.dat";
  f.patches = f.root + "Patches";
  f.waveforms = f.root + "Waveforms";
  f.timeline = f.root + "Timeline";
  f.manual = f.root + kManualName;
  return f;
}

DataFolders InitDataFolders() {
  DataFolders folders = MakeDataFolders(GetAppDataFolder(), GetSharedDataFolders());
  std::lock_guard lock(gTableMutex);
  gTable = folders;
  gTableFilled = true;
  return folders;
}

DataFolders CurrentDataFolders() {
  {
    std::lock_guard lock(gTableMutex);
    // The lock is released before computing, so concurrent first callers may each build the table,
    // and each stores what it computed.
    if (gTableFilled) return gTable;
  }
  return InitDataFolders();
}

std::vector<std::string> SharedLibraryRoots(const std::string& root) {
  const DataFolders folders = CurrentDataFolders();
  // Only exact matches of the three library roots map to a shared leaf; any other root gets an
  // empty list.
  const char* leaf = root == folders.patches     ? kSharedPatches
                     : root == folders.waveforms ? kSharedWaveforms
                     : root == folders.timeline  ? kSharedTimeline
                                                 : nullptr;
  std::vector<std::string> roots;
  if (leaf == nullptr || root.empty()) return roots;
  for (const std::string& shared : folders.shared) roots.push_back(shared + leaf);
  return roots;
}

std::string ManualPath() {
  const std::string own = MakeDataFolders(GetAppDataFolder()).manual;
  if (IsFile(own)) return own;
  for (const std::string& shared : GetSharedDataFolders()) {
    if (IsFile(shared + kManualName)) return shared + kManualName;
  }
  return own;
}

bool CreateFolderWithParents(const std::string& path) {
  if (path.empty()) return false;
  // Walk down from the outermost level, creating each one that is missing.
  std::size_t end = 0;
  while (end != std::string::npos) {
    // Searching from end + 1 skips a leading slash, so for /a/b the levels are /a and then /a/b,
    // and the root itself is never made.
    end = path.find('/', end + 1);
    const std::string level = path.substr(0, end);
    // Empty levels are skipped, and so are levels that end in a slash because of doubled or
    // trailing slashes.
    if (level.empty() || level.back() == '/' || IsFolder(level)) continue;
    // A level that appears in the meantime makes mkdir fail with EEXIST, which is accepted when
    // that level is a folder.
    if (mkdir(level.c_str(), 0700) != 0 && !(errno == EEXIST && IsFolder(level))) return false;
  }
  return IsFolder(path);
}
