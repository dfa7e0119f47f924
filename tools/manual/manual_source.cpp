/*
 * Reads the manual's markup line by line into a flat list of blocks, keeping at most one open
 * block that later lines of text or code join. Title, heading, subheading and image lines each
 * make a block of their own and close the open one, as a blank line does. Once the input is read,
 * every block but code must hold an even number of backquotes, and the first block must be the
 * title; each error throws std::runtime_error naming a source line.
 */
#include "manual_source.h"

#include <algorithm>
#include <stdexcept>

namespace manual {
namespace {

// Only spaces and tabs count, and an all-blank line gives the empty string, which the parser takes
// as a paragraph break.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// rfind from position 0 can only match at the start, so a long line is not searched through.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::vector<Block> ParseManual(std::istream& in) {
  std::vector<Block> blocks;
  // The block that following lines of text continue, if any.
  Block* open = nullptr;
  std::string raw;
  int number = 0;
  auto fail = [&](const std::string& what) {
    throw std::runtime_error("line " + std::to_string(number) + ": " + what);
  };
  // Every call below either stores the returned reference in `open` or resets `open` to null, so
  // no pointer to a block outlives the next push_back.
  auto start = [&](Block::Kind kind, std::string text) -> Block& {
    blocks.push_back(Block{kind, std::move(text), {}, number});
    return blocks.back();
  };
  while (std::getline(in, raw)) {
    ++number;
    // Drops a trailing CR so sources with CRLF endings parse the same.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (StartsWith(raw, "%")) continue;
    // Tested on the raw line, since trimming would remove the indent that marks code.
    if (StartsWith(raw, "    ")) {
      // Code: kept as written, less the indent; consecutive lines make one block.
      if (open == nullptr || open->kind != Block::kCode) {
        // Code after a paragraph simply starts a new block; only a list item directly above it is
        // refused.
        if (open != nullptr && open->kind == Block::kListItem) {
          fail("a code block inside a list item needs a blank line before it");
        }
        open = &start(Block::kCode, raw.substr(4));
      } else {
        open->text += '\n';
        open->text.append(raw, 4);
      }
      continue;
    }
    const std::string line = Trim(raw);
    if (line.empty()) {
      open = nullptr;
      continue;
    }
    // The longest prefix is tested first, as "=== Setup" also starts with "==" and "=".
    if (StartsWith(line, "===")) {
      start(Block::kSubheading, Trim(line.substr(3)));
      open = nullptr;
    } else if (StartsWith(line, "==")) {
      start(Block::kHeading, Trim(line.substr(2)));
      open = nullptr;
    } else if (StartsWith(line, "=")) {
      if (!blocks.empty()) fail("the title must come first");
      start(Block::kTitle, Trim(line.substr(1)));
      open = nullptr;
    } else if (StartsWith(line, "@image")) {
      const std::string rest = Trim(line.substr(6));
      const auto bar = rest.find('|');
      // Without a bar the caption is empty and substr(0, npos) takes the whole rest as the file
      // name, e.g. "@image a.png" gives "a.png".
      Block& b = start(Block::kImage, bar == std::string::npos ? "" : Trim(rest.substr(bar + 1)));
      b.image = Trim(rest.substr(0, bar));
      if (b.image.empty()) fail("@image wants a file name");
      open = nullptr;
    } else if (StartsWith(line, "- ")) {
      open = &start(Block::kListItem, Trim(line.substr(2)));
    } else if (open != nullptr && open->kind != Block::kCode) {
      open->text += " " + line;
    } else {
      open = &start(Block::kParagraph, line);
    }
  }
  for (const Block& b : blocks) {
    if (b.kind != Block::kCode && std::count(b.text.begin(), b.text.end(), '`') % 2 != 0) {
      // Points the message at the block's first line, as `number` now holds the last line read.
      number = b.line;
      fail("a backquote is not closed");
    }
  }
  if (blocks.empty() || blocks.front().kind != Block::kTitle) throw std::runtime_error("the source has no title");
  return blocks;
}

}  // namespace manual
