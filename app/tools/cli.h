#pragma once
// The tools' option parser: each tool declares its positionals and options once, with types,
// ranges and defaults; "--help" prints the declarations, and a bad command line ends with exit
// code 2 and one line on stderr naming the option.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "app/tools/tools.h"

namespace tools::cli {

// A parser named "pipepuzzle-tools <name>" that prints its help on "--help"/"-h".
std::unique_ptr<CLI::App> Make(const std::string& name, const std::string& description);

// Parses args (the words after the group's name). None when the tool goes on; else its exit
// code: 0 after "--help", 2 after a bad command line (one line "<name>: <what>" on stderr).
std::optional<int> Parse(CLI::App& app, const Args& args);

// Prints "<app's name>: <what>" on stderr and gives exit code 2: for checks the declarations
// cannot make (two options that exclude each other in a way CLI11 does not say, a bad token).
int Fail(const CLI::App& app, const std::string& what);

// Bounds.
// An integer within [lo, hi].
CLI::Validator Between(int64_t lo, int64_t hi);
// A finite number within [lo, hi] (NaN and infinities are refused).
CLI::Validator Finite(double lo, double hi);
// Seconds: finite, 0 or more, at most `max`.
CLI::Validator Seconds(double max);

// Files from outside.
// An existing regular file (a directory, device, FIFO, socket, missing file or a name too
// long for the file system is refused before any work).
extern const CLI::Validator RegularFile;
// An existing directory.
extern const CLI::Validator Directory;
// A file the tool writes: its folder exists, and it is not a directory, device or FIFO.
extern const CLI::Validator OutputFile;
// "WxH", each 16..8192.
extern const CLI::Validator ScreenSize;
// "YYYY-MM-DD", a real calendar day.
extern const CLI::Validator Day;
// "YYYY-MM-DD HH:MM:SS" within 0001..9999, a real time of day.
extern const CLI::Validator LocalTime;

// "WxH" split into its two numbers (after ScreenSize has accepted it).
struct Size {
  int width = 0, height = 0;
};
Size ParseSize(const std::string& text);
// "YYYY-MM-DD" split (after Day has accepted it).
struct Date {
  int year = 0, month = 0, day = 0;
};
Date ParseDay(const std::string& text);

// The whole regular file at path, at most `cap` bytes; none, after one line on stderr naming
// the file, when it cannot be read or is larger.
std::optional<std::string> ReadFile(const CLI::App& app, const std::string& path, std::size_t cap);

}  // namespace tools::cli
