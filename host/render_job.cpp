/*
 * Turns a MIDI sequence into a stereo WAV file through one VST 2 instance. RenderJob's constructor
 * loads and starts the plug-in, restores an optional state chunk, then applies the parameter
 * assignments. Render checks the render's size, then drives RenderSequence, which takes each
 * block's events from EventScheduler, sends them, processes the block, advances the transport and
 * passes the samples to a sink writing through WavWriter. The output is committed only when the
 * loop ends uninterrupted and the writer confirms every announced frame.
 */
#include "render_job.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "input_file.h"
#include "interrupt_watch.h"
#include "output_file.h"

namespace zhost {
namespace {

// Compared with the instance's uniqueID to decide whether a state file is checked with
// FindPatchProblem before it is handed over.
constexpr vst2::VstInt32 kOurPluginId = vst2::FourCC('T', 'v', 'Z', '1');

// "1:01:40 (3700.001 s)": hours, minutes and seconds, then the seconds to
// the millisecond without trailing zeros.
std::string Duration(double seconds) {
  const auto whole = static_cast<long long>(std::floor(seconds));
  char exact[48];
  std::snprintf(exact, sizeof exact, "%.3f", seconds);
  std::string figure = exact;
  // Stripping stops at the decimal point, so zeros of the integer part stay: "3600.000" becomes
  // "3600." and then "3600", while "3700.010" becomes "3700.01".
  figure.erase(figure.find_last_not_of('0') + 1);
  if (figure.back() == '.') figure.pop_back();
  char text[96];
  // For 3700 seconds: 3700 / 3600 = 1 hour, 3700 / 60 % 60 = 1 minute, 3700 % 60 = 40 seconds.
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld (%s s)", whole / 3600, whole / 60 % 60, whole % 60,
                figure.c_str());
  return text;
}

std::string Size(std::uint64_t bytes) {
  char text[64];
  if (bytes >= 1000000000u) {
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  }
  return text;
}

}  // namespace

std::int64_t EventFrame(double seconds, int sampleRate) {
  // Nearest frame, halves away from zero: 1.00001 s at 44100 Hz is 44100.44, so frame 44100. The
  // scheduler and RenderLengthFrames both use this, so they agree on where an event falls.
  return std::llround(seconds * sampleRate);
}

std::int64_t RenderLengthFrames(const MidiSequence& sequence, const RenderSettings& settings) {
  const std::int64_t tail = std::llround(settings.tailSeconds * settings.sampleRate);
  // Without events the render is the tail alone, which may be zero frames.
  if (sequence.events.empty()) return tail;
  const std::int64_t last = EventFrame(sequence.EndSeconds(), settings.sampleRate);
  // An event is delivered only if its frame is below the total, so at least one frame follows the
  // last one even with no tail. Example: last event at 1.0 s, 44100 Hz, 2 s tail gives 44100 +
  // 88200 = 132300 frames.
  return last + std::max<std::int64_t>(tail, 1);
}

EventScheduler::EventScheduler(const MidiSequence& sequence, int sampleRate)
    : sequence_(sequence), sampleRate_(sampleRate) {}

std::vector<MidiMessage> EventScheduler::NextBlock(int frames) {
  std::vector<MidiMessage> block;
  const std::int64_t end = position_ + frames;
  // Events must be in time order: the scan stops at the first one at or after the block's end, and
  // next_ resumes there on the next call.
  while (next_ < sequence_.events.size()) {
    const MidiEvent& event = sequence_.events[next_];
    const std::int64_t frame = EventFrame(event.seconds, sampleRate_);
    if (frame >= end) break;
    MidiMessage message;
    // The offset is counted from the block's start and never negative: a block starting at 512
    // with an event at frame 700 gives offset 188.
    message.deltaFrames = static_cast<std::int32_t>(std::max<std::int64_t>(frame - position_, 0));
    message.bytes[0] = event.status;
    message.bytes[1] = event.data1;
    message.bytes[2] = event.data2;
    block.push_back(message);
    ++next_;
  }
  position_ = end;
  return block;
}

