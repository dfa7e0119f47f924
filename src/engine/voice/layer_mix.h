// The layers of a note whose effect sends hold over a block, added to the
// send buses and the outputs in one pass: every bus and output is read and
// written once a frame for the whole note, not once for each layer.
// Thread: the audio thread.
#pragma once

struct LayerMix {
  const float* left = nullptr;
  const float* right = nullptr;
  float gains[3] = {};  // the reverb, delay and distortion sends; 0 where off
  float dry = 1.0f;     // the share of the layer the outputs take
};

// Adds count layers over frames: each send bus k (where some layer's gain is
// not 0) takes the sum of the layers scaled by their gains, the outputs the
// sum scaled by their dry shares.
void MixLayers(const LayerMix* layers, int count, float* const sendLeft[3],
               float* const sendRight[3], float* leftOut, float* rightOut, int frames);
