// The wave browser: a floating dialog that chooses the wave of one corner
// of the selected voice from the waveform library, a WAV file or the four
// standard shapes, saves that corner's wave into the library and manages
// the library's categories and waveforms. Every choice sounds at once; the
// voice is the one selected at the moment of each action. Opening it loads
// nothing.
// Thread: user-interface thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "editor/library/library_dialog.h"
#include "editor/library/library_operations.h"
#include "editor/library/standard_wave_buttons.h"
#include "editor/library/wave_preview.h"
#include "editor/library/zpatch_list.h"
#include "gui/controls/zbutton.h"
#include "gui/image.h"
#include "gui/listeners.h"

class Zelvane;

class ZWaveBrowser : public LibraryDialog, public ZPatchListListener, public gui::ButtonListener {
 public:
  using WavePreview = ::WavePreview;
  using StandardWaveButtons = ::StandardWaveButtons;

  enum ButtonId {
    kClose = 0, kImport = 1, kSave = 2, kAddCategory = 3, kDeleteCategory = 4, kRenameCategory = 5,
    kDeleteWave = 6, kRenameWave = 7,
  };
  enum ListId { kCategoryList = 0, kWaveList = 1 };
  static constexpr int kWidth = 447, kHeight = 306;
  static constexpr int kSaveDialogX = 30, kSaveDialogY = 30;
  static constexpr const char* kSaveTitle = "Save waveform";
  static constexpr const char* kImportTitle = "Wave (*.wav)";
  static constexpr const char* kImportPattern = "*.wav *.WAV";

  ZWaveBrowser(Zelvane& instrument, int lane);
  // At (x, y) of owner; false when there is nothing to float over.
  bool Create(gui::Window* owner, int x, int y);
  // Create, then run modally until closed.
  static void Open(gui::Window* owner, int lane, int x, int y, Zelvane& instrument);

  void Paint(gui::GraphicsContext& g) override;
  void ButtonClicked(int id) override;
  void ItemSelected(int listId, int index) override;

  int lane() const { return lane_; }
  const std::string& pendingName() const { return pendingName_; }
  ZPatchList& categoryList() { return categories_; }
  ZPatchList& waveList() { return waves_; }
  WavePreview& preview() { return preview_; }
  StandardWaveButtons& standardWaves() { return standard_; }
  gui::ZButton& button(int id);

 private:
  // Lists the library's categories selecting the one named (else the
  // first), its waveforms selecting the one named (else none).
  void Refill(const std::string& category, const std::string& wave);
  void ShowWavesOf(const std::optional<std::string>& category);
  void LoadSelected();
  void ShowLane();
  void Import();
  void Save();
  void StandardChosen(WaveSet::Kind kind);

  Zelvane& z_;
  int lane_;
  std::unique_ptr<LibraryOperations> operations_;
  // The base name of the last imported WAV file, offered when saving.
  std::string pendingName_;
  gui::Image background_;
  ZPatchList categories_, waves_;
  WavePreview preview_;
  StandardWaveButtons standard_;
  gui::ZButton close_, closeSmall_, import_, save_, addCategory_, deleteCategory_, renameCategory_, deleteWave_,
      renameWave_;
};