RenderStats RenderSequence(PluginInstance& plugin, const MidiSequence& sequence,
                           const RenderSettings& settings, const BlockSink& sink,
                           const ProgressCallback& progress, const StopRequest& stop) {
  if (settings.sampleRate <= 0 || settings.blockSize <= 0) {
    throw RenderError("sample rate and block size must be positive");
  }
  const std::int64_t total = RenderLengthFrames(sequence, settings);
  plugin.transport().tempo = sequence.InitialTempoBpm();
  plugin.SetPlaying(true);

  EventScheduler scheduler(sequence, settings.sampleRate);
  std::vector<float> left(static_cast<std::size_t>(settings.blockSize));
  std::vector<float> right(left.size());
  RenderStats stats;
  while (stats.frames < total) {
    // Checked before each block, so stopping ends on a block boundary and stats.frames counts
    // rendered frames only.
    if (stop && stop()) {
      stats.stopped = true;
      break;
    }
    // The last block is shortened to what remains: a total of 1000 with blockSize 512 gives 512,
    // then 488.
    const int frames =
        static_cast<int>(std::min<std::int64_t>(settings.blockSize, total - stats.frames));
    const std::vector<MidiMessage> events = scheduler.NextBlock(frames);
    // Sent before processing so their offsets fall inside this block.
    if (!events.empty()) plugin.SendMidi(events);
    // Cleared each time so a plug-in that writes nothing yields silence, not stale data.
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    plugin.Process(left.data(), right.data(), frames);
    plugin.AdvanceTime(frames);

    for (const std::vector<float>* channel : {&left, &right}) {
      for (int i = 0; i < frames; ++i) {
        const float x = (*channel)[static_cast<std::size_t>(i)];
        // Non-finite samples are counted and clear silent but never enter peak; the sink still
        // receives them as they are.
        if (!std::isfinite(x)) {
          ++stats.nonFinite;
          stats.silent = false;
        } else if (x != 0.0f) {
          stats.silent = false;
          stats.peak = std::max(stats.peak, std::fabs(x));
        }
      }
    }
    sink(left.data(), right.data(), frames);
    stats.frames += frames;
    if (progress) progress(stats.frames, total);
  }
  return stats;
}

ParameterAssignment ParseParameterAssignment(const std::string& text) {
  const std::size_t equals = text.rfind('=');
  // Splitting at the last '=' keeps any '=' inside a name: "a=b=0.3" targets "a=b". Target and
  // value must both be non-empty.
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
    throw RenderError("--param wants INDEX=VALUE or NAME=VALUE, not '" + text + "'");
  }
  const std::string valueText = text.substr(equals + 1);
  char* end = nullptr;
  const float value = std::strtof(valueText.c_str(), &end);
  // The whole text must be the number, and in 0..1; NaN fails because every comparison with it is
  // false.
  if (end != valueText.c_str() + valueText.size() || !(value >= 0.0f && value <= 1.0f)) {
    throw RenderError("parameter value '" + valueText + "' is not a number in 0..1");
  }
  return {text.substr(0, equals), value};
}

void CheckRenderSize(std::int64_t frames, int sampleRate, WavSampleFormat format,
                     const std::string& outputPath, double maxSeconds) {
  // The checks run in the order duration, WAV size, free space, so the message names the first
  // limit exceeded.
  const double seconds = static_cast<double>(frames) / sampleRate;
  if (seconds > maxSeconds) {
    throw RenderError("the render would last " + Duration(seconds) + ", longer than the " +
                      Duration(maxSeconds) + " allowed; --max-length SECONDS allows longer renders");
  }
  const std::uint64_t bytes = WavFileBytes(frames, format);
  if (frames > MaxWavFrames(format)) {
    throw RenderError("the render would make a WAV file of " + Size(bytes) + ", larger than the " +
                      Size(WavFileBytes(MaxWavFrames(format), format)) +
                      " a WAV file can hold; use fewer --bits, a lower --rate or a shorter render");
  }
  // Without a free-space figure the last check is skipped.
  const std::optional<std::uint64_t> free = OutputFile::FreeBytes(outputPath);
  if (free && bytes > *free) {
    const std::string where =
        OutputFile::IsStandardOutput(outputPath) ? "the standard output's" : outputPath + "'s";
    throw RenderError("the render needs " + Size(bytes) + " (" + std::to_string(bytes) + " bytes), but " +
                      where + " file system has only " + Size(*free) + " (" + std::to_string(*free) +
                      " bytes) free");
  }
}

double RenderReport::PeakDbfs() const {
  // Example: a peak of 0.5 gives 20 × log10(0.5) ≈ -6.02 dBFS.
  if (stats.peak <= 0.0f) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(static_cast<double>(stats.peak));
}

double RenderReport::RealTimeFactor() const {
  return wallSeconds > 0.0 ? AudioSeconds() / wallSeconds : std::numeric_limits<double>::infinity();
}

RenderJob::RenderJob(RenderJobOptions options)
    : options_(std::move(options)), library_(options_.pluginPath), instance_(library_) {
  instance_.Start(options_.settings.sampleRate, options_.settings.blockSize);
  // The state goes in before the parameters, so an explicit assignment wins over the state's
  // value.
  if (!options_.stateInPath.empty()) RestoreState();
  for (const ParameterAssignment& assignment : options_.parameters) {
    instance_.SetParameter(ResolveParameter(assignment.target), assignment.value);
  }
}

