/*
 * Turns a tool's command line into checked values, or into one line on stderr and an exit code.
 * Make builds the parser and the tool adds its options, attaching validators that return a
 * complaint, or an empty text to accept. Parse then runs them and gives no value when the tool
 * should go on; its errors go through Fail, as do those of ReadFile. ParseSize and ParseDay split
 * text that a validator has already passed, so they report no errors.
 */
#include "app/tools/cli.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tools::cli {

namespace {

// One line: line breaks and other control bytes become blanks.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Why a path cannot be taken as a regular file to read, or empty.
std::string NotRegular(const std::string& path) {
  if (path.empty()) return "an empty file name";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return "no file " + path;
    return path + ": " + std::strerror(errno);
  }
  if (S_ISDIR(st.st_mode)) return path + " is a directory, not a file";
  if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
  return {};
}

// Reads exactly n decimal digits starting at at; a sign, a blank or too short a text gives false.
bool Digits(const std::string& s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

bool RealDay(int y, int m, int d) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes the table, whose 29 for February is the leap-year
  // maximum; the leap rule below then refuses 29 February in 1900 but not in 2000.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return !(m == 2 && d == 29 && !leap);
}

bool IsDay(const std::string& s) {
  int y = 0, m = 0, d = 0;
  // The length test comes first because it makes s[4] and s[7] readable. Longer text passes, which
  // lets LocalTime use this for its first ten characters; Day must therefore check the length
  // itself.
  return s.size() >= 10 && s[4] == '-' && s[7] == '-' && Digits(s, 0, 4, y) && Digits(s, 5, 2, m) &&
         Digits(s, 8, 2, d) && RealDay(y, m, d);
}

// "pipepuzzle-tools random rand": the names from the program down to app.
std::string FullName(const CLI::App& app) {
  const CLI::App* parent = app.get_parent();
  return parent ? FullName(*parent) + " " + app.get_name() : app.get_name();
}

// The innermost subcommand the words chose.
const CLI::App& Chosen(const CLI::App& app) {
  // get_subcommands gives those found while parsing, so the loop returns on its first one and goes
  // deeper; with none chosen, app itself is the answer.
  for (const CLI::App* sub : app.get_subcommands()) return Chosen(*sub);
  return app;
}

}  // namespace

std::unique_ptr<CLI::App> Make(const std::string& name, const std::string& description) {
  auto app = std::make_unique<CLI::App>(description, "pipepuzzle-tools " + name);
  app->get_formatter()->column_width(36);
  // Options copy these defaults when they are added, so this has to come before a tool declares
  // its own; help then shows each variable's initial value.
  app->option_defaults()->always_capture_default();
  app->set_help_all_flag("--help-all", "Print the help of every command and exit");
  return app;
}

int Fail(const CLI::App& app, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", FullName(app).c_str(), OneLine(what).c_str());
  return 2;
}

std::optional<int> Parse(CLI::App& app, const Args& args) {
  // Where a subcommand is required, a first word that is not an option has to name one. Checking
  // it before the parse gives a mistyped "strat" the message "unknown command 'strat'".
  if (app.get_require_subcommand_min() > 0 && !args.empty() && !args[0].empty() && args[0][0] != '-') {
    try {
      app.get_subcommand(args[0]);
    } catch (const CLI::OptionNotFound&) {
      return Fail(app, "unknown command '" + args[0] + "'");
    }
  }
  try {
    // CLI11 takes words from the back of this vector, so they are handed over in reverse.
    app.parse(Args(args.rbegin(), args.rend()));
  } catch (const CLI::CallForHelp&) {
    // Both help requests derive from ParseError, so they are caught ahead of it; otherwise --help
    // would end with code 2. help appends the command's own name to the prefix, so only the
    // parent's full name is passed.
    const CLI::App& shown = Chosen(app);
    const CLI::App* parent = shown.get_parent();
    std::fputs(shown.help(parent ? FullName(*parent) : "").c_str(), stdout);
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    return Fail(Chosen(app), e.what());
  }
  return std::nullopt;
}

CLI::Validator Between(int64_t lo, int64_t hi) {
  return CLI::Validator(
      [lo, hi](std::string& in) -> std::string {
        int64_t v = 0;
        auto [end, ec] = std::from_chars(in.data(), in.data() + in.size(), v);
        if (in.empty() || ec != std::errc() || end != in.data() + in.size() || v < lo || v > hi)
          return "'" + in + "' is not a whole number in " + std::to_string(lo) + ".." + std::to_string(hi);
        return {};
      },
      std::to_string(lo) + ".." + std::to_string(hi));
}

CLI::Validator Finite(double lo, double hi) {
  return CLI::Validator(
      [lo, hi](std::string& in) -> std::string {
        double v = 0;
        auto [end, ec] = std::from_chars(in.data(), in.data() + in.size(), v);
        // from_chars also reads "inf" and "nan". NaN compares false with both bounds, so without
        // isfinite it would pass.
        if (in.empty() || ec != std::errc() || end != in.data() + in.size() || !std::isfinite(v) || v < lo ||
            v > hi)
          return "'" + in + "' is not a number in " + Number(lo) + ".." + Number(hi);
        return {};
      },
      Number(lo) + ".." + Number(hi));
}

