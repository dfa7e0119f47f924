// Note allocation: the held keys, the three key modes, stealing, fading,
// glides, the sustain pedal and all-notes-off.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/instrument/zelvane.h"

// The pool is filled with ZNote, which is what makes the downcast in znote valid.
std::unique_ptr<Note> Zelvane::CreateNote(int index) { return std::make_unique<ZNote>(*this, index); }

ZNote& Zelvane::znote(int i) { return static_cast<ZNote&>(note(i)); }

float Zelvane::StartingLfoPhase(int layer, int lfo) {
  const int setting = lfo == 0 ? VoiceSettings::kLfo1Continuity : VoiceSettings::kLfo2Continuity;
  // With continuity off, a new note's LFO restarts at phase 0.
  if (!voiceSettings(layer).setting(setting).GetBool()) return 0.0f;
  // With continuity on, the phase comes from the newest held key's note. With no such note, it
  // comes from the phases stored when the last key went up; FLT_MAX marks that none were stored.
  if (heldCount_ > 0 && held_[static_cast<std::size_t>(heldCount_ - 1)].note != nullptr) {
    return held_[static_cast<std::size_t>(heldCount_ - 1)].note->layer(layer).lfo(lfo).phase();
  }
  // The phases are laid out LFO-major; for example, LFO 1 of layer 2 is slot 1 × 4 + 2 = 6.
  const float stored = storedLfoPhases_[static_cast<std::size_t>(lfo * kVoices + layer)];
  return stored == FLT_MAX ? 0.0f : stored;
}

void Zelvane::StoreLfoPhases(const ZNote* n) {
  if (n == nullptr) return;
  for (int lfo = 0; lfo < 2; ++lfo) {
    for (int k = 0; k < kVoices; ++k) {
      storedLfoPhases_[static_cast<std::size_t>(lfo * kVoices + k)] =
          const_cast<ZNote*>(n)->layer(k).lfo(lfo).phase();
    }
  }
}

void Zelvane::AddHeld(int key, int velocity, ZNote* n) {
  // Only keys struck again without a note-off (on other channels, or from a
  // host that lost the note-off) fill the list. The oldest entry makes way:
  // the newest keys decide glides and hand-backs, and a note-off finds its
  // note in the pool, not here, so none is lost.
  if (heldCount_ >= kHeldCapacity) RemoveHeld(0);
  held_[static_cast<std::size_t>(heldCount_++)] = {key, velocity, n};
}

void Zelvane::RemoveHeld(int index) {
  // Later entries shift down one place, which keeps the list in key-down order.
  for (int i = index; i + 1 < heldCount_; ++i) held_[static_cast<std::size_t>(i)] = held_[static_cast<std::size_t>(i + 1)];
  --heldCount_;
}

int Zelvane::FindHeld(int key) const {
  for (int i = 0; i < heldCount_; ++i) {
    if (held_[static_cast<std::size_t>(i)].key == key) return i;
  }
  return -1;
}

void Zelvane::CutAllNotes() {
  std::lock_guard lock(mutex());
  // Nothing is cut before the note pool exists.
  if (!notesReady_) return;
  for (int i = 0; i < kNoteCount; ++i) znote(i).Cut();
  // Cut notes send no note-offs, so the held list is cleared here or it would keep stale entries.
  heldCount_ = 0;
}

void Zelvane::StealIfFull() {
  int sounding = 0;
  for (int i = 0; i < kNoteCount; ++i) sounding += znote(i).IsFree() ? 0 : 1;
  // Stealing happens only at the limit. A released note is preferred, the one with the greatest
  // age; a held note is taken only when none is released.
  if (sounding < activeNoteLimit()) return;
  ZNote* victim = nullptr;
  for (bool releasedOnly : {true, false}) {
    for (int i = 0; i < kNoteCount; ++i) {
      ZNote& n = znote(i);
      if (n.IsFree() || (releasedOnly && n.state() != ZNote::kReleased)) continue;
      if (victim == nullptr || n.age() > victim->age()) victim = &n;
    }
    if (victim != nullptr) break;
  }
  if (victim != nullptr) victim->Cut();
}

