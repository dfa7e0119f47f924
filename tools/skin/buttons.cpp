// The buttons and switches of the top bar, the synth page, the perform page
// and the selection bar.
#include <cmath>
#include <string>

#include "button_parts.h"
#include "layout.h"

namespace skin {
namespace {

// Pairs the colour word used in the file names with the colour drawn for that line.
struct Accent {
  const char* name;
  Rgb colour;
};
// The order matters: LineButtons uses entry i for the i-th tick of Copy all, which sits at
// layout::kLineRowY[i], and for the i-th bar of Paste all, so reordering moves colours between
// rows.
const Accent kLineAccents[] = {{"Red", palette::kRed},
                               {"Blue", palette::kBlue},
                               {"Green", palette::kGreen},
                               {"Cyan", palette::kCyan},
                               {"Yellow", palette::kYellow}};

// The top bar's buttons are taller than the rest and sit on the bar's own
// gradient.
void TopBar(ImageSet& set) {
  // Each pass adds one image, up first and then down; Add throws on a repeated name, so each state
  // needs its own file name.
  for (bool pressed : {false, true}) {
    Canvas& c = set.Add(pressed ? "Help But Down.png" : "Help But Up.png", 24, 22);
    ButtonFace(c.cr(), 24, 22, pressed, 11);
    // A press moves the label one pixel down, and the glyph takes the same dy.
    const double dy = pressed ? 1 : 0;
    DrawText(c.cr(), "?", 12, 11 + dy, Font{12, true}, LabelColour(pressed), Align::kCentre);
  }
  TextButtonPair(set, "AboutButUp.png", "AboutButDown.png", 35, 30, "About", {fonts::kButton});
  for (bool pressed : {false, true}) {
    Canvas& c = set.Add(pressed ? "FileButDown.png" : "FileButUp.png", 38, 30);
    ButtonFace(c.cr(), 38, 30, pressed);
    const double dy = pressed ? 1 : 0;
    // File is left-aligned at x 7 with a down arrow (direction 2) at x 30, so the label and the
    // arrow share the 38-pixel face.
    DrawEmbossedText(c.cr(), "File", 7, 15 + dy, fonts::kButton, LabelColour(pressed));
    ArrowGlyph(c.cr(), 30, 15.5 + dy, 6, 2, LabelColour(pressed));
  }
  // dir picks the file name and is passed straight to ArrowGlyph, where 0 points left and 1 points
  // right.
  for (int dir : {0, 1}) {
    for (bool pressed : {false, true}) {
      const std::string base = dir == 0 ? "PresetPreviousBut" : "PresetNextBut";
      Canvas& c = set.Add(base + (pressed ? "Down.png" : "Up.png"), 22, 26);
      ButtonFace(c.cr(), 22, 26, pressed);
      ArrowGlyph(c.cr(), 11, 13 + (pressed ? 1 : 0), 9, dir, LabelColour(pressed));
    }
  }
  // Undo and redo beside the patch arrows: a hooked arrow turning back or on.
  for (int dir : {0, 1}) {
    for (bool pressed : {false, true}) {
      const std::string base = dir == 0 ? "UndoBut" : "RedoBut";
      Canvas& c = set.Add(base + (pressed ? "Down.png" : "Up.png"), 22, 26);
      ButtonFace(c.cr(), 22, 26, pressed);
      // mirrored is true only for dir 1, so UndoBut gets the hook turning back and RedoBut the
      // mirrored one.
      HookGlyph(c.cr(), 11, 13 + (pressed ? 1 : 0), 10, dir == 1, LabelColour(pressed));
    }
  }
}

// One tab per voice: the selected voice (down) is lit, the others recede.
void VoiceTabs(ImageSet& set) {
  // Four voices in two states give eight images, Voice1Up.png through Voice4Down.png.
  for (int v = 1; v <= 4; ++v) {
    const std::string label = "VOICE " + std::to_string(v);
    for (bool selected : {false, true}) {
      Canvas& c = set.Add("Voice" + std::to_string(v) + (selected ? "Down.png" : "Up.png"), 70, 20);
      cairo_t* cr = c.cr();
      if (selected) {
        FillRoundRect(cr, 0, 0, 70, 20, 3, palette::kEdgeDark);
        FillGradient(cr, 1, 1, 68, 18, 2, Bytes(92, 98, 114), Bytes(60, 64, 76));
        HLine(cr, 3, 67, 1, Rgb{1, 1, 1, 0.25});
        // A 58-pixel lit bar at y 16 under the label, with a glow centred at (35, 17) spreading
        // its light.
        FillRoundRect(cr, 6, 16, 58, 2, 1, palette::kLit);
        Glow(cr, 35, 17, 20, palette::kLit.WithAlpha(0.25));
        DrawText(cr, label, 35, 9, fonts::kButtonBold, palette::kWhite, Align::kCentre);
      } else {
        FillRoundRect(cr, 0, 0, 70, 20, 3, palette::kEdgeDark);
        FillGradient(cr, 1, 1, 68, 18, 2, Bytes(40, 43, 52), Bytes(30, 33, 40));
        HLine(cr, 3, 67, 1, Rgb{1, 1, 1, 0.07});
        DrawEmbossedText(cr, label, 35, 9.5, fonts::kButtonBold, palette::kDim, Align::kCentre);
      }
    }
  }
}

void Switches(ImageSet& set) {
  // The on and off states are separate images; the file names are used as written, spaces
  // included.
  LedButton(set.Add("OnBut.png", 40, 18), "ON", true, palette::kLit);
  LedButton(set.Add("OffBut.png", 40, 18), "OFF", false, palette::kLit);
  LedButton(set.Add("LoopButOn.png", 46, 18), "LOOP", true, palette::kLit);
  LedButton(set.Add("LoopButOff.png", 46, 18), "LOOP", false, palette::kLit);
  LedButton(set.Add("TimeFreezeOn.png", 60, 20), "FREEZE", true, palette::kFreeze);
  LedButton(set.Add("TimeFreezeOff.png", 60, 20), "FREEZE", false, palette::kFreeze);
  LedButton(set.Add("StereoBut On.png", 36, 15), "Stereo", true, palette::kLit, fonts::kSmall);
  LedButton(set.Add("StereoBut Off.png", 36, 15), "Stereo", false, palette::kLit, fonts::kSmall);
  LedButton(set.Add("SyncBut On.png", 36, 15), "Sync", true, palette::kLit, fonts::kSmall);
  LedButton(set.Add("SyncBut Off.png", 36, 15), "Sync", false, palette::kLit, fonts::kSmall);
  for (bool on : {false, true}) {
    Canvas& c = set.Add(on ? "SmallOn.png" : "SmallOff.png", 13, 13);
    ButtonFace(c.cr(), 13, 13, on, 3);
    // When on, the LED drops half a pixel along with the sunk face.
    Led(c.cr(), 6.5, 6.5 + (on ? 0.5 : 0), 2.5, palette::kLit, on);
  }
  // Positive only: a lit "+" when on, a dim "+/-" when the LFO swings both ways.
  for (bool on : {false, true}) {
    Canvas& c = set.Add(on ? "PositiveOnlyOn.png" : "PositiveOnlyOff.png", 24, 15);
    cairo_t* cr = c.cr();
    ButtonFace(cr, 24, 15, on);
    if (on) {
      Glow(cr, 12, 8, 9, palette::kLit.WithAlpha(0.35));
      PlusGlyph(cr, 12, 8, 7, 1.6, palette::kLit.Mix(palette::kWhite, 0.3));
    } else {
      // Off stacks a smaller plus at y 5.5 over a minus at y 10.5, making the +/- sign on the
      // 15-pixel face.
      PlusGlyph(cr, 12, 5.5, 5, 1.2, palette::kLabel);
      MinusGlyph(cr, 12, 10.5, 5, 1.2, palette::kLabel);
    }
  }
  for (bool pressed : {false, true}) {
    Canvas& c = set.Add(pressed ? "MIDILearn Small Down.png" : "MIDILearn Small Up.png", 24, 18);
    ButtonFace(c.cr(), 24, 18, pressed);
    DrawText(c.cr(), "MIDI", 12, 9 + (pressed ? 1 : 0), Font{7, true}, LabelColour(pressed), Align::kCentre);
  }
}

// Menu buttons carry the colour of what they open a menu for.
void MenuButton(Canvas& c, const Rgb& accent, bool pressed) {
  // Sizes are read from the canvas, so one drawing serves every menu button: on a 44 by 16 face
  // the LED is at (7, 8), MENU is centred at x 23 and the arrow is at x 38.
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height(), dy = pressed ? 1 : 0;
  ButtonFace(cr, w, h, pressed);
  Led(cr, 7, h / 2 + dy, 2, accent, true);
  const Rgb text = LabelColour(pressed);
  DrawText(cr, "MENU", 23, h / 2 + dy, Font{7, true, 0.2}, text, Align::kCentre);
  ArrowGlyph(cr, w - 6, h / 2 + dy + 0.5, 5, 2, text);
}

void LineButtons(ImageSet& set) {
  // Five accents in two states, each adding a menu image and a paste image: twenty images such as
  // MenuRedUp.png and PasteRedDown.png.
  for (const Accent& a : kLineAccents) {
    for (bool pressed : {false, true}) {
      MenuButton(set.Add(std::string("Menu") + a.name + (pressed ? "Down.png" : "Up.png"), 44, 16), a.colour,
                 pressed);
      Canvas& p = set.Add(std::string("Paste") + a.name + (pressed ? "Down.png" : "Up.png"), 44, 15);
      // The accent in ButtonStyle draws a bar of the line's colour at the left edge of the paste
      // button.
      TextButton(p, "PASTE", pressed, {Font{7.5, true, 0.5}, a.colour});
    }
  }
  for (bool pressed : {false, true}) {
    MenuButton(set.Add(pressed ? "MenuGreyDown.png" : "MenuGreyUp.png", 44, 16), palette::kGrey, pressed);
  }
  for (int dir : {0, 1}) {
    for (bool pressed : {false, true}) {
      Canvas& c = set.Add(std::string(dir == 0 ? "PrevBut" : "NextBut") + (pressed ? "Down.png" : "Up.png"), 16, 15);
      cairo_t* cr = c.cr();
      ButtonFace(cr, 16, 15, pressed);
      const double dy = pressed ? 1 : 0;
      const Rgb t = LabelColour(pressed);
      // A bar beside the arrow: "to the previous / next point".
      ArrowGlyph(cr, dir == 0 ? 9 : 7, 7.5 + dy, 7, dir, t);
      // The bar stands at the arrow's tip: at x 4, left of a left arrow centred at 9, or at x 11,
      // right of a right arrow centred at 7.
      cairo_rectangle(cr, dir == 0 ? 4 : 11, 4 + dy, 1.5, 7);
      SetColour(cr, t);
      cairo_fill(cr);
    }
  }
  // Copy all spans the five rows; a tick in each line's colour sits level
  // with its row.
  for (bool pressed : {false, true}) {
    Canvas& c = set.Add(pressed ? "CopyAllButDown.png" : "CopyAllButUp.png", 34, 94);
    cairo_t* cr = c.cr();
    ButtonFace(cr, 34, 94, pressed);
    const double dy = pressed ? 1 : 0;
    for (int i = 0; i < 5; ++i) {
      const double y = layout::kLineRowY[i] - 351 + 7.5 + dy;
      // Up ticks are the accent scaled to 75 percent brightness; pressed ticks show the full
      // colour.
      FillRoundRect(cr, 4, y - 2, 5, 4, 1, pressed ? kLineAccents[i].colour : kLineAccents[i].colour.Scaled(0.75));
    }
    // The label is turned a quarter turn counter-clockwise about (21, 47) so it reads from bottom
    // to top; save and restore keep the rotation off later drawing.
    cairo_save(cr);
    cairo_translate(cr, 21 + (pressed ? 0.5 : 0), 47 + dy);
    cairo_rotate(cr, -M_PI / 2);
    DrawText(cr, "COPY ALL", 0, 0, Font{8, true, 1.0}, LabelColour(pressed), Align::kCentre);
    cairo_restore(cr);
  }
  for (bool pressed : {false, true}) {
    Canvas& c = set.Add(pressed ? "PasteAllButDown.png" : "PasteAllButUp.png", 76, 17);
    cairo_t* cr = c.cr();
    ButtonFace(cr, 76, 17, pressed);
    const double dy = pressed ? 1 : 0;
    for (int i = 0; i < 5; ++i) {
      // Five 2 by 7 bars, 3 pixels apart from x 5 to x 17, in the line colours, to the left of the
      // label centred at x 46.
      FillRoundRect(cr, 5 + 3 * i, 5 + dy, 2, 7, 0.5, kLineAccents[i].colour);
    }
    DrawText(cr, "PASTE ALL", 46, 8.5 + dy, Font{7.5, true, 0.5}, LabelColour(pressed), Align::kCentre);
  }
  TextButtonPair(set, "WaveLoadUp.png", "WaveLoadDown.png", 40, 14, "Load", {fonts::kButtonSmall});
  TextButtonPair(set, "WaveEditUp.png", "WaveEditDown.png", 40, 14, "Edit", {fonts::kButtonSmall});
}

void PerformButtons(ImageSet& set) {
  for (const char* axis : {"X", "Y"}) {
    for (bool pressed : {false, true}) {
      Canvas& c = set.Add(std::string("Assign") + axis + (pressed ? "Down.png" : "Up.png"), 50, 16);
      cairo_t* cr = c.cr();
      ButtonFace(cr, 50, 16, pressed);
      const double dy = pressed ? 1 : 0;
      const Rgb t = LabelColour(pressed);
      DrawText(cr, std::string("Assign ") + axis, 22, 8 + dy, fonts::kButtonSmall, t, Align::kCentre);
      ArrowGlyph(cr, 43, 8.5 + dy, 5, 2, t);
    }
  }
  // The learn area: a socket and its caption, drawn by the block itself
  // whatever the learn state, so it is a plate rather than a button.
  Canvas& c = set.Add("MIDILearnImg.png", 60, 23);
  cairo_t* cr = c.cr();
  // A single image, drawn with the unpressed face; there is no down image.
  ButtonFace(cr, 60, 23, false, 4);
  // Three nested circles of radius 7, 6 and 4.6 make the socket's rim, body and dark centre.
  FillCircle(cr, 12, 11.5, 7, palette::kEdgeDark);
  FillCircle(cr, 12, 11.5, 6, Bytes(58, 62, 72));
  FillCircle(cr, 12, 11.5, 4.6, Bytes(18, 19, 23));
  for (int i = 0; i < 5; ++i) {
    // Five pins 3 pixels from the centre, at angles from 225 degrees to 135 degrees in steps of
    // 67.5. y subtracts the sine because cairo's y grows downward, and the widest gap, 90 degrees,
    // is on the left.
    const double a = M_PI * (0.75 + 0.375 * i) + M_PI / 2;
    FillCircle(cr, 12 + 3 * std::cos(a), 11.5 - 3 * std::sin(a), 0.7, Bytes(190, 195, 205));
  }
  FillRoundRect(cr, 10.5, 6.5, 3, 1.5, 0.5, Bytes(58, 62, 72));
  DrawEmbossedText(cr, "MIDI", 38, 7.5, Font{7.5, true, 0.5}, palette::kButtonText, Align::kCentre);
  DrawEmbossedText(cr, "learn", 38, 15.5, fonts::kSmall, palette::kLabel, Align::kCentre);
}

void SelectionBarButtons(ImageSet& set) {
  TextButtonPair(set, "CopyBut Up.png", "CopyBut Down.png", 60, 20, "Copy");
  TextButtonPair(set, "PasteBut Up.png", "PasteBut Down.png", 60, 20, "Paste");
  // Delete alone among these gets a red accent bar; the others use the default style.
  TextButtonPair(set, "DeleteMulti Up.png", "DeleteMulti Down.png", 60, 20, "Delete", {fonts::kButton, palette::kRed});
  TextButtonPair(set, "UnselectBut Up.png", "UnselectBut Down.png", 80, 20, "Unselect");
  // The Up file has the LED off and the Down file has it on.
  LedButton(set.Add("RescaleBut Up.png", 80, 20), "RESCALE", false, palette::kLit);
  LedButton(set.Add("RescaleBut Down.png", 80, 20), "RESCALE", true, palette::kLit);
  for (bool on : {false, true}) {
    // Drawn by hand as a round 18-pixel knob rather than with ButtonFace.
    Canvas& c = set.Add(on ? "GroupToggle Down.png" : "GroupToggle Up.png", 18, 18);
    cairo_t* cr = c.cr();
    // A faint white circle half a pixel below the dark rim leaves a thin light edge under it.
    FillCircle(cr, 9, 9.5, 8.5, Rgb{1, 1, 1, 0.08});
    FillCircle(cr, 9, 9, 8.5, palette::kEdgeDark);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 1, 0, 17);
    // When on, the gradient turns darker at the top and lighter below, the reverse of off, so the
    // knob looks sunk.
    const Rgb top = on ? Bytes(24, 26, 31) : Bytes(78, 84, 98), bottom = on ? Bytes(38, 41, 49) : Bytes(48, 52, 62);
    // These colour stops take rgb only, so any alpha in the colours is ignored.
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_arc(cr, 9, 9, 7.5, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern, so it can be released once the fill
    // is done.
    cairo_pattern_destroy(p);
    Led(cr, 9, 9, 3.5, palette::kLit, on);
  }
}

}  // namespace

// This order fixes the order of the images in the set; a name used by any two steps makes Add
// throw.
void DrawButtons(ImageSet& set) {
  TopBar(set);
  VoiceTabs(set);
  Switches(set);
  LineButtons(set);
  PerformButtons(set);
  SelectionBarButtons(set);
}

}  // namespace skin
