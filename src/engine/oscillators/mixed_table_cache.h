// Tables of one wave level's four corners mixed by one set of weights,
// kept for the oscillators that read them. The voices of an instrument share
// one: the copies of every key on a layer with held weights then read the
// same few tables, which stay in the processor's cache, where each voice's
// own would be fetched from memory every block.
// Thread: the audio thread (voices render one after another); all storage is
// made at construction.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class MixedTableCache {
 public:
  struct Key {
    std::uint64_t serial = 0;  // of the tables mixed; 0 for none
    int level = -1;
    std::array<float, 4> weights{};
    bool operator==(const Key&) const = default;
  };

  // sets x ways tables, each room for samples + 1 floats.
  MixedTableCache(int sets, int ways, int samples);

  // Starts an oscillator's run: the tables it is handed from now on are
  // kept until the next run starts.
  void BeginRun() { ++run_; }
  // The table for key, or null.
  const float* Find(const Key& key);
  // Builds the table for key from the interleaved corners of one level
  // (length frames of four floats, length at most the room), in place of the
  // least recently used one not handed out in this run. Null when every
  // table of its set is in use, or the level is too long.
  const float* Build(const Key& key, const float* corners, int length);

 private:
  struct Table {
    Key key;
    std::uint64_t lastRun = 0;  // the run that last used it
    std::vector<float> samples;
  };
  Table* Set(const Key& key);

  int sets_;
  int ways_;
  int room_;
  std::uint64_t run_ = 1;
  std::vector<Table> tables_;
};