float Zelvane::GlideStartPitch() const {
  if (heldCount_ > 0) {
    const ZNote* n = held_[static_cast<std::size_t>(heldCount_ - 1)].note;
    // The newest key's note gives its current pitch, which may be mid-glide. Without a note, the
    // key number itself is used. A result of -1 means no glide.
    return n != nullptr ? n->CurrentPitch() : static_cast<float>(held_[static_cast<std::size_t>(heldCount_ - 1)].key);
  }
  return lastNote_ != nullptr ? lastNote_->CurrentPitch() : -1.0f;
}

void Zelvane::StartNote(int key, int velocity, int offset) {
  ZNote* free = nullptr;
  for (int i = 0; i < kNoteCount && free == nullptr; ++i) {
    if (znote(i).IsFree()) free = &znote(i);
  }
  // Every note is busy; this is only possible with a limit of 16.
  if (free == nullptr) {
    // Every note busy (only possible with a limit of 16): take the oldest.
    free = &znote(0);
    for (int i = 1; i < kNoteCount; ++i) {
      if (znote(i).age() > free->age()) free = &znote(i);
    }
    free->Cut();
  }
  const float portamento = portamentoTime_.GetValue();
  float from = -1.0f;
  if (portamento > 0.0f) {
    if (keyMode_.GetIntValue() == 0 && heldCount_ > 0) {
      // Polyphonic: glide from the nearest held key.
      from = static_cast<float>(key);
      // The start value 500 exceeds any key distance. Distance 0 is skipped so that the same key
      // held again never becomes the source. Example: with 60 and 67 held, a new 64 glides from 67
      // (distance 3 rather than 4).
      int best = 500;
      for (int i = 0; i < heldCount_; ++i) {
        const int distance = std::abs(held_[static_cast<std::size_t>(i)].key - key);
        if (distance > 0 && distance < best) {
          best = distance;
          from = static_cast<float>(held_[static_cast<std::size_t>(i)].key);
        }
      }
    } else {
      from = GlideStartPitch();
    }
  }
  free->NoteOn(key, velocity);
  // A negative start pitch means there is nothing to glide from.
  if (portamento > 0.0f && from >= 0.0f) free->GlideFrom(from, offset, portamento);
  // The key is recorded after the glide source is chosen, so the new key never glides from itself.
  AddHeld(key, velocity, free);
}

void Zelvane::FadeOlderNotes(int offset) {
  int fading = 0;
  for (int i = 0; i < kNoteCount; ++i) {
    ZNote& n = znote(i);
    switch (n.state()) {
      case ZNote::kHeld:
      case ZNote::kReleased:
        // In pool order, at most two notes keep fading and the rest are cut. Sustained notes are
        // always cut.
        if (fading < 2) {
          n.Fade(offset);
          ++fading;
        } else {
          n.Cut();
        }
        break;
      case ZNote::kFading:
        if (fading < 2) {
          ++fading;
        } else {
          n.Cut();
        }
        break;
      case ZNote::kSustained:
        n.Cut();
        break;
      default:
        break;
    }
  }
}

void Zelvane::GlideNoteTo(ZNote& n, int key, int offset) {
  // The pitch is read before SetKey, so the glide starts from where the note actually is.
  const float from = n.CurrentPitch();
  n.SetKey(key);
  n.GlideFrom(from, offset, portamentoTime_.GetValue());
}

void Zelvane::NoteOn(int /*channel*/, int key, int velocity, int offset) {
  std::lock_guard lock(mutex());
  const int mode = keyMode_.GetIntValue();
  if (mode == 0) {
    StealIfFull();
    StartNote(key, velocity, offset);
    return;
  }
  // Mode 2 is legato: if a note is held, it glides to the new key and its envelopes keep running.
  if (mode == 2) {
    for (int i = 0; i < kNoteCount; ++i) {
      if (znote(i).state() == ZNote::kHeld) {
        GlideNoteTo(znote(i), key, offset);  // legato: no new envelopes
        AddHeld(key, velocity, &znote(i));
        return;
      }
    }
  }
  FadeOlderNotes(offset);
  // Mode 1 relies on StartNote's own search for a free note; mode 2 also steals at the limit.
  if (mode == 2) StealIfFull();
  StartNote(key, velocity, offset);
}

