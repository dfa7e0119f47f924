#include "shell/plugin/vst_gui_loader.h"

#include "shell/editor_commands.h"

VstGUILoader::~VstGUILoader() {
  if (editorObject_ != nullptr) editorObject_->Close();
}

void VstGUILoader::Attach() {
  editorObject_ = CreateGUI(effect_);
  width_ = editorObject_->Width();
  height_ = editorObject_->Height();
  effect_->setEditor(this);
}

bool VstGUILoader::getRect(vst2::ERect** rect) {
  // The editor's size at its scale, in a rectangle that stays put for as
  // long as the instance lives (hosts keep the pointer).
  int w = width_, h = height_;
  if (editorObject_ != nullptr) editorObject_->ScaledSize(w, h);
  rect_ = {0, 0, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w)};
  *rect = &rect_;
  return true;
}

bool VstGUILoader::open(void* parentWindow) {
  if (editorObject_ != nullptr) editorObject_->Close();  // opened twice: start afresh
  if (editorObject_ == nullptr) editorObject_ = CreateGUI(effect_);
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
    if (editorObject_ == nullptr) editorObject_ = CreateGUI(effect_);
    if (!editorObject_->OpenHeadless(opt > 0 ? opt : 1.0)) return 0;
    systemWindow_ = this;
    return 1;
  }
  return editorObject_ != nullptr ? editorObject_->Command(command, ptr, opt) : 0;
}

bool VstGUILoader::onKeyDown(int character, int virtualKey, int modifiers) {
  return editorObject_ != nullptr && editorObject_->isOpen() && editorObject_->HostKey(character, virtualKey, modifiers);
}
