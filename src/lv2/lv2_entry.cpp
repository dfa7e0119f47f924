// The LV2 bundle's library: the plug-in's descriptor (Zelvane through the
// LV2 adapter, with the state and worker interfaces) and the X11 UI's
// (the same editor as in VST 2, made for the instance the host hands over
// through instance-access).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include "editor/gui.h"
#include "engine/instrument/zelvane.h"
#include "lv2/lv2_instrument.h"
#include "platform/platform.h"

namespace {

// The handle the host passes back is the Lv2Instrument that Instantiate released to it.
Lv2Instrument* Self(LV2_Handle h) { return static_cast<Lv2Instrument*>(h); }

// Returns null when the host gives no URID map or construction throws; the host treats null as a
// failed instantiation. Ownership passes to the host until Cleanup deletes the instance.
LV2_Handle Instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
  try {
    auto self = std::make_unique<Lv2Instrument>(std::make_unique<Zelvane>(InstanceOptions{"zelvane"}), rate, features);
    if (!self->ok()) {
      std::fprintf(stderr, "Zelvane: the host offers no URID map; LV2 needs one\n");
      return nullptr;
    }
    return self.release();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Zelvane: the plug-in could not be created (%s)\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Zelvane: the plug-in could not be created\n");
  }
  return nullptr;
}

void ConnectPort(LV2_Handle h, std::uint32_t port, void* data) { Self(h)->ConnectPort(port, data); }
// Nothing to prepare or stop between activations; all state lives in the instance.
void Activate(LV2_Handle) {}
void Run(LV2_Handle h, std::uint32_t frames) { Self(h)->Run(frames); }
void Deactivate(LV2_Handle) {}
void Cleanup(LV2_Handle h) { delete Self(h); }

