// The host's state chunk and the patch files.
#include <cstdio>
#include <cstring>

#include "engine/instrument/zelvane.h"
#include "persist/patch.h"
#include "persist/streams.h"
#include "core/message_box.h"

const std::string& Zelvane::GetState() {
  stateText_.clear();  // the reserved storage is kept
  StringWriter writer(stateText_);
  patch::WritePatch(*this, writer);
  return stateText_;
}

bool Zelvane::SetState(const void* data, std::size_t size) {
  if (data == nullptr || size == 0) return false;
  bool loaded = false;
  try {
    // The host may free or reuse its buffer: read from our own copy.
    chunkCopy_.assign(static_cast<const char*>(data), size);
    const std::string header = std::string(PatchLibraryKind().typeWord) + "\r";
    if (chunkCopy_.compare(0, header.size(), header) == 0) {
      // A whole patch file handed over as a chunk (zelvane-render --patch).
      FileImageReader reader(chunkCopy_.data(), chunkCopy_.size());
      FileKind kind = PatchLibraryKind();
      if (ReadFileHeader(reader, kind)) {
        loaded = patch::ReadPatch(*this, reader);
      } else {
        std::fprintf(stderr, "Zelvane: the patch was not loaded and nothing changed: "
                             "a patch file of a version this one does not read\n");
      }
    } else {
      StringReader reader(chunkCopy_.data(), chunkCopy_.size());
      loaded = patch::ReadPatch(*this, reader);
    }
  } catch (const std::exception&) {
    ShowMessageBox("Zelvane Error: Could not restore plug-in state", "", MessageBoxButtons::kOk);
    loaded = false;
  }
  if (loaded) undoHistory_.Clear();  // the host's sound: the editor's steps led elsewhere
  if (loaded && editor() != nullptr) editor()->RefreshPage();
  return loaded;
}

bool Zelvane::LoadPatch(const std::string& category, const std::string& name) {
  // No message box here: the caller tells the user what failed, in one box
  // (the preset page, the top bar's arrows). The reason goes to stderr.
  ParameterFileReader reader;
  std::string why;
  bool ok = false;
  try {
    if (!patchLibrary_.OpenForRead(category, name, reader)) {
      why = patchLibrary_.lastError();
    } else if (patch::ReadPatch(*this, reader, why)) {
      ok = true;
      SetPatchName(name);
      SetCategory(category);
      if (editor() != nullptr) editor()->RefreshPage();
    }
  } catch (const std::exception& e) {
    why = e.what();
    ok = false;
  }
  reader.Close();
  if (!ok) {
    std::fprintf(stderr, "Zelvane: the patch %s/%s was not loaded: %s\n", category.c_str(), name.c_str(),
                 why.c_str());
  }
  return ok;
}

bool Zelvane::SavePatch(const std::string& category, const std::string& name) {
  const std::string suffix(PresetLibrary::kUserSuffix);
  const bool hasSuffix = name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  const std::string saved = hasSuffix ? name : name + suffix;
  ParameterFileWriter writer;
  if (!patchLibrary_.OpenForWrite(category, saved, writer)) {
    if (!patchLibrary_.declined()) {
      std::fprintf(stderr, "Zelvane: the patch was not saved: %s\n", patchLibrary_.lastError().c_str());
    }
    return false;
  }
  // The file stores the name it is saved under; a save that fails keeps
  // the names the sound had.
  const std::string previousName = patchName_, previousCategory = category_;
  SetPatchName(saved);
  SetCategory(category);
  bool ok = false;
  try {
    patch::WritePatch(*this, writer);
    ok = writer.Close();
  } catch (const std::exception&) {
    writer.Abandon();
  }
  if (!ok) {
    std::fprintf(stderr, "Zelvane: the patch was not saved: %s\n", writer.error().c_str());
    SetPatchName(previousName);
    SetCategory(previousCategory);
  }
  patchLibrary_.Rescan();
  return ok;
}

bool Zelvane::SaveWaveform(const std::string& category, const std::string& name, int lane) {
  std::lock_guard edit(editMutex_);
  return ::SaveWaveform(waveformLibrary_, voiceSettings(selectedVoice()).waveSet(), lane, category,
                        name);
}

WaveformLoad Zelvane::LoadWaveform(const std::string& category, const std::string& name, int lane) {
  std::lock_guard edit(editMutex_);
  return ::LoadWaveform(waveformLibrary_, voiceSettings(selectedVoice()).waveSet(), lane, category,
                        name);
}
