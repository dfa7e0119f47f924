/*
 * Turns blocks into pages of positioned text runs and pictures, measuring every string through the
 * given cairo context. A Layouter keeps a running vertical position on its last page, opens a new
 * page when the next piece does not fit above the bottom margin, and records each heading's
 * number, title and page as a contents entry. LayOut runs four passes: a draft body to learn the
 * headings, the contents from those, the body again numbered after the contents' page count, and
 * the contents again with the true page numbers. Page numbers and a running title are added last.
 */
#include "page_layout.h"

#include <algorithm>
#include <stdexcept>

namespace manual {
namespace {

// Margins in points: 64 on three sides and 72 at the foot, so on A4 the text band runs from y 64
// to about 769.9.
constexpr double kLeft = 64.0, kRight = kPageWidth - 64.0, kTop = 64.0, kBottom = kPageHeight - 72.0;
constexpr double kBodySize = 10.5, kBodyLead = 14.5;
constexpr double kCodeSize = 9.0, kCodeLead = 12.0;
constexpr double kCaptionSize = 9.0, kCaptionLead = 12.0;
constexpr double kHeadingSize = 15.0, kSubheadingSize = 12.0;
constexpr double kParagraphGap = 6.0;
constexpr double kListIndent = 14.0, kCodeIndent = 18.0;
// The contents heading starts no higher than 190 points down, however short the title.
constexpr double kTitleSize = 26.0, kContentsTop = 230.0;

// One font's share of a word; a word with backquoted parts holds several segments.
struct Segment {
  Font font;
  std::string text;
};
using Word = std::vector<Segment>;

// Leaves that font selected on the context; x_advance rather than the ink extent is used, so a
// string of spaces still has a width.
double Advance(cairo_t* cr, Font font, double size, const std::string& text) {
  UseFont(cr, font, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

// Words of running text; `backquotes` switch to the fixed font and back.
std::vector<Word> SplitWords(const std::string& text, Font base) {
  std::vector<Word> words;
  Word word;
  std::string piece;
  bool fixed = false;
  auto endPiece = [&] {
    if (!piece.empty()) word.push_back({fixed ? Font::kMono : base, piece});
    piece.clear();
  };
  auto endWord = [&] {
    endPiece();
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  // The fixed state survives spaces, so "run `zelvane --help` now" gives four words: "run", then
  // "zelvane" and "--help" in the fixed font, then "now"; repeated spaces make no empty words.
  for (char c : text) {
    if (c == '`') {
      endPiece();
      fixed = !fixed;
    } else if (c == ' ') {
      endWord();
    } else {
      piece += c;
    }
  }
  endWord();
  return words;
}

// Pages and entries only grow, so each instance serves a single pass.
class Layouter {
 public:
  Layouter(cairo_t* cr, const ImageLoader& images) : cr_(cr), images_(images) {}

  // `page` is the printed number: firstNumber_ plus the page's index within this Layouter.
  struct Entry {
    std::string number, title;
    bool sub;
    int page;
  };

  // The body from its first page on, numbered from firstNumber.
  void Body(const std::vector<Block>& blocks, int firstNumber) {
    firstNumber_ = firstNumber;
    NewPage();
    int section = 0, subsection = 0;
    Block::Kind previous = Block::kTitle;
    for (const Block& b : blocks) {
      // A list ends with the gap of a paragraph.
      if (previous == Block::kListItem && b.kind != Block::kListItem) y_ += kParagraphGap - 2.0;
      previous = b.kind;
      switch (b.kind) {
        case Block::kTitle: break;
        case Block::kHeading:
          subsection = 0;
          Heading(std::to_string(++section), b.text, kHeadingSize, 16.0, false);
          break;
        case Block::kSubheading:
          // Thrown here rather than by the parser, since only the running count knows that no
          // section came before.
          if (section == 0) throw std::runtime_error("line " + std::to_string(b.line) + ": a subsection before any section");
          Heading(std::to_string(section) + "." + std::to_string(++subsection), b.text, kSubheadingSize, 10.0, true);
          break;
        case Block::kParagraph:
          Flow(b.text, Font::kSans, kBodySize, kBodyLead, kLeft, kRight, "");
          y_ += kParagraphGap;
          break;
        case Block::kListItem:
          Flow(b.text, Font::kSans, kBodySize, kBodyLead, kLeft + kListIndent, kRight, "\xE2\x80\xA2");
          y_ += 2.0;
          break;
        case Block::kCode: Code(b.text); break;
        case Block::kImage: Image(b); break;
      }
    }
  }

  // The title page and as many pages of contents as the entries need.
  void Contents(const std::string& title, const std::vector<Entry>& entries) {
    NewPage();
    // The title starts 140 points down and wraps with a lead of 26 × 1.25 = 32.5.
    y_ = 140.0;
    Flow(title, Font::kSansBold, kTitleSize, kTitleSize * 1.25, kLeft, kRight, "");
    // A title that wraps past that point pushes the contents down instead of overlapping them.
    y_ = std::max(y_, kContentsTop - 40.0);
    Line({{kLeft, y_ + kHeadingSize, Font::kSansBold, kHeadingSize, "Contents"}}, "Contents");
    y_ += kHeadingSize * 1.6 + 4.0;
    for (const Entry& e : entries) {
      // A section entry also needs its 4-point gap, so the gap never stays at the foot of a page
      // without its line.
      Need(kBodyLead + (e.sub ? 0.0 : 4.0));
      if (!e.sub) y_ += 4.0;
      const Font font = e.sub ? Font::kSans : Font::kSansBold;
      const double x = kLeft + (e.sub ? 20.0 : 0.0);
      const double baseline = y_ + kBodySize;
      const std::string page = std::to_string(e.page);
      const double pageX = kRight - Advance(cr_, Font::kSans, kBodySize, page);
      // Fixed columns: 20 points for "3" at the margin, 28 for "3.2", which is set 20 points
      // further in.
      const double numberWidth = e.sub ? 28.0 : 20.0;
      const double titleEnd = x + numberWidth + Advance(cr_, font, kBodySize, e.title);
      // Dot leaders from the title to the page number.
      std::string dots;
      const double dot = Advance(cr_, Font::kSans, kBodySize, ". ");
      const double dotsStart = titleEnd + 6.0;
      // Counts the ". " pairs that fit between 6 points after the title and 6 before the page
      // number, at least zero; e.g. pageX 520, dotsStart 300, dot 5 gives (514 − 300) / 5 = 42.8,
      // so 42.
      const int count = std::max(0, static_cast<int>((pageX - 6.0 - dotsStart) / dot));
      for (int i = 0; i < count; ++i) dots += ". ";
      // The dots start count × dot before pageX − 6, so they end flush against the number and any
      // remainder falls after the title.
      Line({{x, baseline, font, kBodySize, e.number},
            {x + numberWidth, baseline, font, kBodySize, e.title},
            {pageX - 6.0 - count * dot, baseline, Font::kSans, kBodySize, dots},
            {pageX, baseline, Font::kSans, kBodySize, page}},
           e.number + " " + e.title + " " + page);
      y_ += kBodyLead;
    }
  }

  // Mutable so that LayOut can move the pages out.
  std::vector<Page>& pages() { return pages_; }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void NewPage() {
    pages_.emplace_back();
    y_ = kTop;
  }
  // Starts a new page unless `height` more fits on this one.
  void Need(double height) {
    // The y_ > kTop test places a piece taller than the band at the top of a page anyway, rather
    // than opening empty pages.
    if (y_ + height > kBottom && y_ > kTop) NewPage();
  }
  // Runs with empty text are dropped but the plain line is kept, so an empty code row still
  // appears in the text output.
  void Line(std::vector<TextRun> runs, const std::string& text) {
    Page& p = pages_.back();
    for (TextRun& r : runs) {
      if (!r.text.empty()) p.runs.push_back(std::move(r));
    }
    p.lines.push_back(text);
  }

  void Heading(const std::string& number, const std::string& title, double size, double before, bool sub) {
    // Kept with at least three lines of what follows.
    if (y_ > kTop) y_ += before;
    // Room for the heading and three body lines, and the entry is recorded after this so it names
    // the page the heading lands on.
    Need(size * 1.5 + 3 * kBodyLead);
    entries_.push_back({number, title, sub, firstNumber_ + static_cast<int>(pages_.size()) - 1});
    const double baseline = y_ + size;
    // The title starts after the number and three spaces, measured in the heading's bold face.
    const double indent = Advance(cr_, Font::kSansBold, size, number + "   ");
    Line({{kLeft, baseline, Font::kSansBold, size, number}, {kLeft + indent, baseline, Font::kSansBold, size, title}},
         number + " " + title);
    y_ += size * 1.5;
  }

  // Running text wrapped between left and right; a bullet hangs left of it.
  void Flow(const std::string& text, Font base, double size, double lead, double left, double right,
            const std::string& bullet) {
    std::vector<Word> words = SplitWords(text, base);
    const double measure = right - left;
    std::vector<std::pair<Word, double>> line;
    double width = 0.0;
    bool first = true;
    auto emit = [&] {
      // Checked line by line, so a paragraph can break across pages between its lines.
      Need(lead);
      const double baseline = y_ + size;
      std::vector<TextRun> runs;
      std::string plain;
      if (first && !bullet.empty()) {
        // Placed kListIndent − 3 points left of the text; for a list item, whose left is kLeft +
        // 14, the bullet sits at kLeft + 3.
        runs.push_back({left - kListIndent + 3.0, baseline, Font::kSans, size, bullet});
        plain = bullet + " ";
      }
      double x = left;
      for (std::size_t w = 0; w < line.size(); ++w) {
        if (w > 0) {
          x += Advance(cr_, base, size, " ");
          plain += ' ';
        }
        for (const Segment& s : line[w].first) {
          runs.push_back({x, baseline, s.font, size, s.text});
          x += Advance(cr_, s.font, size, s.text);
          plain += s.text;
        }
      }
      Line(std::move(runs), plain);
      y_ += lead;
      line.clear();
      width = 0.0;
      first = false;
    };
    // Greedy filling: pieces join the line until the next one, with a space, would pass the
    // measure; the first piece on an empty line is always taken.
    const double space = Advance(cr_, base, size, " ");
    for (Word& word : words) {
      for (Word& piece : FitPieces(std::move(word), size, measure)) {
        double w = 0.0;
        for (const Segment& s : piece) w += Advance(cr_, s.font, size, s.text);
        const double needed = line.empty() ? w : width + space + w;
        if (!line.empty() && needed > measure) emit();
        width = line.empty() ? w : width + space + w;
        line.emplace_back(std::move(piece), w);
      }
    }
    if (!line.empty()) emit();
  }

  // A word wider than the measure (a long path) cut into pieces that fit.
  std::vector<Word> FitPieces(Word word, double size, double measure) {
    double total = 0.0;
    for (const Segment& s : word) total += Advance(cr_, s.font, size, s.text);
    if (total <= measure) return {std::move(word)};
    std::vector<Word> pieces(1);
    double width = 0.0;
    for (const Segment& s : word) {
      for (char c : s.text) {
        const double w = Advance(cr_, s.font, size, std::string(1, c));
        // The emptiness test keeps at least one character per piece, even one wider than the
        // measure.
        if (width + w > measure && !pieces.back().empty()) {
          pieces.emplace_back();
          width = 0.0;
        }
        Word& piece = pieces.back();
        if (piece.empty() || piece.back().font != s.font) piece.push_back({s.font, ""});
        piece.back().text += c;
        width += w;
      }
    }
    return pieces;
  }

  void Code(const std::string& text) {
    std::size_t start = 0;
    y_ += 2.0;
    // The `<=` runs once per row including an empty last one: "a\nb" gives rows "a" and "b", while
    // empty text still takes one row.
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string row = text.substr(start, end - start);
      Need(kCodeLead);
      Line({{kLeft + kCodeIndent, y_ + kCodeSize, Font::kMono, kCodeSize, row}}, row);
      y_ += kCodeLead;
      start = end + 1;
    }
    y_ += kParagraphGap + 2.0;
  }

  void Image(const Block& b) {
    cairo_surface_t* image = images_(b.image);
    const double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    // Never enlarges; the width is limited to the text band and the height to 60% of it, e.g.
    // 1000×500 gives min(1, 0.531, 0.847) = 0.531.
    const double scale = std::min({1.0, (kRight - kLeft) / w, (kBottom - kTop) * 0.6 / h});
    const double captionLines = b.text.empty() ? 0.0 : 2.0;
    y_ += 4.0;
    // Two caption lines are reserved however long the caption is, so picture and caption open a
    // page together.
    Need(h * scale + captionLines * kCaptionLead + 8.0);
    pages_.back().pictures.push_back({kLeft + ((kRight - kLeft) - w * scale) / 2.0, y_, scale, image});
    pages_.back().lines.push_back("[picture " + b.image + "]");
    y_ += h * scale + 6.0;
    if (!b.text.empty()) Flow(b.text, Font::kSansItalic, kCaptionSize, kCaptionLead, kLeft + 30.0, kRight - 30.0, "");
    y_ += kParagraphGap + 4.0;
  }

  cairo_t* cr_;
  const ImageLoader& images_;
  std::vector<Page> pages_;
  std::vector<Entry> entries_;
  double y_ = kTop;
  int firstNumber_ = 1;
};

// Numbers count from 1 across all pages, title page included; only that first page goes without
// the running title.
void AddPageNumbers(cairo_t* cr, std::vector<Page>& pages, const std::string& title) {
  const double baseline = kPageHeight - 40.0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    pages[i].runs.push_back({kRight - Advance(cr, Font::kSans, 9.0, number), baseline, Font::kSans, 9.0, number});
    if (i > 0) pages[i].runs.push_back({kLeft, baseline, Font::kSansItalic, 9.0, title});
  }
}

}  // namespace

// Only two families are used; bold and italic are picked through weight and slant.
void UseFont(cairo_t* cr, Font font, double size) {
  cairo_select_font_face(cr, font == Font::kMono ? "Liberation Mono" : "Liberation Sans",
                         font == Font::kSansItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font == Font::kSansBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

std::vector<Page> LayOut(cairo_t* measure, const std::vector<Block>& blocks, const ImageLoader& images) {
  // Relies on a non-empty list whose first block is the title, as ParseManual returns.
  const std::string& title = blocks.front().text;
  // The contents' length decides where the body starts: lay the body out
  // once to learn its headings, then the contents, then the body again with
  // its true page numbers.
  Layouter draft(measure, images);
  draft.Body(blocks, 1);
  Layouter contents(measure, images);
  contents.Contents(title, draft.entries());
  const int contentPages = static_cast<int>(contents.pages().size());
  Layouter body(measure, images);
  body.Body(blocks, contentPages + 1);
  Layouter numbered(measure, images);
  numbered.Contents(title, body.entries());
  // The final contents must have the same length as the one the body was numbered after, or every
  // body page number would be off.
  if (static_cast<int>(numbered.pages().size()) != contentPages) throw std::logic_error("the contents changed length");
  std::vector<Page> pages = std::move(numbered.pages());
  // The contents pages come first, then the body's.
  for (Page& p : body.pages()) pages.push_back(std::move(p));
  AddPageNumbers(measure, pages, title);
  return pages;
}

}  // namespace manual
