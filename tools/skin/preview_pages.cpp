// Previews of the perform and preset pages, the dialogs, the selection bar
// over the synth page and the about box; the shared preview helpers.
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "layout.h"
#include "preview.h"

namespace skin {
namespace preview {

// Draws text with its top at y, unlike DrawText's cap-middle placement, and without tracking or
// pixel snapping.
void EditorText(cairo_t* cr, const std::string& text, double x, double y, int size, const Rgb& c, bool bold) {
  cairo_save(cr);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // size is taken as points less one and turned into pixels at 96 per 72: size 10 gives 9 * 96 /
  // 72 = 12 pixels.
  cairo_set_font_size(cr, (size - 1) * 96.0 / 72.0);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // The baseline sits one ascent below y, so y marks the top of the font's tallest glyphs.
  cairo_move_to(cr, x, y + fe.ascent);
  SetColour(cr, c);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

void Put(cairo_t* cr, const ImageSet& set, const std::string& name, double x, double y) {
  // Get throws a logic_error for a name that was never drawn; main catches it and prints the
  // message, so the run stops there.
  const Canvas& image = set.Get(name);
  cairo_save(cr);
  // Save and restore keep the image from staying as the context's source.
  cairo_set_source_surface(cr, image.surface(), x, y);
  cairo_paint(cr);
  cairo_restore(cr);
}

Canvas PageWithTopBar(const ImageSet& set, const std::string& background, TopBarState state) {
  const Canvas& bg = set.Get(background);
  // The page is a new 1x canvas of the background's nominal size; the background and the top-bar
  // images are painted onto it at fixed places.
  Canvas c(bg.width(), bg.height());
  cairo_t* cr = c.cr();
  c.Paint(bg, 0, 0);
  Put(cr, set, "Help But Up.png", 7, 9);
  Put(cr, set, "AboutButUp.png", 39, 4);
  // Only File and Next can be shown pressed; the other top-bar buttons are always placed in their
  // up state.
  Put(cr, set, state.fileDown ? "FileButDown.png" : "FileButUp.png", 77, 4);
  Put(cr, set, "PresetPreviousButUp.png", 338, 6);
  Put(cr, set, state.nextDown ? "PresetNextButDown.png" : "PresetNextButUp.png", 516, 6);
  Put(cr, set, "UndoButUp.png", 548, 6);
  Put(cr, set, "RedoButUp.png", 572, 6);
  return c;
}

void ListRows(cairo_t* cr, double x, double y, double w, double h, const char* const* names, int count,
              int selected) {
  const int row = layout::kListRow;
  // Rows stop at count or at the first row that would not fit inside h. A selected index of -1, or
  // one past the rows shown, highlights nothing.
  for (int i = 0; i < count && (i + 1) * row <= h; ++i) {
    if (i == selected) {
      // The highlight leaves the right 10 pixels free for the scroll strip.
      cairo_rectangle(cr, x, y + i * row, w - 10, row);
      SetColour(cr, Bytes(255, 0, 0, 100 / 255.0));
      cairo_fill(cr);
    }
    EditorText(cr, names[i], x + 2, y + i * row + 1, 10, Bytes(255, 255, 255));
  }
  // A white 10 by 18 thumb near the top of the right-hand strip.
  cairo_rectangle(cr, x + w - 10, y + 15, 10, 18);
  SetColour(cr, Bytes(255, 255, 255));
  cairo_fill(cr);
}

namespace {

// Ten names; PresetPage and SaveDialog pass a count of 10 with this table, so the counts must
// follow its length.
const char* const kCategories[] = {"Basses", "Bells", "Evolving", "Keys", "Leads", "Pads", "Sequences", "Strings",
                                   "Sweeps", "Textures"};
// Eleven names, passed with a count of 11, and entry 3 is the patch named in the page title.
const char* const kPatches[] = {"Amber Drift", "Choir of Glass", "Cold Morning", "Glass Vector Pad",
                                "Harmonic Tide", "Lantern", "Night Bus", "Slow Orbit", "Sunken Bells",
                                "Tidal(User)", "Warm Circle"};

// Sample readouts drawn at fixed offsets inside each perform block.
void Texts(cairo_t* cr, double bx, double by) {
  const Rgb value = Bytes(230, 230, 255, 200 / 255.0), white = Bytes(255, 255, 255), grey = Bytes(55, 55, 55);
  EditorText(cr, "0.35", bx + 67, by + 120, 8, value);
  EditorText(cr, "-0.60", bx + 175, by + 13, 8, value);
  EditorText(cr, "Filter Freq.", bx + 16, by + 138, 8, white);
  EditorText(cr, "All voices", bx + 16, by + 158, 8, white);
  EditorText(cr, "<None>", bx + 122, by + 33, 8, grey);
  EditorText(cr, "<not assigned>", bx + 122, by + 53, 8, grey);
}

}  // namespace

Canvas PerformPage(const ImageSet& set) {
  Canvas c = PageWithTopBar(set, "PerformBackground.png");
  cairo_t* cr = c.cr();
  EditorText(cr, "Glass Vector Pad", 364, 14, 10, Bytes(255, 255, 255), true);
  // k counts the blocks; only block 1 shows Assign X pressed.
  int k = 0;
  for (const layout::Point& b : layout::kPerformBlocks) {
    const double bx = layout::kPerformX + b.x, by = layout::kPerformY + b.y;
    Put(cr, set, k == 1 ? "AssignXDown.png" : "AssignXUp.png", bx + layout::kAssignX.x, by + layout::kAssignX.y);
    Put(cr, set, "AssignYUp.png", bx + layout::kAssignY.x, by + layout::kAssignY.y);
    Put(cr, set, "MIDILearnImg.png", bx + layout::kLearnX.x, by + layout::kLearnX.y);
    Put(cr, set, "MIDILearnImg.png", bx + layout::kLearnY.x, by + layout::kLearnY.y);
    // A marker position for each block: k 0 gives (bx + 72.5, by + 85) and k 1 gives (bx + 46.25,
    // by + 70); a 10-pixel square outline is centred there.
    const double px = bx + 5 + 50 * (1 + 0.35 * (k % 3 == 0 ? 1 : -0.5)), py = by + 5 + 50 * (1 + 0.6 - 0.3 * k);
    cairo_rectangle(cr, px - 5, py - 5, 10, 10);
    SetColour(cr, Bytes(230, 230, 255, 200 / 255.0));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Texts(cr, bx, by);
    ++k;
  }
  return c;
}

Canvas PresetPage(const ImageSet& set) {
  // Unlike the perform page, both File and Next are shown pressed here.
  Canvas c = PageWithTopBar(set, "PresetBackground.png", {.fileDown = true, .nextDown = true});
  cairo_t* cr = c.cr();
  EditorText(cr, "Glass Vector Pad", 364, 14, 10, Bytes(255, 255, 255), true);
  const layout::Rect cat = layout::kPresetCategories, pat = layout::kPresetPatches;
  // Category 5 and patch 3 are highlighted, which is the patch named in the title.
  ListRows(cr, cat.x, cat.y, cat.w, cat.h, kCategories, 10, 5);
  ListRows(cr, pat.x, pat.y, pat.w, pat.h, kPatches, 11, 3);
  const int y = layout::kPresetButtonsY, step = layout::kLibButtonStep;
  Put(cr, set, "AddUpBut.png", cat.x, y);
  Put(cr, set, "DeleteUpBut.png", cat.x + step, y);
  Put(cr, set, "RenameUpBut.png", cat.x + 2 * step, y);
  Put(cr, set, "DeleteUpBut.png", pat.x, y);
  Put(cr, set, "RenameDisabledBut.png", pat.x + step, y);
  Put(cr, set, "ShowFolder But Up.png", layout::kPresetShowFolder.x, layout::kPresetShowFolder.y);
  Put(cr, set, "CloseUp.png", layout::kPresetClose.x, layout::kPresetClose.y);
  return c;
}

namespace {

void Browser(cairo_t* cr, const ImageSet& set, double ox, double oy) {
  Put(cr, set, "WaveformBrowser.png", ox, oy);
  const char* const cats[] = {"Additive", "Analog", "Digital", "Vocal"};
  const char* const waves[] = {"Bright Saw", "Hollow", "Odd Partials", "Soft Square(User)"};
  using namespace layout;
  ListRows(cr, ox + kBrowserCategories.x, oy + kBrowserCategories.y, kBrowserCategories.w, kBrowserCategories.h,
           cats, 4, 1);
  ListRows(cr, ox + kBrowserWaves.x, oy + kBrowserWaves.y, kBrowserWaves.w, kBrowserWaves.h, waves, 4, 2);
  SetColour(cr, Bytes(30, 30, 100, 100 / 255.0));
  cairo_set_line_width(cr, 1);
  // 101 points over a 100-pixel span: s is 0.8 * (1 - 4t^2) up to t = 0.5 and 0.8 * (-1 + 4(1 -
  // t)^2) after it, so the curve runs from 0.8 through 0 at the middle to -0.8, each half a
  // parabola; y is the middle, 50, less s * 50.
  for (int i = 0; i <= 100; ++i) {
    const double t = i / 100.0, s = 0.8 * (t < 0.5 ? 1 - 4 * t * t : -1 + 4 * (1 - t) * (1 - t));
    const double x = ox + kBrowserPreview.x + t * 100, y = oy + kBrowserPreview.y + 50 - s * 50;
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_stroke(cr);
  // A translucent blue 17-pixel square offset 16 pixels into the standard area.
  cairo_rectangle(cr, ox + kBrowserStandard.x + 16, oy + kBrowserStandard.y, 17, 17);
  SetColour(cr, Bytes(100, 100, 255, 70 / 255.0));
  cairo_fill(cr);
  const int by = kBrowserButtonsY, step = kLibButtonStep;
  Put(cr, set, "AddUpBut.png", ox + kBrowserCategories.x, oy + by);
  Put(cr, set, "DeleteUpBut.png", ox + kBrowserCategories.x + step, oy + by);
  Put(cr, set, "RenameUpBut.png", ox + kBrowserCategories.x + 2 * step, oy + by);
  // The waves list's Delete is shown pressed, against the unpressed one under the categories.
  Put(cr, set, "DeleteDownBut.png", ox + kBrowserWaves.x, oy + by);
  Put(cr, set, "RenameUpBut.png", ox + kBrowserWaves.x + step, oy + by);
  Put(cr, set, "ImportUpBut.png", ox + kBrowserImport.x, oy + kBrowserImport.y);
  Put(cr, set, "SaveUpBut.png", ox + kBrowserSave.x, oy + kBrowserSave.y);
  Put(cr, set, "CloseUp.png", ox + kBrowserClose.x, oy + kBrowserClose.y);
  Put(cr, set, "CloseSmallBut Up.png", ox + 428, oy + 5);
}

void WaveEditor(cairo_t* cr, const ImageSet& set, double ox, double oy) {
  Put(cr, set, "WaveEditorBackground.png", ox, oy);
  using namespace layout;
  SetColour(cr, Bytes(150, 150, 205));
  cairo_set_line_width(cr, 1);
  // 513 samples summing odd harmonics 1 to 9 at amplitude 1/k, a square-like wave scaled to 90
  // percent of the 73-pixel half height about its middle.
  for (int i = 0; i <= 512; ++i) {
    double s = 0;
    for (int k = 1; k <= 9; k += 2) s += std::sin(2 * M_PI * k * i / 512.0) / k;
    const double x = ox + kWaveGraph.x + i, y = oy + kWaveGraph.y + 73 - 0.9 * s * 73;
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_stroke(cr);
  const double px = ox + kPartialGraph.x, py = oy + kPartialGraph.y;
  // Only even i have a partial, with amplitude 1/(i + 1); these bars stand 2 pixels apart, with i
  // 0 at 105 pixels and i 2 at 35.
  for (int i = 0; i < 255; ++i) {
    const double a = (i % 2 == 0) ? 1.0 / (i + 1) : 0;
    if (a <= 0) continue;
    const int hgt = static_cast<int>(105 * a);
    cairo_rectangle(cr, px + 2 * i, py + 105 - hgt, 1, hgt);
    // The green channel falls as the amplitude grows, so the tallest bar is pure red and small
    // ones come out close to yellow.
    SetColour(cr, Bytes(255, 255 - static_cast<int>(255 * a), 0));
    cairo_fill(cr);
    // A grey bar 26 pixels tall goes below the axis where i is a multiple of 4; for the other i
    // the rectangle has zero height.
    cairo_rectangle(cr, px + 2 * i, py + 106, 1, static_cast<int>(105 * 0.25 * (i % 4 == 0)));
    SetColour(cr, Bytes(150, 150, 160));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, px, py + 106, 510, 1);
  SetColour(cr, Bytes(255, 255, 255));
  cairo_fill(cr);
  Put(cr, set, "ZoomLabel.png", px + 130, py + 226);
  Put(cr, set, "PartialScrollBar.png", px, py + 216);
  cairo_rectangle(cr, px, py + 217, 512, 7);
  SetColour(cr, Bytes(160, 150, 150));
  cairo_fill(cr);
  EditorText(cr, "1x", px + 165, py + 228, 8, Bytes(255, 255, 255));
  EditorText(cr, "Partial: 3", px, py + 224, 8, Bytes(255, 255, 255));
  Put(cr, set, "Minus.png", px + 180, py + 228);
  Put(cr, set, "PlusPressed.png", px + 195, py + 228);
  Put(cr, set, "CloseUp.png", ox + 50, oy + 475);
  Put(cr, set, "SaveUpBut.png", ox + 110, oy + 475);
  Put(cr, set, "CloseSmallBut Up.png", ox + 555, oy + 3);
}

void TimelineDialog(cairo_t* cr, const ImageSet& set, double ox, double oy, bool load) {
  using namespace layout;
  const Canvas& bg = set.Get("TimelinePresetBackground.png");
  // The load dialog is wider than the save dialog; the clip keeps the shared background to the
  // width chosen here.
  const int w = load ? kTimelineDialogWidth : kTimelineSaveWidth;
  cairo_save(cr);
  cairo_rectangle(cr, ox, oy, w, kTimelineDialogHeight);
  cairo_clip(cr);
  Put(cr, set, "TimelinePresetBackground.png", ox, oy);
  cairo_restore(cr);
  (void)bg;
  const Rgb white = Bytes(255, 255, 255);
  EditorText(cr, load ? "Load Timeline preset" : "Save Timeline", ox + 5, oy + 5, 12, white);
  EditorText(cr, load ? "Which items to load:" : "Which items to save:", ox + 5, oy + 40, 10, white);
  EditorText(cr, "Category:", ox + 155, oy + 34, 10, white);
  const char* items[] = {"Amplitude", "Voice", "Wave", "Filter", "Modulation", "Effects"};
  for (int i = 0; i < 6; ++i) {
    // Load shows Wave on, Filter off and the other items unavailable; save shows every item on.
    const int state = load ? (i == 2 || i == 3 ? (i == 3 ? 1 : 2) : 0) : 2;
    const char* image = state == 2 ? "Toggle On.png" : state == 1 ? "Toggle Off.png" : "Toggle Unavailable.png";
    const double tx = ox + kTimelineToggleX, ty = oy + kTimelineToggleY + kTimelineToggleStep * i;
    Put(cr, set, image, tx, ty);
    // Unavailable labels are translucent red; off labels are white at alpha 100/255; on labels are
    // full white.
    const Rgb label = state == 0 ? Bytes(255, 0, 0, 100 / 255.0) : white.WithAlpha(state == 2 ? 1 : 100 / 255.0);
    EditorText(cr, items[i], tx + 25, ty + 3, 8, label);
  }
  const char* const cats[] = {"Evolving", "Rhythmic", "Swells"};
  const char* const presets[] = {"Filter Sweep", "Slow Morph(User)"};
  ListRows(cr, ox + kTimelineCategories.x, oy + kTimelineCategories.y, kTimelineCategories.w, kTimelineCategories.h,
           cats, 3, 0);
  const int by = oy + kTimelineButtonsY, step = kLibButtonStep;
  Put(cr, set, "AddUpBut.png", ox + kTimelineCategories.x, by);
  Put(cr, set, "DeleteUpBut.png", ox + kTimelineCategories.x + step, by);
  Put(cr, set, "RenameUpBut.png", ox + kTimelineCategories.x + 2 * step, by);
  Put(cr, set, "CloseUp.png", ox + kTimelineClose.x, oy + kTimelineClose.y);
  // Load adds the presets list and its Delete, Rename and Load buttons; save puts its Save button
  // in their place.
  if (load) {
    EditorText(cr, "Preset:", ox + 345, oy + 34, 10, white);
    ListRows(cr, ox + kTimelinePresets.x, oy + kTimelinePresets.y, kTimelinePresets.w, kTimelinePresets.h, presets,
             2, 0);
    Put(cr, set, "DeleteUpBut.png", ox + kTimelinePresets.x, by);
    Put(cr, set, "RenameUpBut.png", ox + kTimelinePresets.x + step, by);
    Put(cr, set, "LoadUpBut.png", ox + kTimelinePresets.x + 2 * step, by);
  } else {
    Put(cr, set, "SaveUpBut.png", ox + kTimelineSave.x, oy + kTimelineSave.y);
  }
  // The small close button sits 19 pixels in from the right edge of whichever width was chosen.
  Put(cr, set, "CloseSmallBut Up.png", ox + w - 19, oy + 5);
}

void SaveDialog(cairo_t* cr, const ImageSet& set, double ox, double oy) {
  using namespace layout;
  Put(cr, set, "SaveDialog.png", ox, oy);
  EditorText(cr, "Save Patch As..", ox + 5, oy + 5, 12, Bytes(255, 255, 255));
  // Selected is -1, so no category is highlighted.
  ListRows(cr, ox + kSaveCategories.x, oy + kSaveCategories.y, kSaveCategories.w, kSaveCategories.h, kCategories, 10,
           -1);
  const double sx = ox + kSaveSideButtons.x, sy = oy + kSaveSideButtons.y;
  Put(cr, set, "AddUpBut.png", sx, sy);
  Put(cr, set, "DeleteDisabledBut.png", sx, sy + 24);
  Put(cr, set, "RenameDisabledBut.png", sx, sy + 48);
  cairo_rectangle(cr, ox + kSaveName.x, oy + kSaveName.y, kSaveName.w, kSaveName.h);
  SetColour(cr, Bytes(255, 255, 255));
  cairo_fill(cr);
  EditorText(cr, "Glass Vector Pad", ox + kSaveName.x + 4, oy + kSaveName.y + 4, 8, Bytes(0, 0, 0));
  Put(cr, set, "SaveUpBut.png", ox + kSaveSave.x, oy + kSaveSave.y);
  Put(cr, set, "CancelUpBut.png", ox + kSaveCancel.x, oy + kSaveCancel.y);
}

}  // namespace

Canvas Dialogs(const ImageSet& set) {
  // One fixed 1100 by 1180 sheet on a grey backdrop, with the five dialogs at fixed offsets and
  // the two timeline variants stacked in the right column.
  Canvas c(1100, 1180);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, c.width(), c.height());
  SetColour(cr, Bytes(70, 74, 82));
  cairo_fill(cr);
  Browser(cr, set, 20, 20);
  SaveDialog(cr, set, 500, 20);
  WaveEditor(cr, set, 20, 350);
  TimelineDialog(cr, set, 610, 350, true);
  TimelineDialog(cr, set, 610, 690, false);
  return c;
}

Canvas Sheet(const ImageSet& set) {
  constexpr int kCell = 190, kColumns = 6, kScale = 2;
  std::vector<const ImageSet::Entry*> small;
  for (const ImageSet::Entry& e : set.entries()) {
    // Only images of at most 90 by 100 are shown, which keeps each one within a 190-pixel cell at
    // 2x.
    if (e.canvas->width() <= 90 && e.canvas->height() <= 100) small.push_back(&e);
  }
  std::vector<int> rowHeights;
  for (std::size_t i = 0; i < small.size(); i += kColumns) {
    int h = 0;
    for (std::size_t j = i; j < std::min(small.size(), i + kColumns); ++j) h = std::max(h, small[j]->canvas->height());
    // A row's height is its tallest image doubled plus 24 pixels for the caption: a tallest image
    // of 20 gives 64.
    rowHeights.push_back(h * kScale + 24);
  }
  // Starts with a 10-pixel top margin before the rows.
  int total = 10;
  for (int h : rowHeights) total += h;
  Canvas c(kCell * kColumns, total);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, c.width(), c.height());
  SetColour(cr, Bytes(38, 41, 49));
  cairo_fill(cr);
  double y = 10;
  for (std::size_t i = 0; i < small.size(); ++i) {
    const ImageSet::Entry& e = *small[i];
    const double x = (i % kColumns) * kCell + 10;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_surface(cr, e.canvas->surface(), 0, 0);
    // Nearest filtering on the scaled source keeps each image pixel a sharp 2 by 2 block.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    const int row = static_cast<int>(i / kColumns);
    // The caption goes 20 pixels above the bottom of its row, under the image.
    EditorText(cr, e.name, x, y + rowHeights[row] - 20, 8, Bytes(200, 205, 215));
    // y moves on only after the sixth image of a row; a last partial row needs no step because
    // nothing follows it.
    if (i % kColumns == kColumns - 1) y += rowHeights[row];
  }
  return c;
}

}  // namespace preview

bool WritePreviews(const ImageSet& set, const std::string& folder) {
  // Each write is tried even after one fails, and the result is false if any of them failed.
  bool ok = true;
  Canvas synth = preview::SynthPage(set);
  ok &= synth.WritePng(folder + "/preview-synth.png");
  ok &= preview::PerformPage(set).WritePng(folder + "/preview-perform.png");
  ok &= preview::PresetPage(set).WritePng(folder + "/preview-preset.png");
  ok &= preview::Dialogs(set).WritePng(folder + "/preview-dialogs.png");
  ok &= preview::Sheet(set).WritePng(folder + "/preview-sheet.png");
  {
    // The synth page is drawn again rather than reused, because a Canvas cannot be copied and each
    // composite needs its own.
    Canvas c = preview::SynthPage(set);
    cairo_t* cr = c.cr();
    // The selection bar is placed at its shown y, and its buttons are positioned relative to that
    // y.
    preview::Put(cr, set, "MultipleSelection Bar.png", 0, layout::kSelectionBarShownY);
    const double y = layout::kSelectionBarShownY;
    preview::Put(cr, set, "CopyBut Up.png", 15, y + 30);
    preview::Put(cr, set, "PasteBut Down.png", 79, y + 30);
    preview::Put(cr, set, "DeleteMulti Up.png", 15, y + 55);
    preview::Put(cr, set, "UnselectBut Up.png", 260, y + 30);
    preview::Put(cr, set, "RescaleBut Up.png", 170, y + 30);
    preview::Put(cr, set, "GroupToggle Up.png", 480, y + 5);
    preview::Put(cr, set, "GroupToggle Down.png", 480, y + 35);
    preview::Put(cr, set, "GroupToggle Up.png", 480, y + 65);
    ok &= c.WritePng(folder + "/preview-selection.png");
  }
  {
    Canvas c = preview::SynthPage(set);
    // The splash is painted at the origin over a fresh synth page.
    preview::Put(c.cr(), set, "ZelvaneSplash.png", 0, 0);
    ok &= c.WritePng(folder + "/preview-about.png");
  }
  return ok;
}

}  // namespace skin
