// The two-pole recursion of the stereo filter on both channels at once,
// four frames a step, in double precision. Processors with AVX take a path
// that does the feed-forward part of two frames in one operation; it makes
// the same operations in the same order as the SSE2 path, so the two agree
// to the last bit and the sound does not depend on the processor.
// Thread: any; the state belongs to the caller.
#pragma once

namespace stereo_biquad {

struct Coefficients {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Both channels' last two inputs and outputs, left first in each pair.
struct State {
  double x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};
};

enum class Path { kSse2, kAvx, kAvx512 };

// Whether this processor can take the path.
bool Available(Path path);

// Filters frames of the two channels (in place is allowed) on the best
// available path, or on the one given.
void Run(const Coefficients& c, State& s, const float* leftIn, const float* rightIn, float* leftOut,
         float* rightOut, int frames);
void Run(Path path, const Coefficients& c, State& s, const float* leftIn, const float* rightIn,
         float* leftOut, float* rightOut, int frames);

// Two filters at once, each on its own pair of channels, in place: with AVX
// their four channels share each operation, which also hides the wait of
// one recursion behind the other; otherwise one runs after the other. Each
// filter's outputs are the bits Run gives it alone.
void RunPair(const Coefficients& ca, State& sa, float* leftA, float* rightA,
             const Coefficients& cb, State& sb, float* leftB, float* rightB, int frames);
void RunPair(Path path, const Coefficients& ca, State& sa, float* leftA, float* rightA,
             const Coefficients& cb, State& sb, float* leftB, float* rightB, int frames);

// One filter's part of RunFour: its coefficients, state and channels.
struct Channels {
  const Coefficients* c;
  State* state;
  float* left;
  float* right;
};

// Four filters at once, in place: with AVX-512 their eight channels share
// each operation; otherwise as two pairs. Each filter's outputs are the
// bits Run gives it alone.
void RunFour(const Channels (&f)[4], int frames);
void RunFour(Path path, const Channels (&f)[4], int frames);

}  // namespace stereo_biquad
