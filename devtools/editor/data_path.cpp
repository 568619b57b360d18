#include "devtools/editor/data_path.h"

#include <algorithm>

namespace DataPath {

std::string NameProblem(const std::string& name) {
  if (name.empty()) return "is empty";
  if (name.find('\0') != std::string::npos) return "holds a NUL character";
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return "holds a path separator";
  if (name.find("..") != std::string::npos || name == ".") return "holds \"..\" or is \".\"";
  return {};
}

std::optional<std::filesystem::path> Inside(const std::filesystem::path& root, const std::filesystem::path& relative) {
  if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  std::error_code ec;
  const auto base = std::filesystem::weakly_canonical(root, ec);
  if (ec) return std::nullopt;
  const auto full = std::filesystem::weakly_canonical(base / relative, ec);
  if (ec) return std::nullopt;
  // Compared piece by piece, so "/data-other" is not inside "/data"; the trailing empty piece of
  // a folder path ("a/") is not a piece of its own.
  auto b = base.begin(), bEnd = base.end();
  if (base.has_filename() == false && b != bEnd) bEnd = std::prev(bEnd);
  const auto [mismatchBase, mismatchFull] = std::mismatch(b, bEnd, full.begin(), full.end());
  if (mismatchBase != bEnd) return std::nullopt;
  return full;
}

}  // namespace DataPath