void Zelvane::NoteOff(int /*channel*/, int key, int offset) {
  std::lock_guard lock(mutex());
  const int mode = keyMode_.GetIntValue();
  if (mode != 0 && heldCount_ == 0) return;
  // The last key is about to go up, so its note's LFO phases are kept for the next note's
  // continuity.
  if (heldCount_ == 1) StoreLfoPhases(held_[0].note);
  if (mode != 0 && heldCount_ > 1 && held_[static_cast<std::size_t>(heldCount_ - 1)].key == key) {
    // The last key goes up while others are held: hand the sound back.
    const HeldKey released = held_[static_cast<std::size_t>(heldCount_ - 1)];
    RemoveHeld(heldCount_ - 1);
    HeldKey& previous = held_[static_cast<std::size_t>(heldCount_ - 1)];
    // Mode 1 restarts the previous key as a fresh note. Its old entry is removed because StartNote
    // adds it again at the end.
    if (mode == 1) {
      const HeldKey again = previous;
      RemoveHeld(heldCount_ - 1);
      lastNote_ = again.note;
      FadeOlderNotes(offset);
      StartNote(again.key, again.velocity, offset);
    } else {
      // Mode 2 glides the sounding note back to the previous key, and that entry now owns it.
      lastNote_ = released.note;
      if (released.note != nullptr && released.note->state() == ZNote::kHeld) {
        GlideNoteTo(*released.note, previous.key, offset);
        previous.note = released.note;
      }
    }
    return;
  }
  // Polyphonic mode releases one held note of this key; the mono modes release every held note
  // with it.
  if (mode == 0) {
    for (int i = 0; i < kNoteCount; ++i) {
      if (znote(i).state() == ZNote::kHeld && znote(i).key() == key) {
        znote(i).NoteOff(offset);
        break;
      }
    }
  } else {
    for (int i = 0; i < kNoteCount; ++i) {
      if (znote(i).state() == ZNote::kHeld && znote(i).key() == key) znote(i).NoteOff(offset);
    }
  }
  const int index = FindHeld(key);
  if (index >= 0) RemoveHeld(index);
}

void Zelvane::AllNotesOff(int /*channel*/) {
  std::lock_guard lock(mutex());
  // Entries are popped newest first, so lastNote_ ends as the oldest key's note.
  while (heldCount_ > 0) {
    const HeldKey entry = held_[static_cast<std::size_t>(heldCount_ - 1)];
    --heldCount_;
    lastNote_ = entry.note;
    // Only a note still sounding for this key: a stolen one stays quiet.
    if (entry.note != nullptr && entry.note->state() == ZNote::kHeld && entry.note->key() == entry.key) {
      entry.note->NoteOff(0);
    }
  }
}

void Zelvane::SustainOn(int /*channel*/, int /*offset*/) {
  // Only the flag changes; the sustain emulator also writes it from the user-interface thread,
  // hence the atomic.
  sustainHeld_.store(true, std::memory_order_relaxed);
}

void Zelvane::SustainOff(int /*channel*/, int /*offset*/) {
  sustainHeld_.store(false, std::memory_order_relaxed);
}

float Zelvane::GetPlayingTime() {
  std::lock_guard lock(mutex());
  // A note that has gone free is forgotten, and the newest held key's note takes over as the
  // animated one.
  if (animatedNote_ != nullptr && animatedNote_->IsFree()) animatedNote_ = nullptr;
  if (heldCount_ > 0) animatedNote_ = held_[static_cast<std::size_t>(heldCount_ - 1)].note;
  if (animatedNote_ == nullptr) return -1.0f;
  // The position reported is that of the selected voice's layer within the note.
  return const_cast<ZNote*>(animatedNote_)->layer(selectedVoice()).position();
}
