#pragma once
// Comma-separated values, one row a line: quoted fields with doubled quotes, and line breaks
// inside a field written as the two characters backslash + n. An empty line ends the reading.
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CsvRow : public std::vector<std::string> {
 public:
  using std::vector<std::string>::vector;
  std::string LineText;
};

class CsvFileReader {
 public:
  explicit CsvFileReader(std::istream& stream) : in_(&stream) {}
  explicit CsvFileReader(const std::string& fileName);
  bool IsOpen() const { return in_ && in_->good(); }
  // False at the end of input or at an empty line.
  bool ReadRow(CsvRow& row);

 private:
  std::unique_ptr<std::ifstream> file_;
  std::istream* in_;
};

class CsvFileWriter {
 public:
  explicit CsvFileWriter(std::ostream& stream) : out_(&stream) {}
  explicit CsvFileWriter(const std::string& fileName);
  bool IsOpen() const { return out_ && out_->good(); }
  void WriteRow(CsvRow& row);

 private:
  std::unique_ptr<std::ofstream> file_;
  std::ostream* out_;
};
