// The per-block breakpoint lists a voice fills and reads within one block.
// The voices of a layer render one after another, and each refills these
// before reading them, so the instrument keeps one set per layer for all the
// layer's voices: a chord's first block then finds them in the processor's
// cache after the first voice, where each voice's own would be fetched anew.
// Thread: audio thread.
#pragma once

#include <vector>

#include "engine/envelope/envelope.h"
#include "engine/envelope/window_view.h"
#include "engine/modulation/routing_table.h"
#include "engine/oscillators/unison_noise.h"
#include "engine/oscillators/unison_osc.h"

struct VoiceLists {
  static constexpr int kCopies = UnisonOsc::kMaxCopies;
  static constexpr int kList = Envelope::kBlockCapacity;

  Envelope amplitude{1, kList}, voice{5, kList}, wave{3, kList}, filter{3, kList}, effects{4, kList},
      modulation{23, kList}, vectorX{1, kList}, vectorY{1, kList}, balance{1, kList},
      glideExtract{1, kList}, spare{1, kList};
  // Per copy: pan and frequency before modulation or glide combine them
  // into the stacks' lists, and the glided frequency before the ratios.
  Envelope pan{kCopies, kList}, frequency{kCopies, kList}, frequencyCombined{kCopies, kList};
  // The voice's modulation inputs, which its routing fills each block.
  std::vector<ZModValues> inputs = std::vector<ZModValues>(kVoiceInputs, ZModValues(1));
  // The stacks' lists, which the voice fills just before each renders.
  UnisonOsc::Lists oscillators;
  UnisonNoise::Lists noise;
  // This block's windows of the Voice, Wave and Effects lines.
  WindowView voiceWindow{voice};
  WindowView waveWindow{wave};
  WindowView effectsWindow{effects};

  VoiceLists() = default;
  VoiceLists(const VoiceLists&) = delete;
  VoiceLists& operator=(const VoiceLists&) = delete;
};