void RenderJob::RestoreState() {
  const std::string& path = options_.stateInPath;
  const bool patchFile = options_.stateInKind == PatchFileKind::kPatchFile;
  const InputKind kind{patchFile ? "patch file" : "saved state", kMaxPatchBytes};
  std::string bytes = ReadInputFile(path, kind);
  if (bytes.empty()) throw InputProblem(path, kind, "is empty");
  // Another plug-in's state is its own business; ours is read through
  // first, so that a file the plug-in would take only in part is refused.
  if (instance_.effect()->uniqueID == kOurPluginId) {
    const std::string problem = FindPatchProblem(bytes, options_.stateInKind);
    if (!problem.empty()) throw InputProblem(path, kind, problem);
  }
  // The size goes in value and the bytes in ptr; a result of 0 counts as refusal.
  if (instance_.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(bytes.size()), bytes.data()) == 0) {
    throw InputProblem(path, kind, "the plug-in refused it");
  }
}

int RenderJob::ResolveParameter(const std::string& target) {
  if (!target.empty() &&
      std::all_of(target.begin(), target.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Up to nine digits always fit an int; longer digit strings become -1 and fail the range
    // check, so std::stoi never sees a value too large for int.
    const int index = target.size() <= 9 ? std::stoi(target) : -1;
    if (index < 0 || index >= instance_.NumParams()) {
      throw RenderError("parameter index " + target + " is out of range (the plug-in has " +
                        std::to_string(instance_.NumParams()) + ")");
    }
    return index;
  }
  const std::vector<int> found = instance_.FindParameters(target);
  if (found.empty()) {
    throw RenderError("the plug-in has no parameter named '" + target + "' (see --list-params)");
  }
  if (found.size() > 1) {
    std::string candidates;
    for (const int index : found) {
      candidates += (candidates.empty() ? "" : ", ") + std::to_string(index) + " '" +
                    instance_.ParameterName(index) + "'";
    }
    throw RenderError("'" + target + "' names several parameters: " + candidates +
                      "; give the whole name or the index");
  }
  return found.front();
}

void RenderJob::SaveState(const std::string& path) {
  void* data = nullptr;
  // effGetChunk stores a pointer to the chunk in data and returns its size; the bytes are written
  // from there.
  const auto size = instance_.Dispatch(vst2::effGetChunk, 0, 0, &data);
  if (size <= 0 || data == nullptr) throw RenderError("the plug-in gave no state to save");
  OutputFile out(path);
  const auto bytes = static_cast<std::size_t>(size);
  if (std::fwrite(data, 1, bytes, out.stream()) != bytes) {
    throw OutputError("cannot write " + path + ": " + std::strerror(errno));
  }
  // Reached only once the whole chunk is written, so a failed write throws before the file is
  // replaced.
  out.Commit();
}

std::vector<ParameterInfo> RenderJob::Parameters() {
  std::vector<ParameterInfo> parameters;
  for (int i = 0; i < instance_.NumParams(); ++i) {
    parameters.push_back({i, instance_.ParameterName(i), instance_.GetParameter(i),
                          instance_.ParameterDisplay(i), instance_.ParameterLabel(i)});
  }
  return parameters;
}

RenderReport RenderJob::Render(const MidiSequence& sequence, const ProgressCallback& progress) {
  const RenderSettings& settings = options_.settings;
  const std::int64_t total = RenderLengthFrames(sequence, settings);
  // Refused before the output is opened, so an oversized render creates no file.
  CheckRenderSize(total, settings.sampleRate, options_.format, options_.outputPath, options_.maxSeconds);
  OutputFile output(options_.outputPath);
  // The header announces total frames up front, so the blocks must add up to exactly total.
  WavWriter writer(output.stream(), output.name(), settings.sampleRate, options_.format, total);
  std::vector<float> cleanLeft, cleanRight;
  const auto sink = [&](const float* left, const float* right, int frames) {
    const auto n = static_cast<std::size_t>(frames);
    const auto finite = [](const float* x, std::size_t count) {
      return std::all_of(x, x + count, [](float v) { return std::isfinite(v); });
    };
    // All-finite blocks go straight from the plug-in's buffers; others are copied with non-finite
    // samples set to 0, cleanLeft and cleanRight being reused between blocks.
    if (finite(left, n) && finite(right, n)) {
      writer.Write(left, right, n);
      return;
    }
    const auto clean = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    cleanLeft.resize(n);
    cleanRight.resize(n);
    std::transform(left, left + n, cleanLeft.begin(), clean);
    std::transform(right, right + n, cleanRight.begin(), clean);
    writer.Write(cleanLeft.data(), cleanRight.data(), n);
  };

  RenderReport report;
  report.outputPath = output.name();
  report.sampleRate = settings.sampleRate;
  const auto start = std::chrono::steady_clock::now();
  report.stats = RenderSequence(instance_, sequence, settings, sink, progress,
                                [] { return InterruptWatch::Pending() != 0; });
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // An interrupt that stopped the loop throws here, before Finish and Commit, so a short output is
  // never committed.
  InterruptWatch::ThrowIfPending();
  writer.Finish();
  output.Commit();
  return report;
}

}  // namespace zhost
