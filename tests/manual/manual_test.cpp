// The built user manual: a real PDF of several pages with the editor's
// pictures and the skin's fonts; its contents point at the pages where the
// headings are; every word of the source reaches the pages, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "missing: " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The laid-out text, one list of lines a page.
std::vector<std::vector<std::string>> Pages() {
  std::vector<std::vector<std::string>> pages;
  std::istringstream in(ReadAll(ZELVANE_MANUAL_TEXT));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("=== page ", 0) == 0) {
      pages.emplace_back();
      EXPECT_EQ(line, "=== page " + std::to_string(pages.size()));
    } else if (!pages.empty()) {
      pages.back().push_back(line);
    }
  }
  return pages;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

bool IsNumber(const std::string& s, bool dotted) {
  return !s.empty() && std::isdigit(static_cast<unsigned char>(s.front())) &&
         s.find_first_not_of(dotted ? "0123456789." : "0123456789") == std::string::npos;
}

// A line of the contents: "2.1 Title words 5".
struct Entry {
  std::string number, title;
  std::size_t page = 0;
};
std::optional<Entry> ParseEntry(const std::string& line) {
  const auto first = line.find(' '), last = line.rfind(' ');
  if (first == std::string::npos || last <= first) return std::nullopt;
  Entry e{line.substr(0, first), line.substr(first + 1, last - first - 1), 0};
  const std::string page = line.substr(last + 1);
  if (!IsNumber(e.number, true) || !IsNumber(page, false)) return std::nullopt;
  e.page = std::stoul(page);
  return e;
}

// A source line without its markup: heading marks, list dashes, an image's file.
std::string WithoutMarkup(std::string line) {
  line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
  if (line.rfind("===", 0) == 0) line.erase(0, 3);
  else if (line.rfind("==", 0) == 0) line.erase(0, 2);
  else if (line.rfind("- ", 0) == 0) line.erase(0, 2);
  else if (line.rfind("@image", 0) == 0) line.erase(0, line.find('|') == std::string::npos ? line.size() : line.find('|') + 1);
  line.erase(std::remove(line.begin(), line.end(), '`'), line.end());
  return line;
}

TEST(ManualTest, IsAPdfOfNumberedPagesWithThePicturesAndTheSkinsFonts) {
  const std::string pdf = ReadAll(ZELVANE_MANUAL_PDF);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  const auto pages = Pages();
  ASSERT_GE(pages.size(), 8u);
  // The PDF has as many pages as were laid out.
  const auto tree = pdf.find("/Type /Pages");
  ASSERT_NE(tree, std::string::npos);
  const auto count = pdf.find("/Count ", tree);
  ASSERT_NE(count, std::string::npos);
  EXPECT_EQ(std::stoul(pdf.substr(count + 7, 12)), pages.size());
  // The eight pictures (four of the editor, four of its dialogs), each embedded once.
  int pictures = 0;
  for (const auto& page : pages) {
    for (const std::string& line : page) pictures += line.rfind("[picture ", 0) == 0;
  }
  EXPECT_EQ(pictures, 8);
  EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 8);
  // fontconfig found the skin's fonts, not a fallback.
  EXPECT_GT(CountOf(pdf, "LiberationSans"), 0);
  EXPECT_GT(CountOf(pdf, "LiberationMono"), 0);
}

TEST(ManualTest, ContentsPointAtTheirHeadingsAndNoWordIsLost) {
  const auto pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  // The contents (on the first page) against the headings where they are.
  std::vector<std::string> titles;
  for (const std::string& line : pages[0]) {
    const auto e = ParseEntry(line);
    if (!e) continue;
    titles.push_back(e->title);
    ASSERT_TRUE(e->page >= 2 && e->page <= pages.size()) << line;
    const auto& lines = pages[e->page - 1];
    EXPECT_NE(std::find(lines.begin(), lines.end(), e->number + " " + e->title), lines.end())
        << "the contents send '" << line << "' to page " << e->page;
  }
  for (const char* title : {"Installing Zelvane", "The synth page", "The timeline", "Selecting many breakpoints",
                            "Vector synthesis", "Modulation and LFOs", "The perform page", "MIDI learn",
                            "Undo and redo", "The preset page", "Saving a patch", "The wave browser",
                            "The wave editor", "Timeline presets", "Where your files live"}) {
    EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
  }

  // Every word of the source, markup aside, on the pages in its order.
  std::vector<std::string> laid;
  for (std::size_t p = 1; p < pages.size(); ++p) {
    for (const std::string& line : pages[p]) {
      if (line.rfind("[picture ", 0) == 0) continue;
      for (std::string& w : Words(line)) laid.push_back(std::move(w));
    }
  }
  std::istringstream source(ReadAll(ZELVANE_MANUAL_SOURCE));
  std::size_t at = 0, words = 0;
  bool title = true;
  for (std::string line; std::getline(source, line);) {
    if (line.rfind('%', 0) == 0) continue;
    if (title && line.rfind("= ", 0) == 0) {
      title = false;
      continue;
    }
    for (const std::string& w : Words(WithoutMarkup(line))) {
      while (at < laid.size() && laid[at] != w) ++at;
      ASSERT_LT(at, laid.size()) << "word " << words << " of the source, '" << w << "', is not on the pages";
      ++at;
      ++words;
    }
  }
  EXPECT_GT(words, 2000u);
}

}  // namespace
