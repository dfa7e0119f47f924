/*
 * Keeps at most one editor object per loader, made through the subclass's CreateGUI for the
 * VstBase adapter's instrument. Attach builds it once to learn its unscaled size and registers the
 * loader with the effect. open reuses that object or builds a new one, close destroys it, and
 * getRect reports its scaled size. systemWindow_ serves as the open flag: it holds the host
 * window, or the loader itself after a headless open. Private requests reach EditorCommand only
 * while the editor object exists and is open.
 */
#include "shell/plugin/vst_gui_loader.h"

#include "platform/headless_platform.h"
#include "shell/editor_commands.h"
#include "shell/vst_base.h"

VstGUILoader::~VstGUILoader() {
  if (editorObject_ != nullptr) editorObject_->Close();
}

// The cast is valid only because effect_ is the VstBase adapter that the factory passes in.
InstrumentBase* VstGUILoader::instrument() const { return &static_cast<VstBase*>(effect_)->instrument(); }

void VstGUILoader::Attach() {
  editorObject_ = CreateGUI(instrument());
  // width_ and height_ remain as the size getRect reports after close has destroyed the editor
  // object.
  width_ = editorObject_->Width();
  height_ = editorObject_->Height();
  effect_->setEditor(this);
}

bool VstGUILoader::getRect(vst2::ERect** rect) {
  // The editor's size at its scale, in a rectangle that stays put for as
  // long as the instance lives (hosts keep the pointer).
  int w = width_, h = height_;
  if (editorObject_ != nullptr) editorObject_->ScaledSize(w, h);
  // ERect's order is top, left, bottom, right, so height goes to bottom and width to right; each
  // field is an int16 and holds at most 32767.
  rect_ = {0, 0, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w)};
  *rect = &rect_;
  return true;
}

bool VstGUILoader::open(void* parentWindow) {
  // An existing object is closed and reopened as it is; a new one is built only after close() has
  // reset it.
  if (editorObject_ != nullptr) editorObject_->Close();  // opened twice: start afresh
  if (editorObject_ == nullptr) editorObject_ = CreateGUI(instrument());
  if (parentWindow == nullptr || !editorObject_->Open(parentWindow)) {
    systemWindow_ = nullptr;
    return false;
  }
  systemWindow_ = parentWindow;
  return true;
}

void VstGUILoader::close() {
  if (editorObject_ != nullptr) {
    editorObject_->Close();
    editorObject_.reset();
  }
  systemWindow_ = nullptr;
}

void VstGUILoader::idle() {
  if (editorObject_ != nullptr && editorObject_->isOpen()) editorObject_->Idle();
}

vst2::VstIntPtr VstGUILoader::command(vst2::VstIntPtr command, void* ptr, float opt) {
  if (command == editor_commands::kOpenHeadless) {
    if (editorObject_ != nullptr) editorObject_->Close();
    if (editorObject_ == nullptr) editorObject_ = CreateGUI(instrument());
    // An opt of 0 or below means scale 1.0; systemWindow_ is set to the loader itself, so isOpen
    // reports true without a host window.
    if (!editorObject_->OpenHeadless(opt > 0 ? opt : 1.0)) return 0;
    systemWindow_ = this;
    return 1;
  }
  // Every other command needs an editor object that is open; otherwise it answers 0.
  return editorObject_ != nullptr && editorObject_->isOpen() ? EditorCommand(*editorObject_, command, ptr, opt) : 0;
}

vst2::VstIntPtr VstGUILoader::EditorCommand(EffectGUIBase& editor, vst2::VstIntPtr command, void* ptr, float opt) {
  using namespace editor_commands;
  platform::HeadlessPlatform* headless = editor.headless();
  switch (command) {
    case kAdvance:
      // Without a headless platform no time is advanced and the editor only idles; the Idle after
      // the branch lets the editor catch up with the advance.
      if (headless != nullptr) {
        headless->Advance(static_cast<int>(opt));
      } else {
        editor.Idle();
      }
      editor.Idle();
      return 1;
    case kClick:
      if (headless == nullptr || ptr == nullptr) return 0;
      // ptr holds two ints, x then y; a drag's four are x0, y0, x1, y1.
      headless->Click(editor.native(), static_cast<int*>(ptr)[0], static_cast<int*>(ptr)[1]);
      editor.Idle();
      return 1;
    case kDrag: {
      if (headless == nullptr || ptr == nullptr) return 0;
      const int* p = static_cast<int*>(ptr);
      headless->Drag(editor.native(), p[0], p[1], p[2], p[3]);
      editor.Idle();
      return 1;
    }
    case kWritePng:
      if (ptr == nullptr) return 0;
      // Idle runs first so the backing surface holds the latest drawing; the answer is 1 only when
      // cairo reports success.
      editor.Idle();
      return cairo_surface_write_to_png(editor.native()->backing(), static_cast<const char*>(ptr)) ==
                     CAIRO_STATUS_SUCCESS
                 ? 1
                 : 0;
    case kDialogPng:
      if (headless == nullptr || ptr == nullptr) return 0;
      return editor.DialogPicture(static_cast<int>(opt), static_cast<const char*>(ptr)) ? 1 : 0;
    case kSelectPage:
      editor.SelectPage(static_cast<int>(opt));
      editor.Idle();
      return 1;
    default:
      return 0;
  }
}

bool VstGUILoader::onKeyDown(int character, int virtualKey, int modifiers) {
  // The short-circuit keeps HostKey from running on a closed or destroyed editor; false hands the
  // key back to the host.
  return editorObject_ != nullptr && editorObject_->isOpen() && editorObject_->HostKey(character, virtualKey, modifiers);
}
