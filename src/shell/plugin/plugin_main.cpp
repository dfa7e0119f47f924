// The library's entry point and its single factory.
#include <cstdio>
#include <exception>
#include <memory>

#include "editor/gui.h"
#include "engine/instrument/zelvane.h"
#include "core/message_box.h"
#include "shell/plugin/vst_gui_loader.h"
#include "shell/vst_base.h"

// The interface the entry point creates every effect through; each call builds one new adapter
// with its editor loader and returns it as a raw pointer whose AEffect goes to the host.
class IVSTFactory {
 public:
  virtual ~IVSTFactory() = default;
  virtual AudioEffectX* CreateInstance(vst2::audioMasterCallback audioMaster) = 0;
};

// Set by the constructor of the one static VSTFactory during static initialisation and cleared by
// its destructor; if it is still null, the entry point shows an error and returns null.
IVSTFactory* globalVSTFactory = nullptr;

template <class Instrument, class Editor>
class VSTFactory : public IVSTFactory {
 public:
  // Binds editor type E to the loader's CreateGUI, so VstGUILoader can build the editor again
  // after a close has destroyed it.
  template <class E>
  class GUILoader : public VstGUILoader {
   public:
    using VstGUILoader::VstGUILoader;

   protected:
    std::unique_ptr<EffectGUIBase> CreateGUI(InstrumentBase* instrument) override {
      return std::make_unique<E>(instrument);
    }
  };

  VSTFactory() { globalVSTFactory = this; }
  ~VSTFactory() override {
    if (globalVSTFactory == this) globalVSTFactory = nullptr;
  }

  // The effect stays in a unique_ptr until Attach has run, so a throw while building the
  // instrument, the adapter or the editor destroys it, and the exception reaches the entry point's
  // catch.
  AudioEffectX* CreateInstance(vst2::audioMasterCallback audioMaster) override {
    auto effect = std::make_unique<VstBase>(audioMaster, std::make_unique<Instrument>());
    auto* loader = new GUILoader<Editor>(effect.get());
    loader->Attach();  // the effect owns the loader from here on
    return effect.release();
  }
};

namespace {
VSTFactory<Zelvane, GUI> gFactory;
}

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(
    vst2::audioMasterCallback audioMaster) {
  // A missing host callback, or a host that answers 0 to audioMasterVersion, is refused before
  // anything is created.
  if (audioMaster == nullptr) return nullptr;
  if (audioMaster(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  // Every exception stops here so none crosses into the host; each failure path ends in a null
  // return.
  try {
    if (globalVSTFactory == nullptr) {
      ShowMessageBox("Ulmar Error: globalVSTFactory not set", "", MessageBoxButtons::kOk);
      return nullptr;
    }
    AudioEffectX* effect = globalVSTFactory->CreateInstance(audioMaster);
    return effect->getAeffect();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Zelvane: the plug-in could not be created (%s)\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Zelvane: the plug-in could not be created\n");
  }
  return nullptr;
}

// Older hosts look the entry point up as "main".
extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMainLegacy(
    vst2::audioMasterCallback audioMaster) __asm__("main");
extern "C" vst2::AEffect* VSTPluginMainLegacy(vst2::audioMasterCallback audioMaster) {
  return VSTPluginMain(audioMaster);
}
