/*
 * Walks a host's three parameter lists and then its child hosts, depth first, to notify, stamp
 * initial values, or write and read one float per parameter. Writing and reading visit the same
 * order, so a patch reads back correctly only into a tree with the same parameters in the same
 * lists.
 */
#include "params/parameter_host.h"

#include "persist/streams.h"

void ParameterHost::AddParameter(Parameter* p) {
  lists_[ListIndex(p->GetStorageKind())].push_back(p);
  p->Subscribe(this);
  p->SetOwner(this);
  AddBufferChild(p);
}

void ParameterHost::AddChildHost(ParameterHost* child) {
  children_.push_back(child);
  AddBufferChild(child);
}

void ParameterHost::NotifyParameters(int kind, bool recursive) {
  // Kinds 2 and 3 both name the third list; any other kind names none.
  if (kind >= 0 && kind <= 3) {
    for (Parameter* p : lists_[ListIndex(kind)]) p->NotifyListeners();
  }
  if (recursive) {
    for (ParameterHost* child : children_) child->NotifyParameters(kind, true);
  }
}

void ParameterHost::StampInitialValues() {
  for (const auto& list : lists_) {
    for (Parameter* p : list) p->StampInitialValue();
  }
  for (ParameterHost* child : children_) child->StampInitialValues();
}

void ParameterHost::WriteParameters(Writer& writer) {
  for (const auto& list : lists_) {
    // The stored raw value is written, not CurrentValue.
    for (Parameter* p : list) writer.WriteFloat(p->rawValue());
  }
  for (ParameterHost* child : children_) child->WriteParameters(writer);
}

void ParameterHost::ReadParameters(Reader& reader) {
  for (const auto& list : lists_) {
    for (Parameter* p : list) {
      // SetValue rounds and clamps what is read, so a float outside the range lands inside it.
      p->SetValue(reader.ReadFloat());
      p->NotifyListeners();
    }
  }
  for (ParameterHost* child : children_) child->ReadParameters(reader);
}
