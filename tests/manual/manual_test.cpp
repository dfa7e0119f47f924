// The built user manual: a real PDF of several pages with the editor's
// pictures and the skin's fonts; its contents point at the pages where the
// headings are; every word of the source reaches the pages, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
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

TEST(ManualTest, IsAPdfOfNumberedPagesWithThePicturesAndTheSkinsFonts) {
  const std::string pdf = ReadAll(ZELVANE_MANUAL_PDF);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  const auto pages = Pages();
  ASSERT_GE(pages.size(), 8u);
  // The PDF has as many pages as were laid out.
  std::smatch count;
  ASSERT_TRUE(std::regex_search(pdf, count, std::regex(R"(/Type /Pages[^>]*/Count (\d+))")));
  EXPECT_EQ(std::stoul(count[1]), pages.size());
  // The four pictures of the editor, each embedded once.
  int pictures = 0;
  for (const auto& page : pages) {
    for (const std::string& line : page) pictures += line.rfind("[picture ", 0) == 0;
  }
  EXPECT_EQ(pictures, 4);
  EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 4);
  // fontconfig found the skin's fonts, not a fallback.
  EXPECT_GT(CountOf(pdf, "LiberationSans"), 0);
  EXPECT_GT(CountOf(pdf, "LiberationMono"), 0);
}

TEST(ManualTest, ContentsPointAtTheirHeadingsAndNoWordIsLost) {
  const auto pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  // The contents (on the first page) against the headings where they are.
  const std::regex entry(R"((\d+(?:\.\d+)?) (.+) (\d+))");
  std::vector<std::string> titles;
  for (const std::string& line : pages[0]) {
    std::smatch m;
    if (!std::regex_match(line, m, entry)) continue;
    titles.push_back(m[2]);
    const std::size_t page = std::stoul(m[3]);
    ASSERT_TRUE(page >= 2 && page <= pages.size()) << line;
    const auto& lines = pages[page - 1];
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(m[1]) + " " + std::string(m[2])), lines.end())
        << "the contents send '" << line << "' to page " << page;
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
    line = std::regex_replace(line, std::regex(R"(^\s*(={2,3}|- |@image [^|]*\|?))"), "");
    line.erase(std::remove(line.begin(), line.end(), '`'), line.end());
    for (const std::string& w : Words(line)) {
      while (at < laid.size() && laid[at] != w) ++at;
      ASSERT_LT(at, laid.size()) << "word " << words << " of the source, '" << w << "', is not on the pages";
      ++at;
      ++words;
    }
  }
  EXPECT_GT(words, 2000u);
}

}  // namespace
