// WAV files: a stereo writer for the renderer that makes the same bytes
// whether they go to a file or a pipe, and a whole-file reader through
// libsndfile for tests.
// Thread: a WavWriter belongs to one thread; the free functions are reentrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zhost {

class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class WavSampleFormat { kPcm16, kPcm24, kFloat32 };

// Bytes of a stereo WAV file of this many frames, header included.
std::uint64_t WavFileBytes(std::int64_t frames, WavSampleFormat format);
// The most frames a stereo WAV file can hold: its chunk sizes are 32-bit.
std::int64_t MaxWavFrames(WavSampleFormat format);

// Writes a stereo WAV whose length is known beforehand: the header goes
// out at once with the final sizes, so the stream may be a pipe; samples
// follow as they come. PCM clips at full scale instead of wrapping round;
// float is written as it is.
class WavWriter {
 public:
  // name is the file's name for messages. Throws WavError when the length
  // does not fit in a WAV file or the header cannot be written.
  WavWriter(std::FILE* out, std::string name, int sampleRate, WavSampleFormat format,
            std::int64_t frames);
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Throws WavError with the system's reason, or for more frames than announced.
  void Write(const float* left, const float* right, std::size_t frames);
  // Flushes the stream; throws WavError when fewer frames came than
  // announced or the stream failed.
  void Finish();

  std::int64_t framesWritten() const { return framesWritten_; }

 private:
  void Put(const void* data, std::size_t size);

  std::FILE* out_;
  std::string name_;
  WavSampleFormat format_;
  std::int64_t frames_;
  std::int64_t framesWritten_ = 0;
  std::vector<unsigned char> bytes_;
};

// Writes a whole stereo signal to a file, replacing it only when complete;
// left and right must have the same length. Throws WavError.
void WriteWav(const std::string& path, std::span<const float> left, std::span<const float> right,
              int sampleRate, WavSampleFormat format);

struct WavData {
  int sampleRate = 0;
  std::vector<std::vector<float>> channels;  // one vector per channel, equal lengths
  std::optional<WavSampleFormat> format;     // empty for encodings we do not write

  std::size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
  std::vector<float> Interleaved() const;
};

// Reads any file libsndfile understands as floats in -1..1; throws WavError.
WavData ReadWav(const std::string& path);

}  // namespace zhost
