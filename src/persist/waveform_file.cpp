/*
 * Saves one lane of a wave set as a file in the preset library and loads it back. Stream errors
 * while writing abandon the file, and every failure except a declined open is printed. Loading
 * reports whether the file could not be opened, was refused as damaged, or was loaded. A damaged
 * file leaves the set unchanged.
 */
#include "persist/waveform_file.h"

#include <cstdio>

#include "persist/preset_library.h"
#include "persist/streams.h"
#include "persist/wave_record.h"

bool SaveWaveform(PresetLibrary& library, const WaveSet& set, int lane,
                  const std::string& category, const std::string& name) {
  ParameterFileWriter writer;
  if (!library.OpenForWrite(category, name, writer)) {
    if (!library.declined()) {
      std::fprintf(stderr, "Zelvane: the waveform was not saved: %s\n", library.lastError().c_str());
    }
    return false;
  }
  // ok stays false when writing throws, so the failure message below covers both a throw and a
  // failed Close.
  bool ok = false;
  try {
    WriteWaveRecord(set, lane, writer);
    ok = writer.Close();
  } catch (const StreamError&) {
    writer.Abandon();
  }
  if (!ok) std::fprintf(stderr, "Zelvane: the waveform was not saved: %s\n", writer.error().c_str());
  // Rescanned after every attempt that opened a file, whether it succeeded or not.
  library.Rescan();
  return ok;
}

WaveformLoad LoadWaveform(PresetLibrary& library, WaveSet& set, int lane,
                          const std::string& category, const std::string& name) {
  ParameterFileReader reader;
  if (!library.OpenForRead(category, name, reader)) return WaveformLoad::kNotOpened;
  WaveformLoad result = WaveformLoad::kLoaded;
  try {
    ReadWaveRecord(set, lane, reader);
  } catch (const StreamError& e) {
    std::fprintf(stderr, "Zelvane: waveform file %s/%s refused: %s\n", category.c_str(),
                 name.c_str(), e.what());
    result = WaveformLoad::kDamaged;
  }
  reader.Close();
  return result;
}
