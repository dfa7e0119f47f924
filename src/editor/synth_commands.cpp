// The page's button dispatch, the line clipboard and stepping between
// breakpoints. The menus are in synth_menus.cpp.
#include "editor/synth_commands.h"

#include <algorithm>
#include <cmath>

#include "editor/events_display.h"
#include "editor/synth_gui.h"
#include "engine/instrument/zelvane.h"

bool SynthCommands::Run(int id) {
  if (id == kCopyLines) {
    CopyLines();
  } else if (id == kPasteAllLines) {
    PasteLines(0);
  } else if (id >= kPasteLine && id < kPasteLine + LineClipboard::kLines) {
    PasteLines(id - kPasteLine + 1);
  } else if (id >= kPreviousPoint && id < kPreviousPoint + LineClipboard::kLines) {
    StepPoint(id - kPreviousPoint + 1, false);
  } else if (id >= kNextPoint && id < kNextPoint + LineClipboard::kLines) {
    StepPoint(id - kNextPoint + 1, true);
  } else if (id >= kLineMenu && id < kLineMenu + LineClipboard::kLines) {
    ShowLineMenu(id - kLineMenu + 1);
  } else if (id == kVoiceMenu) {
    ShowVoiceMenu();
  } else if (id == kAmplitudeMenu) {
    ShowAmplitudeMenu();
  } else if (id == kMatrixMenu) {
    ShowMatrixMenu();
  } else {
    return false;
  }
  return true;
}

void SynthCommands::CopyLines() {
  LineClipboard& clipboard = z_.lineClipboard();
  const float t = z_.editTime();
  {
    // Reading only: other editors' edits are what must not interleave.
    std::lock_guard lock(z_.editMutex());
    const VoiceSettings& voice = z_.voiceSettings(z_.selectedVoice());
    for (int l = 0; l < LineClipboard::kLines; ++l) {
      const EventEnvelope& line = voice.line(l + 1);
      LineClipboard::Record& r = clipboard.records[static_cast<std::size_t>(l)];
      r.time = t;
      r.values.assign(static_cast<std::size_t>(line.valuesPerPoint()), 0.0f);
      int hint = 0;
      line.Evaluate(t, hint, r.values.data());
    }
  }
  clipboard.filled = true;
}

void SynthCommands::PasteLines(int line) {
  const int voice = z_.selectedVoice();
  if (z_.voiceSettings(voice).setting(VoiceSettings::kTimelineSync).GetBool()) {
    if (EventsDisplay* e = page_.events()) page_.SetCurrentTime(e->SnapTime(z_.editTime()));
  }
  const LineClipboard& clipboard = z_.lineClipboard();
  if (clipboard.filled) {
    const float t = z_.editTime();
    {
      Zelvane::EditLock lock(z_);
      for (int l = 1; l <= LineClipboard::kLines; ++l) {
        if (line != 0 && l != line) continue;
        EventEnvelope& target = z_.voiceSettings(voice).line(l);
        int found = -1;
        for (int i = 0; i < target.size() && target[i].time <= t; ++i) {
          if (target[i].time == t) {
            found = i;
            break;
          }
        }
        if (found < 0) {
          int hint = 0;
          found = target.Insert(t, true, hint);
        }
        Breakpoint& p = target[found];
        const std::vector<float>& values = clipboard.records[static_cast<std::size_t>(l - 1)].values;
        std::copy_n(values.begin(), std::min(values.size(), p.values.size()), p.values.begin());
        p.time = t;
      }
    }
    z_.NotifyEditProxies();
  }
  page_.Idle();
}

void SynthCommands::StepPoint(int line, bool next) {
  const float t = z_.editTime();
  float to = -1.0f;  // none: the time stays
  {
    std::lock_guard lock(z_.editMutex());
    const EventEnvelope& l = z_.voiceSettings(z_.selectedVoice()).line(line);
    const int n = l.size();
    // Past the line's last breakpoint there is nothing next, and the previous
    // one is the last. (Measured by the last time rather than the line's
    // length, which differs when the line does not start at 0.)
    const float last = n > 0 ? l.last().time : 0.0f;
    if (next) {
      if (n >= 2 && t < last) {
        for (int i = 0; i < n; ++i) {
          if (l[i].time > t) {
            to = l[i].time;
            break;
          }
        }
      }
    } else if (n == 1) {
      to = 0.0f;
    } else if (n > 1 && t != 0.0f) {
      if (t > last) {
        to = last;
      } else {
        int i = 0;
        while (i < n && l[i].time < t) ++i;
        // With no breakpoint before the time there is nowhere earlier to go.
        if (i > 0) to = l[i - 1].time;
      }
    }
  }
  if (to >= 0.0f) MoveCurrentTime(std::max(0.0f, std::trunc(to)));
  if (EventsDisplay* e = page_.events()) e->ScrollToShow(z_.editTime());
}

void SynthCommands::MoveCurrentTime(float t) { page_.SetCurrentTime(t); }
