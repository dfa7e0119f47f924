// The filter type selector of the synth page: low-pass, band-pass and
// high-pass (values 0 to 2).
// Thread: user-interface thread; ParameterChanged on any.
#pragma once

#include <array>

#include "editor/stepping_selector.h"

class FilterSelector : public SteppingSelector {
 public:
  static constexpr std::array<const char*, 3> kIcons = {"FilterLP.png", "FilterBP.png", "FilterHP.png"};
  static constexpr const char* kErrorText = "Zelvane error in FilterSelector::Create";

  using SteppingSelector::Create;
  void Create(gui::Window* page, int x, int y, Parameter* parameter) {
    CreateSelector(page, x, y, parameter, kIcons, kErrorText);
  }
};
