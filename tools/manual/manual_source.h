// The manual's source: a small line-based markup read into blocks.
//   = Title                 the document's title (its first line)
//   == Heading              a numbered section, listed in the contents
//   === Heading             a subsection, listed in the contents
//   - text                  a list item (following lines indented by two spaces continue it)
//   @image FILE | caption   a picture from the images folder, at the text's width at most
//       code                lines indented by four spaces: a block set in the fixed font
//   % remark                a line the manual leaves out
// Other lines are running text; a blank line ends a paragraph. Inside text,
// `backquotes` set words in the fixed font.
// Thread: any (a build tool, single-threaded).
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace manual {

struct Block {
  enum Kind { kTitle, kHeading, kSubheading, kParagraph, kListItem, kImage, kCode };
  Kind kind = kParagraph;
  std::string text;     // the text; for an image its caption; for code the lines joined by '\n'
  std::string image;    // an image's file name
  int line = 0;         // where it starts in the source, for messages
};

// Reads the whole source; throws std::runtime_error naming the line of a
// directive it cannot read.
std::vector<Block> ParseManual(std::istream& in);

}  // namespace manual
