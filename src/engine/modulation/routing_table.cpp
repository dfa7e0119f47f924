/*
 * Turns the menu identifiers of routing rows into source and target references, then evaluates the
 * rows once per block. Collect caches the indexes of the active and the targeted rows, and it runs
 * again whenever changed_ is set. Evaluate makes two passes. Rows aimed at LFO inputs go first, so
 * an LFO's depth and rate inputs are filled before a voice-targeted row computes that LFO's
 * output. Each block, the computed flags let a source output be computed once and let an input be
 * reset to flat zero once, however many rows share them.
 */
#include "engine/modulation/routing_table.h"

#include <algorithm>

// A perform row's pad and output come from its distance to kFirstPerformRow. Row kFirstPerformRow
// + 3 reads pad 1, output 1; a negative id leaves the row empty.
void RoutingTable::SetSource(int r, int id) {
  ModRouting& row = this->row(r);
  row.source = nullptr;
  row.sourceOutput = -1;
  if (r >= kFirstPerformRow && r < kPitchBendRow) {
    // A perform row always reads its own pad: X on odd rows, Y on even.
    if (id < 0) return;
    const int pad = (r - kFirstPerformRow) / 2;
    row.source = context_.performSource[pad];
    row.sourceOutput = (r - kFirstPerformRow) % 2;
    return;
  }
  // Ids 0–1 are the LFOs, 2–5 are pad output 0, 6–9 are pad output 1, 10 is the mod wheel, 11 is
  // aftertouch, and 12–13 are the voice source's two outputs. Id 7, for example, gives pad 1,
  // output 1, and any other id leaves the row empty.
  switch (id) {
    case 0:
    case 1:
      row.source = context_.lfoSource[id], row.sourceOutput = 0;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      row.source = context_.performSource[id - 2], row.sourceOutput = 0;
      break;
    case 6:
    case 7:
    case 8:
    case 9:
      row.source = context_.performSource[id - 6], row.sourceOutput = 1;
      break;
    case 10:
      row.source = context_.modWheel, row.sourceOutput = 0;
      break;
    case 11:
      row.source = context_.aftertouch, row.sourceOutput = 0;
      break;
    case 12:
      row.source = context_.voiceSource, row.sourceOutput = 0;
      break;
    case 13:
      row.source = context_.voiceSource, row.sourceOutput = 1;
      break;
    default:
      break;
  }
  // A context entry may be null; the output index is reset too, so the row reads as having no
  // source.
  if (row.source == nullptr) row.sourceOutput = -1;
}

void RoutingTable::SetTarget(int r, int id) {
  ModRouting& row = this->row(r);
  row.target = nullptr;
  row.targetInput = -1;
  row.voiceTarget = true;
  // Ids 0–6 name the voice target's input of the same number, in the order of ZGetModTargetName.
  if (id >= 0 && id <= 6) {
    row.target = context_.voiceTarget;
    row.targetInput = id;
  } else if (id >= 7 && id <= 10) {
    // 7 LFO1 rate, 8 LFO1 depth, 9 LFO2 rate, 10 LFO2 depth.
    row.target = context_.lfoTarget[(id - 7) / 2];
    // Id 7 maps to LFO 0, input 1, and id 10 maps to LFO 1, input 0: even offsets are rate (input
    // 1), odd offsets are depth (input 0).
    row.targetInput = (id - 7) % 2 == 0 ? 1 : 0;
    row.voiceTarget = false;
  }
  if (row.target == nullptr) row.targetInput = -1;
}

// The first row of a block to name an input resets it to a zero line from 0 to frames and records
// it in zeroed_, so Accumulate can tell the first writer from later ones.
void RoutingTable::Prepare(ModRouting& r, int frames) {
  ZModValues& out = r.source->output(r.sourceOutput);
  if (!out.computed) {
    out.computed = true;
    out.Clear();
    r.source->ComputeOutput(out, frames, r.sourceOutput);
  }
  ZModValues& in = r.target->input(r.targetInput);
  if (!in.computed) {
    in.computed = true;
    in.Clear();
    in.Append(0.0f, 0.0f);
    in.Append(static_cast<float>(frames), 0.0f);
    zeroed_[static_cast<std::size_t>(zeroedCount_++)] = &in;
  }
}

