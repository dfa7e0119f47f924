// The partials of a corner wave as bars: amplitudes above the baseline,
// phases below it, 256 slots (partial k + 1 in slot k) of which a zoom level
// shows 255, 127, 64 or 32 with a scroll thumb to move along them. Dragging
// in the amplitude or phase area sets the bars under the pointer and tells
// the listener; the drag keeps its area wherever the pointer goes.
// Thread: user-interface thread.
#pragma once

#include <array>
#include <numbers>

#include "gui/controls/label.h"
#include "gui/controls/zbutton.h"
#include "gui/image.h"
#include "gui/listeners.h"
#include "gui/window.h"

class PartialGraphListener {
 public:
  virtual ~PartialGraphListener() = default;
  virtual void AmplitudeChanged(int slot, float amplitude) = 0;
  virtual void PhaseChanged(int slot, float phase) = 0;
};

class PartialGraph : public gui::Window, public gui::ButtonListener {
 public:
  static constexpr int kSlots = 256;
  static constexpr int kBaseline = 105;     // bottom of the amplitude area
  static constexpr int kPhaseTop = 106;     // top of the phase area
  static constexpr int kAreaHeight = 105;
  static constexpr int kPhaseBottom = kPhaseTop + kAreaHeight;
  static constexpr int kThumbTop = 217, kThumbHeight = 7;
  static constexpr int kTrackWidth = 512;
  static constexpr int kWidth = 513, kHeight = 242;
  static constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
  enum ButtonId { kPlus = 0, kMinus = 1 };
  struct Zoom {
    int visible, barWidth, gap;
    const char* label;
    int thumbWidth;
  };
  static constexpr std::array<Zoom, 4> kZooms{{{255, 1, 1, "1x", 512},
                                               {127, 2, 2, "2x", 256},
                                               {64, 4, 4, "4x", 128},
                                               {32, 12, 4, "8x", 64}}};

  using Window::Create;
  // The skin images it cannot load are reported under errorCaption.
  void Create(gui::Window* parent, int x, int y, PartialGraphListener* listener, const char* errorCaption);
  // Copies of the wave's partials (entry i is partial i + 1); a phase is
  // shown as 0 where it is a full turn or where the partial is too quiet to
  // have one.
  void TakePartials(const std::array<float, kSlots>& amplitudes, const std::array<float, kSlots>& phases);

  // Level 1 to 4 (clamped); keeps the scroll position.
  void SetZoom(int level);
  // Clamped to [0, 1].
  void SetScroll(float position);
  // Clamp, store, and answer whether the stored value changed.
  virtual bool SetAmplitude(int slot, float value);
  virtual bool SetPhase(int slot, float value);
  virtual void UpdatePartialLabel();

  int zoom() const { return zoom_; }
  float scroll() const { return scroll_; }
  int firstVisible() const { return first_; }
  int visibleBars() const { return Row().visible; }
  float amplitude(int slot) const { return amplitudes_[static_cast<std::size_t>(slot)]; }
  float phase(int slot) const { return phases_[static_cast<std::size_t>(slot)]; }
  // The slot under x, which may lie outside the slots.
  int SlotAt(int x) const;
  // Where the thumb starts.
  int ThumbX() const;
  const gui::Label& partialLabel() const { return partialLabel_; }
  const gui::Label& zoomLabel() const { return zoomLabel_; }

  void ButtonClicked(int id) override;
  void Paint(gui::GraphicsContext& g) override;
  void OnLeftDown(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnLeftUp(int x, int y) override;

 private:
  enum class Drag { kNone, kAmplitude, kPhase, kScroll };
  const Zoom& Row() const { return kZooms[static_cast<std::size_t>(zoom_ - 1)]; }
  int ScrollRange() const { return kTrackWidth - Row().thumbWidth; }
  void UpdateFirst();

  PartialGraphListener* listener_ = nullptr;
  std::array<float, kSlots> amplitudes_{};
  std::array<float, kSlots> phases_{};
  int zoom_ = 1;
  float scroll_ = 0.0f;
  int first_ = 0;
  bool hovered_ = false;
  int hoveredSlot_ = -1;
  Drag drag_ = Drag::kNone;
  int dragStartX_ = 0;
  float dragStartScroll_ = 0.0f;
  gui::Image zoomImage_, scrollImage_;
  gui::ZButton minus_, plus_;
  gui::Label zoomLabel_, partialLabel_;
};
