// The LFO wave shape selector of the synth page: sine, square, ramp and
// random (values 0 to 3).
// Thread: user-interface thread; ParameterChanged on any.
#pragma once

#include <array>

#include "editor/stepping_selector.h"

class WaveSelector : public SteppingSelector {
 public:
  static constexpr std::array<const char*, 4> kIcons = {"WaveSine.png", "WaveSquare.png", "WaveRamp.png",
                                                        "WaveRandom.png"};
  static constexpr const char* kErrorText = "Zelvane error in WaveSelector::Create";

  using SteppingSelector::Create;
  void Create(gui::Window* page, int x, int y, Parameter* parameter) {
    CreateSelector(page, x, y, parameter, kIcons, kErrorText);
  }
};