// An exception must not cross the C interface, so any exception becomes ERR_UNKNOWN. The flags and
// features are not used.
LV2_State_Status Save(LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t,
                      const LV2_Feature* const*) {
  try {
    return Self(h)->Save(store, handle);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status Restore(LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         std::uint32_t, const LV2_Feature* const*) {
  try {
    return Self(h)->Restore(retrieve, handle);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

// The job carries no data and needs no reply, so the respond function and payload are ignored.
LV2_Worker_Status Work(LV2_Handle h, LV2_Worker_Respond_Function, LV2_Worker_Respond_Handle, std::uint32_t,
                       const void*) {
  return Self(h)->Work();
}

LV2_Worker_Status WorkResponse(LV2_Handle, std::uint32_t, const void*) { return LV2_WORKER_SUCCESS; }

// Static interfaces live for the whole process, so the pointers handed to the host stay valid. The
// worker has no end_run callback.
const void* ExtensionData(const char* uri) {
  static const LV2_State_Interface state{Save, Restore};
  static const LV2_Worker_Interface worker{Work, WorkResponse, nullptr};
  if (std::strcmp(uri, LV2_STATE__interface) == 0) return &state;
  if (std::strcmp(uri, LV2_WORKER__interface) == 0) return &worker;
  return nullptr;
}

// The fields are positional: URI, the lifecycle callbacks in the order LV2 defines, then extension
// data.
const LV2_Descriptor kPlugin = {lv2ports::kPluginUri, Instantiate, ConnectPort, Activate, Run, Deactivate, Cleanup,
                                ExtensionData};

// The UI: the editor in the host's window, bound to the instance.
struct Ui {
  // Not owned. The instance belongs to the plug-in side and is reached through instance-access.
  Lv2Instrument* dsp = nullptr;
  std::unique_ptr<GUI> editor;
  LV2UI_Write_Function write = nullptr;
  LV2UI_Controller controller = nullptr;
  const LV2UI_Resize* resize = nullptr;
  const LV2UI_Touch* touch = nullptr;

  // The resizer is cleared first, so the instance cannot call into this Ui while the editor
  // closes.
  ~Ui() {
    if (dsp != nullptr) dsp->SetResizer(nullptr);
    if (editor != nullptr) editor->Close();
  }
  // ui_resize reports success with 0. This returns false when the host offered no resize feature.
  bool Resize(int w, int h) const { return resize != nullptr && resize->ui_resize(resize->handle, w, h) == 0; }
  void Flush() {
    dsp->TakeChangedPorts(
        [this](int port, float value) {
          // Protocol 0 sends a plain float to the control port of that index.
          if (write != nullptr) write(controller, static_cast<std::uint32_t>(port), sizeof(float), 0, &value);
        },
        [this](int port, bool grabbed) {
          if (touch != nullptr) touch->touch(touch->handle, static_cast<std::uint32_t>(port), grabbed);
        });
  }
};

const void* UiFeature(const LV2_Feature* const* features, const char* uri) {
  for (int i = 0; features != nullptr && features[i] != nullptr; ++i) {
    if (std::strcmp(features[i]->URI, uri) == 0) return features[i]->data;
  }
  return nullptr;
}

LV2UI_Handle UiInstantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                           LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
  // The instance-access data is the plug-in's handle, which is the Lv2Instrument. The UI requires
  // both this and the parent window, as the Turtle description declares.
  void* parent = const_cast<void*>(UiFeature(features, LV2_UI__parent));
  auto* dsp = static_cast<Lv2Instrument*>(const_cast<void*>(UiFeature(features, LV2_INSTANCE_ACCESS_URI)));
  if (parent == nullptr || dsp == nullptr) {
    std::fprintf(stderr, "Zelvane: the editor needs the host's window and instance access\n");
    return nullptr;
  }
  try {
    auto ui = std::make_unique<Ui>();
    ui->dsp = dsp;
    ui->write = write;
    ui->controller = controller;
    ui->resize = static_cast<const LV2UI_Resize*>(UiFeature(features, LV2_UI__resize));
    ui->touch = static_cast<const LV2UI_Touch*>(UiFeature(features, LV2_UI__touch));
    ui->editor = std::make_unique<GUI>(&dsp->instrument());
    // On failure the unique_ptr deletes the Ui. Its destructor only clears a resizer that was
    // never installed and closes the editor.
    if (!ui->editor->Open(parent)) return nullptr;
    // The capture stays valid until UiCleanup, whose destructor removes the resizer before the Ui
    // is freed.
    Ui* raw = ui.get();
    dsp->SetResizer([raw](int w, int h) { return raw->Resize(w, h); });
    int w = 0, h = 0;
    // Asks the host to fit its window to the editor's scaled size. The call does nothing without
    // the resize feature.
    ui->editor->ScaledSize(w, h);
    raw->Resize(w, h);
    if (widget != nullptr) {
      platform::NativeWindow* native = ui->editor->native();
      *widget = reinterpret_cast<LV2UI_Widget>(native != nullptr ? native->handle() : 0);
    }
    return ui.release();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Zelvane: the editor could not be opened (%s)\n", e.what());
  }
  return nullptr;
}

void UiCleanup(LV2UI_Handle h) { delete static_cast<Ui*>(h); }

// The DSP side applies the host's port values itself.
void UiPortEvent(LV2UI_Handle, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {}

// Pumps the editor, then forwards its parameter changes and gestures to the host. Returning 0
// tells the host the UI is still open.
int UiIdle(LV2UI_Handle h) {
  auto* ui = static_cast<Ui*>(h);
  ui->editor->Idle();
  ui->Flush();
  return 0;
}

const void* UiExtensionData(const char* uri) {
  static const LV2UI_Idle_Interface idle{UiIdle};
  if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idle;
  return nullptr;
}

// The UI's port events are ignored, because Run applies port values on the DSP side.
const LV2UI_Descriptor kUi = {lv2ports::kUiUri, UiInstantiate, UiCleanup, UiPortEvent, UiExtensionData};

}  // namespace

// Only one plug-in is offered. Any higher index returns null, which ends the host's enumeration.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  return index == 0 ? &kPlugin : nullptr;
}

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
  return index == 0 ? &kUi : nullptr;
}
