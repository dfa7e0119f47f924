// The vector bowl of the synth page: a circular pad in which a dot sets the
// selected voice's vector position (X and Y). Dragging keeps the dot inside
// the circle; a change of either parameter, from anywhere, repaints it.
// Thread: user-interface thread; the controllers' ParameterChanged on any.
#pragma once

#include "gui/image.h"
#include "gui/window.h"
#include "params/parameter_controller.h"

class ZBowl : public gui::Window {
 public:
  static constexpr int kX = 169, kY = 82;
  static constexpr float centre = 53.0f;
  static constexpr int size = 106;
  static constexpr const char* kDotFile = "BowlDot.png";
  static constexpr const char* kErrorText = "Zelvane error in ZBowl::Create";

  // One axis: writes the bowl's position into its parameter (1 - it when
  // inverted) and has the bowl repaint when the parameter changes.
  class Controller : public ParameterController {
   public:
    explicit Controller(ZBowl& bowl) : bowl_(bowl) {}
    // May run on any thread: it only asks for a repaint.
    void ParameterChanged(float value, Parameter* which) override;
    // The parameter's normalised value as the bowl shows it; 0 when unbound.
    float Position() const;

   private:
    ZBowl& bowl_;
  };

  ZBowl() = default;
  ~ZBowl() override;

  using Window::Create;
  // Loads the dot and binds x and y (either may be null). A missing dot is
  // reported and the bowl works without drawing one.
  void Create(gui::Window* page, Parameter* x, Parameter* y);

  void Paint(gui::GraphicsContext& g) override;
  void OnLeftDown(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnLeftUp(int x, int y) override;

  Controller& controllerX() { return x_; }
  Controller& controllerY() { return y_; }
  // How far the dot's centre may go from the bowl's centre.
  float UsableRadius() const;
  // Repaints when the dot is not where it was last painted (the page asks
  // at every idle; a proxy's value at the edit time changes unannounced).
  void Refresh();

  bool dragging = false;
  bool enabled = false;

 private:
  gui::Image dot_;
  Controller x_{*this}, y_{*this};
  float shownX_ = -1.0f, shownY_ = -1.0f;
};
