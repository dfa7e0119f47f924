// Where the user's data lives: one tree under the per-user data directory
// holding the skin images, the MIDI learn mappings, the three libraries and
// the manual; and the shared, read-only data folders ("<dir>/zelvane/")
// whose factory content the libraries list beside the user's. Paths use "/"
// only; folders end with "/", library roots don't. Nothing here creates a
// folder except CreateFolderWithParents, which the libraries call when they
// save, and nothing ever writes into a shared folder.
// Thread: any; the process-wide table is guarded.
#pragma once

#include <string>
#include <vector>

struct DataFolders {
  std::string root;           // "<A>/Tarvenn Audio/Zelvane/"
  std::string images;         // root + "Data/Images/"
  std::string data;           // root + "Data/"
  std::string midiLearnFile;  // data + "MidiLearnMappings.dat"
  std::string patches;        // root + "Patches"
  std::string waveforms;      // root + "Waveforms"
  std::string timeline;       // root + "Timeline"
  std::string manual;         // root + "Zelvane 1.0 User Manual.pdf"
  // The shared data folders in search order, each "<dir>/zelvane/"; a
  // missing one simply lists nothing.
  std::vector<std::string> shared;
};

// The shared folders' subfolders holding the libraries' items.
inline constexpr const char* kSharedPatches = "Patches";
inline constexpr const char* kSharedWaveforms = "Waveforms";
inline constexpr const char* kSharedTimeline = "Timeline";
inline constexpr const char* kManualName = "Zelvane 1.0 User Manual.pdf";

// The per-user data directory without a trailing "/": $XDG_DATA_HOME when it
// is an absolute path, else $HOME/.local/share (the password database's home
// when HOME is unset). Empty when no home can be found; the tree then starts
// at "/Tarvenn Audio/".
std::string GetAppDataFolder();

// The shared data folders: "<dir>/zelvane/" for the per-user data
// directory first (where the per-user install puts the factory content),
// then for each absolute entry of $XDG_DATA_DIRS (default
// "/usr/local/share:/usr/share"), each folder once.
std::vector<std::string> GetSharedDataFolders();

// The tree below a given data directory, with the given shared folders.
DataFolders MakeDataFolders(const std::string& appDataFolder,
                            std::vector<std::string> shared = {});

// The shared library roots that go with a user library root: when root is
// the patch, waveform or timeline root of the process-wide table, that
// subfolder of each shared folder; otherwise none (a library made on a
// folder of its own lists only that folder).
std::vector<std::string> SharedLibraryRoots(const std::string& root);

// Computes the tree from GetAppDataFolder and stores it in the process-wide
// table, which every instance fills with the same values when it is made.
DataFolders InitDataFolders();
// The table's contents; computed on first use if no instance has filled it.
DataFolders CurrentDataFolders();

// The manual's path, from the environment as it is now (asked afresh on
// every use, so a changed environment is honoured without a restart): the
// user's own copy when it exists, else the first shared folder's that
// exists, else the user's path (which the caller reports as missing).
std::string ManualPath();

// Creates path and every missing parent, outermost first, private to the
// user (0700). True when path is a folder afterwards (an existing one too).
bool CreateFolderWithParents(const std::string& path);
