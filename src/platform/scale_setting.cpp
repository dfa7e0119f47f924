/*
 * Reads, writes and first chooses the editor's scale setting, kept as a "scale=" line in a small
 * text file under the user's configuration folder. EditorScale asks StoredScale first; only when
 * no valid value is stored does it open a short-lived X connection, turn its resolution into one
 * of kScales with ScaleForDpi, and keep that with StoreScale. StoreScale rewrites the whole file,
 * keeping every other line, and puts it in place by rename.
 */
#include "platform/scale_setting.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/x11_connection.h"

namespace platform {
namespace {

constexpr const char* kKey = "scale=";

// Snaps a parsed number to the listed scale it matches within 1e-6, so 1.5000000001 gives exactly
// 1.5 while 1.25 gives nothing.
std::optional<double> ValidScale(double v) {
  for (double s : kScales) {
    if (std::abs(v - s) < 1e-6) return s;
  }
  return std::nullopt;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  // At most 1000 lines are read; a missing or unreadable file gives an empty list, which callers
  // treat as no setting.
  for (std::string line; std::getline(in, line) && lines.size() < 1000;) lines.push_back(line);
  return lines;
}

}  // namespace

double ScaleForDpi(double dpi) {
  // NaN fails the comparison and gives 1. Traced: 96 and 120 dpi give 1, 144 gives 1.5, 168 and up
  // give 2.
  if (!(dpi > 120.0)) return 1.0;
  return dpi < 168.0 ? 1.5 : 2.0;
}

std::string ScaleSettingPath() {
  std::string base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute path counts; a relative or empty value falls through to HOME.
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  return base + "/Zelvane/editor.conf";
}

std::optional<double> StoredScale() {
  const std::string path = ScaleSettingPath();
  if (path.empty()) return std::nullopt;
  for (const std::string& line : ReadLines(path)) {
    if (line.rfind(kKey, 0) != 0) continue;
    char* end = nullptr;
    const double v = std::strtod(line.c_str() + std::char_traits<char>::length(kKey), &end);
    // The number must end the line or be followed by a space or a carriage return, so "scale=1.5
    // x" is read but "scale=abc" is skipped; the first such line decides, even when its value is
    // not a listed scale.
    if (end != nullptr && (*end == '\0' || *end == ' ' || *end == '\r')) return ValidScale(v);
  }
  return std::nullopt;
}

bool StoreScale(double scale) {
  const std::string path = ScaleSettingPath();
  if (path.empty() || !ValidScale(scale)) return false;
  std::ostringstream text;
  for (const std::string& line : ReadLines(path)) {
    // Every old setting line is dropped and one new one is appended, so the file never holds two.
    if (line.rfind(kKey, 0) != 0) text << line << '\n';
  }
  text << kKey << scale << '\n';
  std::error_code ec;
  // A failure here is ignored; it shows up when the temporary file cannot be written.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Written whole beside it and renamed over it: a crash leaves one or the other.
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << text.str();
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      std::fprintf(stderr, "Zelvane: could not keep the editor's size in %s\n", path.c_str());
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "Zelvane: could not keep the editor's size in %s: %s\n", path.c_str(),
                 ec.message().c_str());
    return false;
  }
  return true;
}

double EditorScale() {
  if (const std::optional<double> stored = StoredScale()) return *stored;
  std::string why;
  const std::unique_ptr<X11Connection> x = X11Connection::Open(why);
  if (x == nullptr) return 1.0;  // nothing to ask; asked again next time
  const double scale = ScaleForDpi(x->Dpi());
  // The display's choice is used even when keeping it fails; it is then asked for again next time.
  StoreScale(scale);
  return scale;
}

}  // namespace platform