void RoutingTable::Accumulate(int index, ModRouting& r, const Envelope& modulationLine) {
  ZModValues& source = r.source->output(r.sourceOutput);
  ZModValues& in = r.target->input(r.targetInput);
  // The input still being listed means this row is the first to write it this block. Its slot is
  // then nulled, so later rows add instead of replacing.
  const auto zeroed = std::find(zeroed_.begin(), zeroed_.begin() + zeroedCount_, &in);
  const bool first = zeroed != zeroed_.begin() + zeroedCount_;
  // Zero plus a list spanning the block is that list.
  auto spansBlock = [&](const Envelope& l) {
    return l.size() >= 2 && l[0].time == 0.0f && l.last().time == in.last().time;
  };
  if (first) *zeroed = nullptr;
  // With a fixed amount and a source spanning the block, the scaled source is written straight
  // into the input, with no amount list built.
  if (first && !r.amountFromLine && spansBlock(source)) {
    // The scaled source straight into the input, without the amount list.
    in.CopyFrom(source);
    for (int i = 0; i < in.size(); ++i) in[i].values[0] *= r.amount;
    in.hasModulation = true;
    r.target->InputChanged(r.targetInput);
    return;
  }
  amount_.Clear();
  if (r.amountFromLine) {
    const int column = kFirstAmountValue + index;
    // The amount comes from column kFirstAmountValue + index of the Modulation line, multiplied
    // point by point by the source.
    amount_.ColumnExtract(modulationLine, column, column);
    amount_.MultiplyBy(source);
  } else {
    amount_.CopyFrom(source);
    for (int i = 0; i < amount_.size(); ++i) amount_[i].values[0] *= r.amount;
  }
  // The first writer copies when its list spans the block, because zero plus that list equals the
  // list; otherwise it adds onto the zero line or onto earlier rows.
  if (first && spansBlock(amount_)) {
    in.CopyFrom(amount_);
  } else {
    in.Add(amount_);
  }
  in.hasModulation = true;
  r.target->InputChanged(r.targetInput);
}

// Clears the hasModulation flags on the voice target and both LFO targets, rebuilds both index
// lists and resets changed_.
void RoutingTable::Collect() const {
  // An input no row names any more must not keep the last values a row
  // added into it: every input starts unmodulated, and the rows that still
  // name one mark it again in their next block.
  for (ZModTarget* t : {context_.voiceTarget, context_.lfoTarget[0], context_.lfoTarget[1]}) {
    if (t == nullptr) continue;
    for (int i = 0; i < t->inputCount(); ++i) t->input(i).hasModulation = false;
  }
  activeCount_ = targetedCount_ = 0;
  for (int i = 0; i < kRows; ++i) {
    const ModRouting& r = rows_[static_cast<std::size_t>(i)];
    if (Active(r)) active_[static_cast<std::size_t>(activeCount_++)] = static_cast<std::uint8_t>(i);
    if (Targets(r)) targeted_[static_cast<std::size_t>(targetedCount_++)] = static_cast<std::uint8_t>(i);
  }
  changed_ = false;
}

bool RoutingTable::ReadsModulationLine() const {
  if (changed_) Collect();
  for (int a = 0; a < activeCount_; ++a) {
    const ModRouting& r = rows_[active_[static_cast<std::size_t>(a)]];
    // An LFO source counts as reading the line because the LFO takes its depth, rate and shape
    // from the Modulation list.
    if (r.amountFromLine || r.source == context_.lfoSource[0] || r.source == context_.lfoSource[1]) return true;
  }
  return false;
}

void RoutingTable::Evaluate(int frames, const Envelope& modulationLine) {
  if (changed_) Collect();
  zeroedCount_ = 0;
  // Every input a row names starts the block unmodulated; the active rows'
  // sources and inputs are computed afresh.
  for (int t = 0; t < targetedCount_; ++t) {
    ModRouting& r = rows_[targeted_[static_cast<std::size_t>(t)]];
    ZModValues& in = r.target->input(r.targetInput);
    in.hasModulation = false;
    // A targeted row that is not active still clears its input's flag, but it recomputes nothing.
    if (!Active(r)) continue;
    r.source->output(r.sourceOutput).computed = false;
    in.computed = false;
  }
  // The pass with voicePass false handles the LFO-targeted rows and must come first; the reason is
  // given in the overview.
  for (bool voicePass : {false, true}) {
    for (int a = 0; a < activeCount_; ++a) {
      ModRouting& r = rows_[active_[static_cast<std::size_t>(a)]];
      if (r.voiceTarget == voicePass) Prepare(r, frames);
    }
    for (int a = 0; a < activeCount_; ++a) {
      const int i = active_[static_cast<std::size_t>(a)];
      ModRouting& r = rows_[static_cast<std::size_t>(i)];
      if (r.voiceTarget == voicePass) Accumulate(i, r, modulationLine);
    }
  }
}

// Only -1 and 0–6 have names; the LFO ids 7–10 and any other id return the error text.
std::string ZGetModTargetName(int id) {
  static const char* const kNames[] = {"Osc Amp.", "Osc Pitch",    "Osc Pan",    "Vector X",
                                       "Vector Y", "Filter Freq.", "Filter Res."};
  if (id == -1) return "<None>";
  if (id >= 0 && id <= 6) return kNames[id];
  return "Error in ZGetModTargetName";
}
