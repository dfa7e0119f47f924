/*
 * Keeps a library of category folders holding items with the kind's extension, spread over the
 * user's own root and read-only shared roots. Rescan merges every root into sorted categories and
 * a flat list that NextItem and PreviousItem walk. Paths resolve to the user's own file first and
 * fall back to a shared one. Every changing operation checks its names with CheckNames, refuses
 * anything that would touch or merge with shared content, and reports through Done, which rescans
 * and sets lastError_. Fail only sets lastError_, for calls that changed nothing on disk.
 */
#include "persist/preset_library.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "persist/data_folders.h"
#include "core/message_box.h"

// The first field is the extension Rescan matches and ItemPath appends; the second is the word
// OpenForRead's error message uses.
LibraryKind WaveformLibraryKind() {
  return {"wfm", "Waveform", 1.0f, 1.0f, 1.0f};
}
LibraryKind PatchLibraryKind() {
  return {"zel", "ZelvanePatch", 1.0f, 1.0f, 1.0f};
}
LibraryKind TimelineLibraryKind() {
  return {"ztl", "Timeline", 1.0f, 1.0f, 1.0f};
}

namespace {

// Lets DirPtr close the stream on every return path, early returns included.
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

// Deeper trees than this are not something a user made by hand; refusing
// them keeps the recursion bounded.
constexpr int kMaxFolderDepth = 64;

// Reads errno as it is at the call, so each message builds it right after the failing call, before
// Done's Rescan can change errno.
std::string ErrnoText() {
  return std::error_code(errno, std::generic_category()).message();
}

// Wraps a name in single quotes and shows NUL bytes as \0, so a name refused for holding one is
// still readable: "a\0b" shows as 'a\0b'.
std::string Quoted(const std::string& name) {
  std::string shown;
  for (char c : name) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  return "'" + shown + "'";
}

// Case-blind (ASCII) order, so "bass" sits next to "Bass"; exact bytes break ties.
bool NameLess(const std::string& a, const std::string& b) {
  // Folds only A to Z; bytes outside ASCII letters compare as they are.
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = fold(static_cast<unsigned char>(a[i]));
    const int y = fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  // A shorter name that is a prefix comes first ("Bass" before "Bassoon"); equal folded names fall
  // back to bytes, so "Bass" sorts before "bass".
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Names of the folders (wantFolders) or regular files in folder; links are
// judged by what they point at, dangling ones are left out.
std::vector<std::string> ListFolder(const std::string& folder, bool wantFolders) {
  std::vector<std::string> names;
  // A missing or unreadable folder gives an empty list, which is how a missing shared root lists
  // nothing.
  DirPtr dir(opendir(folder.c_str()));
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Flag 0 follows links; a dangling link or an entry removed since readdir fails here and is
    // skipped.
    if (fstatat(dirfd(dir.get()), entry->d_name, &st, 0) != 0) continue;
    if (wantFolders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) names.push_back(name);
  }
  return names;
}

// Removes the folder name inside parentFd with everything in it. Links met
// on the way are removed themselves, never entered: opening with O_NOFOLLOW
// also covers a folder swapped for a link between the check and the open.
bool RemoveTreeAt(int parentFd, const char* name, int depth) {
  // Refuses past kMaxFolderDepth before opening anything, so nothing of a too-deep subtree is
  // removed.
  if (depth > kMaxFolderDepth) return false;
  const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // On success the stream owns fd and DirPtr closes it; only when fdopendir fails must fd be
  // closed by hand.
  DirPtr dir(fdopendir(fd));
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  // Read everything first: removing entries while reading leaves it open
  // whether later ones are still returned.
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view n = entry->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  bool ok = true;
  const int here = dirfd(dir.get());
  for (const std::string& n : names) {
    struct stat st {};
    // An entry that vanished since the listing counts as removed; any other stat failure marks the
    // result failed but removal of the rest goes on.
    if (fstatat(here, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = ok && errno == ENOENT;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // The recursive call comes first in the expression so it still runs after an earlier
      // failure.
      ok = RemoveTreeAt(here, n.c_str(), depth + 1) && ok;
    } else if (unlinkat(here, n.c_str(), 0) != 0 && errno != ENOENT) {
      ok = false;
    }
  }
  // The folder's own stream is closed before the folder is removed; the result is true only when
  // the folder is gone and every entry went.
  dir.reset();
  return unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

// Plain rename(2) silently replaces an existing file or empty folder; a
// library rename must fail instead.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  // With RENAME_NOREPLACE the call fails with EEXIST when the target exists.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL or ENOSYS mean the flag is not supported; any other errno is a real failure and is left
  // for ErrnoText.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A filesystem without the flag: check first and accept the small race.
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) {
    // Set so the caller's ErrnoText message says the name already exists.
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// lstat: a dangling link still counts as existing.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

// The two-character string_view is needed because a plain "\0" literal would be an empty view and
// match nothing.
bool PresetLibrary::IsValidName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

void PresetLibrary::Init(std::string root, LibraryKind kind) {
  Configure(std::move(root), std::move(kind));
  Rescan();
}

void PresetLibrary::Configure(std::string root, LibraryKind kind) {
  // Shared roots come from the process-wide table; a root that is none of its library roots gets
  // none.
  std::vector<std::string> shared = SharedLibraryRoots(root);
  Configure(std::move(root), std::move(kind), std::move(shared));
}

void PresetLibrary::Configure(std::string root, LibraryKind kind,
                              std::vector<std::string> sharedRoots) {
  root_ = std::move(root);
  kind_ = std::move(kind);
  sharedRoots_ = std::move(sharedRoots);
}

void PresetLibrary::Rescan() {
  categories_.clear();
  flat_.clear();
  // Without a root both lists stay empty.
  if (root_.empty()) return;

  // The own root first, so that its names are the ones kept.
  std::vector<std::string> roots{root_};
  roots.insert(roots.end(), sharedRoots_.begin(), sharedRoots_.end());
  std::vector<std::string> folders;
  for (const std::string& root : roots) {
    for (std::string& folder : ListFolder(root, true)) {
      // A category present in several roots is listed once.
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(std::move(folder));
      }
    }
  }
  // Directory order is arbitrary here; the lists are meant to read alphabetically.
  std::sort(folders.begin(), folders.end(), NameLess);
  for (std::string& folder : folders) {
    Category category{std::move(folder), {}};
    for (const std::string& root : roots) {
      // Roots may or may not end with "/"; the separator is added only when missing.
      const std::string path = root + (root.ends_with('/') ? "" : "/") + category.name;
      for (const std::string& file : ListFolder(path, false)) {
        // The last dot splits name and extension, and the match is exact and case-sensitive:
        // "a.b.zel" gives "a.b", while "x.ZEL" or a name without a dot is skipped.
        const std::size_t dot = file.rfind('.');
        if (dot == std::string::npos ||
            file.compare(dot + 1, std::string::npos, kind_.extension) != 0) {
          continue;
        }
        std::string item = file.substr(0, dot);
        // ".zel" or "...zel" would give names no operation accepts.
        if (!IsValidName(item) ||
            std::find(category.items.begin(), category.items.end(), item) != category.items.end()) {
          continue;
        }
        category.items.push_back(std::move(item));
      }
    }
    std::sort(category.items.begin(), category.items.end(), NameLess);
    categories_.push_back(std::move(category));
  }
  // Built after every category is sorted, so the flat list runs category by category, items in
  // order within each.
  for (const Category& c : categories_) {
    for (const std::string& item : c.items) flat_.push_back({c.name, item});
  }
}

bool PresetLibrary::OpenForRead(const std::string& category, const std::string& name,
                                ParameterFileReader& reader) {
  // The kind is set before the name check, so even a refused reader carries it.
  reader.kind = kind_;
  if (!CheckNames({&category, &name})) return false;
  const std::string path = ReadPath(category, name);
  // ReadPath gives the user's own file when it exists, otherwise the factory copy.
  if (!reader.Open(path)) {
    return Fail(Quoted(path) + " could not be opened or is not a " + kind_.typeWord + " file.");
  }
  lastError_.clear();
  return true;
}

bool PresetLibrary::OpenForWrite(const std::string& category, const std::string& name,
                                 ParameterFileWriter& writer) {
  writer.kind = kind_;
  // Reset on every call so declined() tells only about this save; the patch commands read it to
  // treat a kept file as cancelled.
  declined_ = false;
  if (!CheckNames({&category, &name})) return false;
  std::string fileName = name;
  // Saved file names always end in kUserSuffix; a name that already does is kept, so saving twice
  // does not add it twice.
  if (!fileName.ends_with(kUserSuffix)) fileName += kUserSuffix;
  const std::string path = ItemPath(category, fileName);

  // The question is asked only when something of that name exists; No keeps it and marks the call
  // declined.
  if (Exists(path) && ShowMessageBox("File already exists. Overwrite?", "File Save",
                                     MessageBoxButtons::kYesNo) != MessageBoxAnswer::kYes) {
    declined_ = true;
    return Fail(Quoted(path) + " already exists and was kept.");
  }
  // The category, and even the root, may be missing: a fresh installation,
  // or a folder deleted from outside since the last scan.
  if (!writer.Open(path) &&
      !(CreateFolderWithParents(CategoryPath(category)) && writer.Open(path))) {
    return Fail(writer.error() + ".");
  }
  try {
    writer.WriteHeader();
  } catch (const StreamError& e) {
    // A failed header abandons the writer and reports the path with the stream's reason.
    writer.Abandon();
    return Fail(Quoted(path) + ": " + e.what() + ".");
  }
  lastError_.clear();
  return true;
}

bool PresetLibrary::CreateCategory(const std::string& name) {
  if (!CheckNames({&name})) return false;
  const std::string path = CategoryPath(name);
  // A name already used by a shared category is refused, since Rescan would merge both into one
  // category.
  if (Exists(path) || SharedCategoryRoot(name) != nullptr)
    return Done(false, "A category or file named " + Quoted(name) + " already exists.");
  const bool ok = CreateFolderWithParents(path);
  // The message is built even on success; Done drops it when ok.
  return Done(ok, "The folder " + Quoted(path) + " could not be created: " + ErrnoText() + ".");
}

bool PresetLibrary::RenameCategory(const std::string& oldName, const std::string& newName) {
  if (!CheckNames({&oldName, &newName})) return false;
  // A category with factory content cannot be renamed: its shared part would stay listed under the
  // old name.
  if (const std::string* shared = SharedCategoryRoot(oldName)) {
    return Done(false, "The category " + Quoted(oldName) + " holds factory items in the read-only folder " +
                           Quoted(*shared) + " and cannot be renamed.");
  }
  // Renaming onto a factory category's name would merge the two in the listing.
  if (SharedCategoryRoot(newName) != nullptr) {
    return Done(false, "The category could not be renamed to " + Quoted(newName) +
                           ": a factory category has that name.");
  }
  const std::string from = CategoryPath(oldName);
  struct stat st {};
  // stat follows links, so a link to a folder counts as a category here.
  if (stat(from.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return Done(false, "There is no category named " + Quoted(oldName) + ".");
  }
  // Fails rather than replaces when newName already exists.
  const bool ok = RenameWithoutReplacing(from, CategoryPath(newName));
  return Done(ok,
              "The category could not be renamed to " + Quoted(newName) + ": " + ErrnoText() + ".");
}

bool PresetLibrary::DeleteCategory(const std::string& name) {
  if (!CheckNames({&name})) return false;
  // Its own files alone would go and the category would still be listed:
  // refuse before touching anything.
  if (const std::string* shared = SharedCategoryRoot(name)) {
    return Done(false, "The category " + Quoted(name) + " holds factory items in the read-only folder " +
                           Quoted(*shared) + " and cannot be deleted.");
  }
  // Every later step works relative to this descriptor, so it acts on the folder opened here.
  const int rootFd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) {
    // A missing root holds no category, so that case is reported as deleted.
    const bool gone = errno == ENOENT;  // no root, no category
    return Done(gone, "The library folder could not be opened: " + ErrnoText() + ".");
  }
  std::string whyNot;
  struct stat st {};
  // AT_SYMLINK_NOFOLLOW lets a linked category be seen as a link rather than as its target.
  if (fstatat(rootFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) {
      // A linked category: the link goes, what it points at stays.
      if (unlinkat(rootFd, name.c_str(), 0) != 0) whyNot = ErrnoText();
    } else if (S_ISDIR(st.st_mode)) {
      if (!RemoveTreeAt(rootFd, name.c_str(), 0)) whyNot = "not everything in it could be removed";
    } else {
      whyNot = "it is not a folder";
    }
  } else if (errno != ENOENT) {
    whyNot = ErrnoText();
  }
  // Success is judged by whether the entry is gone afterwards: one already missing counts as
  // deleted, with an empty whyNot.
  const bool gone = fstatat(rootFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
  close(rootFd);
  return Done(gone, "The category " + Quoted(name) + " could not be deleted: " + whyNot + ".");
}

bool PresetLibrary::RenameItem(const std::string& category, const std::string& oldName,
                               const std::string& newName) {
  if (!CheckNames({&category, &oldName, &newName})) return false;
  const std::string from = ItemPath(category, oldName);
  struct stat st {};
  // An own item is anything of that path that exists and is not a folder, a link included.
  const bool own = lstat(from.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  // The factory lookup happens only without an own file, because an own file shadows the factory
  // item and may be renamed.
  if (const std::string* shared = own ? nullptr : SharedItemRoot(category, oldName)) {
    return Done(false, Quoted(oldName) + " is a factory item in the read-only folder " + Quoted(*shared) +
                           " and cannot be renamed.");
  }
  // A new name matching a factory item would shadow it, so it is refused.
  if (SharedItemRoot(category, newName) != nullptr) {
    return Done(false, "The item could not be renamed to " + Quoted(newName) +
                           ": a factory item in " + Quoted(category) + " has that name.");
  }
  if (!own) {
    return Done(false, "There is no item " + Quoted(oldName) + " in " + Quoted(category) + ".");
  }
  const bool ok = RenameWithoutReplacing(from, ItemPath(category, newName));
  return Done(ok, "The item could not be renamed to " + Quoted(newName) + ": " + ErrnoText() + ".");
}

bool PresetLibrary::DeleteItem(int categoryIndex, const std::string& name) {
  // The index refers to categories_ from the latest Rescan, so the caller's selection must come
  // from the same listing.
  if (categoryIndex < 0 || static_cast<std::size_t>(categoryIndex) >= categories_.size()) {
    return Fail("No category is selected.");
  }
  const std::string& category = categories_[static_cast<std::size_t>(categoryIndex)].name;
  if (!CheckNames({&category, &name})) return false;
  const std::string path = ItemPath(category, name);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    // The factory message is given only when no own file exists; an own file is deleted even if a
    // factory one shares its name.
    if (const std::string* shared = SharedItemRoot(category, name)) {
      return Done(false, Quoted(name) + " is a factory item in the read-only folder " + Quoted(*shared) +
                             " and cannot be deleted.");
    }
  }
  // unlink removes a linked item's link, never the file it points at.
  const bool ok =
      lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(path.c_str()) == 0;
  return Done(ok, Quoted(path) + " could not be deleted.");
}

std::optional<PresetLibrary::Entry> PresetLibrary::NextItem(const std::string& category,
                                                            const std::string& name) const {
  if (flat_.empty()) return std::nullopt;
  const int at = FindEntry(category, name);
  // An entry not in the list starts over at the first item.
  if (at < 0) return flat_.front();
  // Wraps around: with three entries, next of index 2 is (2 + 1) % 3 = 0.
  return flat_[(static_cast<std::size_t>(at) + 1) % flat_.size()];
}

std::optional<PresetLibrary::Entry> PresetLibrary::PreviousItem(const std::string& category,
                                                                const std::string& name) const {
  if (flat_.empty()) return std::nullopt;
  const int at = FindEntry(category, name);
  if (at < 0) return flat_.front();
  // Adding size before subtracting avoids unsigned underflow: previous of index 0 with three
  // entries is (0 + 3 - 1) % 3 = 2.
  return flat_[(static_cast<std::size_t>(at) + flat_.size() - 1) % flat_.size()];
}

std::string PresetLibrary::ItemPath(const std::string& category, const std::string& name) const {
  // Empty when there is no root or a name is invalid, which stops any join from leaving the root.
  if (root_.empty() || !IsValidName(category) || !IsValidName(name)) return {};
  return CategoryPath(category) + "/" + name + "." + kind_.extension;
}

std::string PresetLibrary::ReadPath(const std::string& category, const std::string& name) const {
  const std::string own = ItemPath(category, name);
  // An empty path passes through; an existing own file always wins.
  if (own.empty() || Exists(own)) return own;
  const std::string* shared = SharedItemRoot(category, name);
  // With no factory copy either, the own path is returned so the failed open names the user's
  // path.
  if (shared == nullptr) return own;
  return *shared + (shared->ends_with('/') ? "" : "/") + category + "/" + name + "." + kind_.extension;
}

bool PresetLibrary::IsShared(const std::string& category, const std::string& name) const {
  const std::string own = ItemPath(category, name);
  // True only when the user has no file of that name and a shared root has one.
  return !own.empty() && !Exists(own) && SharedItemRoot(category, name) != nullptr;
}

const std::string* PresetLibrary::SharedCategoryRoot(const std::string& category) const {
  if (!IsValidName(category)) return nullptr;
  // The first shared root holding the folder wins; the pointer refers into sharedRoots_ and stays
  // valid until Configure replaces it.
  for (const std::string& root : sharedRoots_) {
    struct stat st {};
    const std::string path = root + (root.ends_with('/') ? "" : "/") + category;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return &root;
  }
  return nullptr;
}

const std::string* PresetLibrary::SharedItemRoot(const std::string& category,
                                                 const std::string& name) const {
  if (!IsValidName(category) || !IsValidName(name)) return nullptr;
  for (const std::string& root : sharedRoots_) {
    struct stat st {};
    const std::string path =
        root + (root.ends_with('/') ? "" : "/") + category + "/" + name + "." + kind_.extension;
    // stat follows links, and only a regular file counts as a factory item.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return &root;
  }
  return nullptr;
}

std::string PresetLibrary::CategoryPath(const std::string& category) const {
  // No name check here; callers pass names CheckNames or IsValidName accepted.
  return root_ + (root_.ends_with('/') ? "" : "/") + category;
}

bool PresetLibrary::CheckNames(std::initializer_list<const std::string*> names) {
  if (root_.empty()) return Fail("The library has no folder.");
  for (const std::string* name : names) {
    // Stops at the first invalid name and records why in lastError_.
    if (!IsValidName(*name)) {
      return Fail("The name " + Quoted(*name) +
                  " cannot be used: a name must not be empty, \".\" or \"..\", or contain \"/\".");
    }
  }
  return true;
}

bool PresetLibrary::Fail(std::string why) {
  // Records the reason without a rescan, for calls that changed nothing on disk.
  lastError_ = std::move(why);
  return false;
}

bool PresetLibrary::Done(bool ok, std::string whyNot) {
  // Rescans even on failure, since a partly done deletion or rename may still have changed the
  // folders.
  Rescan();
  if (ok) {
    lastError_.clear();
  } else {
    lastError_ = std::move(whyNot);
  }
  return ok;
}

int PresetLibrary::FindEntry(const std::string& category, const std::string& name) const {
  // Linear search of the flat list; -1 when the pair is not listed.
  for (std::size_t i = 0; i < flat_.size(); ++i) {
    if (flat_[i].item == name && flat_[i].category == category) return static_cast<int>(i);
  }
  return -1;
}
