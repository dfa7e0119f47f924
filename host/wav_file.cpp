/*
 * Writes stereo WAV files by building the RIFF header itself and streaming quantised samples, and
 * reads WAV files back through libsndfile. A WavWriter is told the frame count up front: its
 * constructor writes a header announcing it, Write encodes blocks in chunks of kChunkFrames and
 * refuses frames beyond it, and Finish confirms the count matched and flushes. WriteWav runs that
 * sequence into a ReplacingFile and commits it. ReadWav returns every channel as floats with the
 * sample rate and, for the three supported WAV encodings, the format.
 */
#include "wav_file.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "persist/replacing_file.h"

namespace zhost {
namespace {

constexpr std::size_t kChunkFrames = 4096;
constexpr int kChannels = 2;

int BytesPerSample(WavSampleFormat format) {
  switch (format) {
    case WavSampleFormat::kPcm16:
      return 2;
    case WavSampleFormat::kPcm24:
      return 3;
    case WavSampleFormat::kFloat32:
      return 4;
  }
  throw std::invalid_argument("unknown WAV sample format");
}

// RIFF header, "fmt " chunk, a "fact" chunk for float (non-PCM WAV files
// need one), then the "data" chunk's header.
std::uint32_t HeaderBytes(WavSampleFormat format) {
  // 12 bytes of RIFF header, 24 of "fmt " chunk and 8 of "data" chunk header make 44; the 12-byte
  // "fact" chunk makes 56.
  return format == WavSampleFormat::kFloat32 ? 56 : 44;
}

void PutLe(std::vector<unsigned char>& out, std::uint64_t value, int bytes) {
  // Little-endian, low byte first, keeping only `bytes` bytes: 0x12345678 in 4 bytes gives 78 56
  // 34 12.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutTag(std::vector<unsigned char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

std::vector<unsigned char> Header(int sampleRate, WavSampleFormat format, std::int64_t frames) {
  const auto blockAlign = static_cast<std::uint32_t>(kChannels * BytesPerSample(format));
  const std::uint64_t data = static_cast<std::uint64_t>(frames) * blockAlign;
  const bool isFloat = format == WavSampleFormat::kFloat32;
  std::vector<unsigned char> h;
  PutTag(h, "RIFF");
  // The RIFF size counts everything after its own 8 bytes. Example: 100 frames of 24-bit stereo
  // are 600 data bytes, so 36 + 600 = 636.
  PutLe(h, HeaderBytes(format) - 8 + data, 4);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  PutLe(h, 16, 4);
  PutLe(h, isFloat ? 3 : 1, 2);  // IEEE float or integer PCM
  PutLe(h, kChannels, 2);
  PutLe(h, static_cast<std::uint32_t>(sampleRate), 4);
  // Bytes per second: 44100 Hz × 6 bytes per frame gives 264600.
  PutLe(h, static_cast<std::uint64_t>(sampleRate) * blockAlign, 4);
  PutLe(h, blockAlign, 2);
  PutLe(h, 8u * static_cast<unsigned>(BytesPerSample(format)), 2);
  if (isFloat) {
    PutTag(h, "fact");
    PutLe(h, 4, 4);
    // The fact chunk holds the frame count per channel.
    PutLe(h, static_cast<std::uint64_t>(frames), 4);
  }
  PutTag(h, "data");
  PutLe(h, data, 4);
  return h;
}

// Full scale is 2^(bits-1), so libsndfile's reading (which divides by the
// same power of two) gives back exactly the quantised value.
std::int32_t Quantise(float x, float fullScale) {
  if (std::isnan(x)) return 0;
  const float scaled = x * fullScale;
  // The clamps keep the result in range: at 16 bits, 1.0 scales to 32768 and becomes 32767, -1.0
  // stays -32768, and infinities land on the same limits.
  if (scaled >= fullScale - 1.0f) return static_cast<std::int32_t>(fullScale - 1.0f);
  if (scaled <= -fullScale) return static_cast<std::int32_t>(-fullScale);
  return static_cast<std::int32_t>(std::lrintf(scaled));
}

}  // namespace

std::uint64_t WavFileBytes(std::int64_t frames, WavSampleFormat format) {
  // Negative frame counts count as zero. Example: 44100 frames of 16-bit stereo take 44 + 176400
  // bytes.
  return HeaderBytes(format) +
         static_cast<std::uint64_t>(std::max<std::int64_t>(frames, 0)) * kChannels * BytesPerSample(format);
}

std::int64_t MaxWavFrames(WavSampleFormat format) {
  // The RIFF size (everything after its first 8 bytes) is the largest field.
  const std::uint64_t room = 0xFFFFFFFFull - (HeaderBytes(format) - 8);
  // Example: 24-bit PCM leaves 4294967295 - 36 = 4294967259 bytes, so 715827876 frames of 6 bytes,
  // about 4.5 hours at 44100 Hz.
  return static_cast<std::int64_t>(room / (kChannels * BytesPerSample(format)));
}

WavWriter::WavWriter(std::FILE* out, std::string name, int sampleRate, WavSampleFormat format,
                     std::int64_t frames)
    : out_(out), name_(std::move(name)), format_(format), frames_(frames) {
  if (sampleRate <= 0) throw WavError(name_ + ": sample rate must be positive");
  // Checked before the header is written, since its 4-byte size fields could not describe more.
  if (frames < 0 || frames > MaxWavFrames(format)) {
    throw WavError(name_ + ": " + std::to_string(frames) + " frames do not fit in a WAV file");
  }
  const std::vector<unsigned char> header = Header(sampleRate, format, frames);
  Put(header.data(), header.size());
}

void WavWriter::Put(const void* data, std::size_t size) {
  if (std::fwrite(data, 1, size, out_) != size) {
    throw WavError("cannot write " + name_ + ": " + std::strerror(errno));
  }
}

void WavWriter::Write(const float* left, const float* right, std::size_t frames) {
  // Only frames still owed to the header are accepted, and the check runs before any byte of this
  // call is written.
  if (static_cast<std::int64_t>(frames) > frames_ - framesWritten_) {
    throw WavError(name_ + ": more frames than the header announces");
  }
  const int width = BytesPerSample(format_);
  while (frames > 0) {
    const std::size_t n = std::min(frames, kChunkFrames);
    // Encoding in chunks keeps bytes_ at most 4096 × 2 × 4 bytes however long the block; it is
    // reused across calls.
    bytes_.resize(n * kChannels * static_cast<std::size_t>(width));
    unsigned char* at = bytes_.data();
    for (std::size_t i = 0; i < n; ++i) {
      for (const float x : {left[i], right[i]}) {
        std::uint32_t word = 0;
        switch (format_) {
          case WavSampleFormat::kPcm16:
            word = static_cast<std::uint32_t>(Quantise(x, 32768.0f));
            break;
          case WavSampleFormat::kPcm24:
            word = static_cast<std::uint32_t>(Quantise(x, 8388608.0f));
            break;
          case WavSampleFormat::kFloat32:
            word = std::bit_cast<std::uint32_t>(x);
            break;
        }
        // The low `width` bytes of the two's complement word, little-endian: -1 at 24 bits is
        // written FF FF FF.
        for (int b = 0; b < width; ++b) *at++ = static_cast<unsigned char>(word >> (8 * b));
      }
    }
    Put(bytes_.data(), bytes_.size());
    framesWritten_ += static_cast<std::int64_t>(n);
    left += n;
    right += n;
    frames -= n;
  }
}

void WavWriter::Finish() {
  if (framesWritten_ != frames_) {
    throw WavError(name_ + ": " + std::to_string(framesWritten_) + " frames written of the " +
                   std::to_string(frames_) + " the header announces");
  }
  // Flushing here surfaces buffered write errors before the caller commits the file.
  if (std::fflush(out_) != 0) throw WavError("cannot write " + name_ + ": " + std::strerror(errno));
}

void WriteWav(const std::string& path, std::span<const float> left, std::span<const float> right,
              int sampleRate, WavSampleFormat format) {
  if (left.size() != right.size()) {
    throw std::invalid_argument("left and right channels differ in length");
  }
  ReplacingFile file;
  if (!file.Open(path)) throw WavError(file.error());
  if (file.stream() == nullptr) throw WavError("cannot write " + path + ": " + std::strerror(errno));
  WavWriter writer(file.stream(), path, sampleRate, format, static_cast<std::int64_t>(left.size()));
  writer.Write(left.data(), right.data(), left.size());
  writer.Finish();
  if (!file.Commit()) throw WavError(file.error());
}

std::vector<float> WavData::Interleaved() const {
  std::vector<float> out;
  // Frame-major order: L0 R0 L1 R1 for stereo.
  out.reserve(frames() * channels.size());
  for (std::size_t i = 0; i < frames(); ++i) {
    for (const auto& channel : channels) out.push_back(channel[i]);
  }
  return out;
}

WavData ReadWav(const std::string& path) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info),
                                                   &sf_close);
  // With a null handle sf_strerror reports why the open failed.
  if (!file) throw WavError("cannot read " + path + ": " + sf_strerror(nullptr));
  if (info.channels <= 0) throw WavError(path + ": no channels");

  WavData data;
  data.sampleRate = info.samplerate;
  // Any other container or encoding leaves data.format as WavData initialises it.
  if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV) {
    switch (info.format & SF_FORMAT_SUBMASK) {
      case SF_FORMAT_PCM_16:
        data.format = WavSampleFormat::kPcm16;
        break;
      case SF_FORMAT_PCM_24:
        data.format = WavSampleFormat::kPcm24;
        break;
      case SF_FORMAT_FLOAT:
        data.format = WavSampleFormat::kFloat32;
        break;
      default:
        break;
    }
  }
  const auto channels = static_cast<std::size_t>(info.channels);
  data.channels.resize(channels);
  // Read in chunks rather than trusting the header's frame count.
  std::vector<float> buffer(kChunkFrames * channels);
  for (;;) {
    const sf_count_t got =
        sf_readf_float(file.get(), buffer.data(), static_cast<sf_count_t>(kChunkFrames));
    // sf_readf_float converts any stored encoding to float and returns 0 both at the end and on
    // error; sf_error below tells them apart.
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      for (std::size_t c = 0; c < channels; ++c) {
        data.channels[c].push_back(buffer[static_cast<std::size_t>(i) * channels + c]);
      }
    }
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
    throw WavError("cannot read " + path + ": " + sf_strerror(file.get()));
  }
  return data;
}

}  // namespace zhost