CLI::Validator Seconds(double max) { return Finite(0, max); }

const CLI::Validator RegularFile(
    [](std::string& in) -> std::string { return NotRegular(in); }, "FILE");

const CLI::Validator Directory(
    [](std::string& in) -> std::string {
      if (in.empty()) return "an empty folder name";
      struct stat st {};
      if (::stat(in.c_str(), &st) != 0) {
        if (errno == ENOENT) return "no folder " + in;
        return in + ": " + std::strerror(errno);
      }
      if (!S_ISDIR(st.st_mode)) return in + " is not a folder";
      return {};
    },
    "DIR");

const CLI::Validator OutputFile(
    [](std::string& in) -> std::string {
      if (in.empty()) return "an empty file name";
      struct stat st {};
      if (::stat(in.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return in + " is a directory, not a file";
        if (!S_ISREG(st.st_mode)) return in + " is not a regular file";
        return {};
      }
      if (errno != ENOENT) return in + ": " + std::strerror(errno);
      std::filesystem::path folder = std::filesystem::path(in).parent_path();
      if (folder.empty()) folder = ".";
      if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no folder " + folder.string() + " for " + in;
      const std::string leaf = std::filesystem::path(in).filename().string();
      if (leaf.empty() || leaf.size() > 255) return in + ": " + std::strerror(ENAMETOOLONG);
      return {};
    },
    "FILE");

const CLI::Validator ScreenSize(
    [](std::string& in) -> std::string {
      const size_t x = in.find('x');
      int w = 0, h = 0;
      const auto ok = [](const std::string& s, int& out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size() && out >= 16 && out <= 8192;
      };
      // "640x480" gives 640 and 480; "640x480x2" fails because its second part, "480x2", is not
      // consumed whole.
      if (x == std::string::npos || !ok(in.substr(0, x), w) || !ok(in.substr(x + 1), h))
        return "'" + in + "' is not WIDTHxHEIGHT with each 16..8192";
      return {};
    },
    "WxH");

const CLI::Validator Day(
    [](std::string& in) -> std::string {
      if (in.size() != 10 || !IsDay(in)) return "'" + in + "' is not a day YYYY-MM-DD";
      return {};
    },
    "YYYY-MM-DD");

const CLI::Validator LocalTime(
    [](std::string& in) -> std::string {
      int h = 0, m = 0, s = 0;
      // In "2024-02-29 23:59:59" the blank is at 10 and the colons at 13 and 16. The length test
      // precedes the indexing, and a leap second of 60 is refused.
      if (in.size() != 19 || !IsDay(in) || in[10] != ' ' || in[13] != ':' || in[16] != ':' ||
          !Digits(in, 11, 2, h) || !Digits(in, 14, 2, m) || !Digits(in, 17, 2, s) || h > 23 || m > 59 || s > 59)
        return "'" + in + "' is not a time YYYY-MM-DD HH:MM:SS";
      return {};
    },
    "\"YYYY-MM-DD HH:MM:SS\"");

Size ParseSize(const std::string& text) {
  Size s;
  const size_t x = text.find('x');
  std::from_chars(text.data(), text.data() + x, s.width);
  std::from_chars(text.data() + x + 1, text.data() + text.size(), s.height);
  return s;
}

Date ParseDay(const std::string& text) {
  Date d;
  Digits(text, 0, 4, d.year);
  Digits(text, 5, 2, d.month);
  Digits(text, 8, 2, d.day);
  return d;
}

std::optional<std::string> ReadFile(const CLI::App& app, const std::string& path, std::size_t cap) {
  // Tested before fopen because opening a FIFO for reading would wait for a writer. The comma
  // discards Fail's exit code and returns none.
  if (const std::string why = NotRegular(path); !why.empty()) return Fail(app, why), std::nullopt;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(app, path + ": " + std::strerror(errno)), std::nullopt;
  std::string bytes;
  char buf[1 << 16];
  bool error = false;
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    bytes.append(buf, n);
    // Checked after each chunk, so at most cap plus 65536 bytes are held however large the file
    // is; exactly cap bytes is still accepted.
    if (bytes.size() > cap) break;
    // A short read means end of file or an error, and ferror tells which. An empty file yields an
    // empty string, not none.
    if (n < sizeof buf) {
      error = std::ferror(f) != 0;
      break;
    }
  }
  std::fclose(f);
  if (bytes.size() > cap)
    return Fail(app, path + " is larger than " + std::to_string(cap) + " bytes"), std::nullopt;
  if (error) return Fail(app, path + ": cannot be read"), std::nullopt;
  return bytes;
}

}  // namespace tools::cli
