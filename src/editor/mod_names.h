// The names of the modulation matrix's sources and targets: the menus the
// modulation display offers (menu order, separators between the groups) and
// the names it paints in its cells, which differ from the menus' for some
// targets. The perform page's name lookup of a target, ZGetModTargetName,
// lives with the routing identifiers it names and is reached from here too.
// Thread: any (constant tables).
#pragma once

#include <span>

#include "engine/modulation/routing_table.h"

struct ModMenuEntry {
  int id = 0;
  const char* text = nullptr;  // null for a separator
};

std::span<const ModMenuEntry> ModSourceMenu();
std::span<const ModMenuEntry> ModTargetMenu();
// What the display shows in a row; "Error!" for an identifier it does not know.
const char* ModSourceDisplayName(int id);
const char* ModTargetDisplayName(int id);
