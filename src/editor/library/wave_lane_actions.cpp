/*
 * Carries out the wave dialogs' actions on one lane of the selected voice. Import, Save and
 * SetStandard take the instrument's edit mutex themselves, while Load leaves locking to the
 * instrument. Each action releases the lock before it shows any error box, so a modal message
 * never waits while the mutex is held.
 */
#include "editor/library/wave_lane_actions.h"

#include <mutex>

#include "engine/instrument/zelvane.h"
#include "persist/preset_library.h"
#include "persist/wav_import.h"
#include "persist/waveform_file.h"
#include "core/message_box.h"

namespace wave_lane {

WaveSet& SelectedWaves(Zelvane& z) { return z.voiceSettings(z.selectedVoice()).waveSet(); }

bool Load(Zelvane& z, int lane, const std::string& category, const std::string& name) {
  // The instrument takes the edit lock and reads the whole record before it
  // builds, so a damaged file leaves the lane as it was.
  const WaveformLoad result = z.LoadWaveform(category, name, lane);
  if (result == WaveformLoad::kDamaged)
    ShowMessageBox(kLoadError + category, kFileErrorCaption, MessageBoxButtons::kOk);
  // Any result other than kLoaded, whether damaged or not, counts as no change to the lane.
  return result == WaveformLoad::kLoaded;
}

bool Import(Zelvane& z, int lane, const std::string& path) {
  bool imported = false;
  {
    std::lock_guard edit(z.editMutex());
    WaveSet& set = SelectedWaves(z);
    imported = ImportWav(set, lane, path);
    // Normalising inside the same lock means nothing else taking the edit mutex sees the imported
    // lane before it is scaled.
    if (imported) set.NormaliseLane(lane);
  }
  if (!imported) ShowMessageBox(kImportError + path, kFileErrorCaption, MessageBoxButtons::kOk);
  return imported;
}

bool Save(Zelvane& z, const WaveSet& set, int lane, const std::string& category, const std::string& name) {
  PresetLibrary& library = z.waveformLibrary();
  bool saved = false;
  {
    std::lock_guard edit(z.editMutex());
    saved = SaveWaveform(library, set, lane, category, name);
  }
  // When the library reports declined(), no box is shown even though saved is false.
  if (!saved && !library.declined())
    ShowMessageBox(kSaveError + category + "/" + StoredName(name), kFileErrorCaption, MessageBoxButtons::kOk);
  return saved;
}

std::string StoredName(const std::string& name) {
  constexpr std::string_view suffix = PresetLibrary::kUserSuffix;
  // A name that already ends in the suffix is returned unchanged, so saving a user wave again
  // keeps one suffix, not two.
  return name.ends_with(suffix) ? name : name + std::string(suffix);
}

void SetStandard(Zelvane& z, int lane, WaveSet::Kind kind) {
  std::lock_guard edit(z.editMutex());
  SelectedWaves(z).BuildBuiltIn(lane, kind);
}

std::string NameFromPath(const std::string& path) {
  // Both separators are searched, so "a/b\c.wav" splits after the backslash.
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // Only the last dot goes, so a name with no dot is kept whole, and ".wav" becomes empty.
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace wave_lane
