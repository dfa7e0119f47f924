/*
 * Keeps the skin's images as a list of named canvases in the order they were added, and runs each
 * drawing step to fill one set at a given scale.
 */
#include "image_set.h"

#include <stdexcept>

namespace skin {

Canvas& ImageSet::Add(const std::string& name, int width, int height) {
  if (Find(name) != nullptr) throw std::logic_error("skin image drawn twice: " + name);
  // Each canvas lives on the heap, so a reference returned here stays valid while later Adds grow
  // the vector.
  entries_.push_back({name, std::make_unique<Canvas>(width, height, scale_)});
  return *entries_.back().canvas;
}

const Canvas* ImageSet::Find(const std::string& name) const {
  // Linear scan that returns the first match; Add rejects repeats, so there is at most one.
  for (const Entry& e : entries_) {
    if (e.name == name) return e.canvas.get();
  }
  return nullptr;
}

const Canvas& ImageSet::Get(const std::string& name) const {
  const Canvas* c = Find(name);
  if (c == nullptr) throw std::logic_error("no skin image named " + name);
  return *c;
}

ImageSet DrawSkin(double scale) {
  ImageSet set(scale);
  DrawButtons(set);
  DrawLibraryButtons(set);
  DrawControls(set);
  DrawIcons(set);
  DrawSynthBackground(set);
  DrawPageBackgrounds(set);
  DrawDialogBackgrounds(set);
  return set;
}

}  // namespace skin
