/*
 * Reads and writes comma-separated rows over a stream that the object either owns, when given a
 * file name, or borrows, in which case the caller must keep it alive. ReadRow takes one line,
 * restores its line breaks and then walks it field by field; WriteRow does the reverse.
 */
#include "foundation/prefs/csv_file.h"

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text. Otherwise, replacing a quote with two quotes would
  // find its own output and never end.
  for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
}

}  // namespace

CsvFileReader::CsvFileReader(const std::string& fileName)
    : file_(std::make_unique<std::ifstream>(fileName, std::ios::binary)), in_(file_.get()) {}

bool CsvFileReader::ReadRow(CsvRow& row) {
  std::string line;
  if (!in_ || !std::getline(*in_, line)) return false;
  // Files are opened in binary mode, so a Windows line ending leaves its carriage return here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  row.LineText = line;
  if (line.empty()) return false;
  ReplaceAll(row.LineText, "\\n", "\n");
  const std::string& text = row.LineText;

  size_t pos = 0, rows = 0;
  while (pos < text.size()) {
    std::string value;
    if (text[pos] == '"') {
      ++pos;
      const size_t start = pos;
      for (;;) {
        pos = text.find('"', pos);
        if (pos == std::string::npos) {
          pos = text.size();
          break;
        }
        // Two quotes in a row stand for one literal quote and are stepped over together; a lone
        // quote closes the field. A field written as "a""b" is cut to a""b and then becomes a"b.
        if (pos + 1 < text.size() && text[pos + 1] == '"') {
          pos += 2;
          continue;
        }
        break;
      }
      value = text.substr(start, pos - start);
      ReplaceAll(value, "\"\"", "\"");
      const size_t comma = text.find(',', pos);
      pos = comma == std::string::npos ? text.size() : comma;
    } else {
      const size_t comma = text.find(',', pos);
      const size_t end = comma == std::string::npos ? text.size() : comma;
      value = text.substr(pos, end - pos);
      pos = end;
    }
    // Existing strings in the row are overwritten, and the resize after the loop drops what a
    // longer earlier row left behind.
    if (rows < row.size()) row[rows] = value;
    else row.push_back(value);
    ++rows;
    ++pos;  // past the comma
  }
  row.resize(rows);
  return !row.empty();
}

CsvFileWriter::CsvFileWriter(const std::string& fileName)
    : file_(std::make_unique<std::ofstream>(fileName, std::ios::binary)), out_(file_.get()) {}

void CsvFileWriter::WriteRow(CsvRow& row) {
  std::string line;
  bool first = true;
  for (const auto& value : row) {
    if (!first) line += ',';
    first = false;
    if (value.find_first_of("\",") != std::string::npos) {
      std::string quoted = value;
      ReplaceAll(quoted, "\"", "\"\"");
      line += '"' + quoted + '"';
    } else {
      line += value;
    }
    ReplaceAll(line, "\n", "\\n");
  }
  row.LineText = line;
  *out_ << line << '\n';
}
