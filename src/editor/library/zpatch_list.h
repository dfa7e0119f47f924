// The scrolling list of every library screen: category names or the items
// of one category, one row each, a click selecting a row, the wheel moving
// one row per notch and a scroll bar at the right edge, all through the
// first-row parameter the list hosts. Only whole rows are shown.
// Thread: user-interface thread; ParameterChanged on any (it only repaints).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/controls/parameter_controller_window.h"
#include "gui/controls/zscroll_bar.h"
#include "params/parameter.h"

class ZPatchListListener {
 public:
  virtual ~ZPatchListListener() = default;
  // listId: which list of the screen; index: the row clicked.
  virtual void ItemSelected(int listId, int index) = 0;
};

class ZPatchList : public gui::ParameterControllerWindow {
 public:
  static constexpr int kRowHeight = 15;
  static constexpr int kFontSize = 10;
  static constexpr int kBandMargin = 10;  // the scroll bar's room at the right

  ZPatchList();
  ~ZPatchList() override;

  using Window::Create;
  void Create(gui::Window* parent, int x, int y, int w, int h, int listId, ZPatchListListener* listener,
              bool paintBackground = true);

  // Shows names from the first row and selects the first, or nothing when
  // there are none.
  void SetItems(std::vector<std::string> names);
  // -1 or an index out of range selects nothing. The row is scrolled into
  // view when it is not shown.
  void Select(int index);
  // The first item of exactly that name; nothing when there is none.
  bool SelectByName(const std::string& name);
  std::optional<std::string> GetSelected() const;
  int selectedIndex() const { return selected_; }
  const std::vector<std::string>& items() const { return items_; }
  int firstVisibleRow() const;
  // Whole rows that fit.
  int visibleRows() const;
  void ScrollTo(int first);
  gui::ZScrollBar& scrollBar() { return bar_; }
  Parameter& scrollParameter() { return firstRow_; }

  void Paint(gui::GraphicsContext& g) override;
  void OnLeftDown(int x, int y) override;
  void OnMouseWheel(int delta, int x, int y) override;
  void ParameterChanged(float value, Parameter* which) override;

  int listId = 0;
  ZPatchListListener* listener = nullptr;
  bool paintBackground = true;

 private:
  int Overflow() const;
  // The bar shows (and takes clicks) only while there is something to scroll.
  void ShowBarIfScrolling();

  std::vector<std::string> items_;
  int selected_ = -1;
  // Declared before the bar: the bar unbinds from it first.
  Parameter firstRow_;
  gui::ZScrollBar bar_;
};
