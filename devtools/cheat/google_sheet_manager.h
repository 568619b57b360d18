#pragma once
// The online spreadsheet client: each operation is one form POST to the spreadsheet web-script
// endpoint (setting "sheet_script_url"), answered by {"value": text}. The address and the
// document id are never logged. Without the setting: a warning naming it, nothing sent, and the
// operation gives no reply.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/task/task.h"

namespace ZarnModule::GoogleSpreadSheet {

struct GoogleData {
  std::string value;
};

using Form = std::vector<std::pair<std::string, std::string>>;

class GoogleSheetManager {
 public:
  static constexpr const char* kUrlSetting = "sheet_script_url";

  explicit GoogleSheetManager(std::string sheetId) : sheetId_(std::move(sheetId)) {}

  engine::Task<std::optional<GoogleData>> CreateSheet(std::string sheetName);
  // Fail when there is no reply or it is no boolean.
  engine::Task<bool> HasSheet(std::string sheetName);
  // The last used row; fails when there is no reply or it is no integer.
  engine::Task<int> GetLastRow(std::string sheetName);
  engine::Task<std::optional<GoogleData>> SetRow(std::string sheetName, int row, int col, std::vector<std::string> values);
  engine::Task<std::optional<GoogleData>> SetRange(std::string sheetName, int row, int col,
                                                   std::vector<std::vector<std::string>> values);

  // One request; none on a failed request, an error reply or a body that is not the reply.
  static engine::Task<std::optional<GoogleData>> Post(Form form);
  // "k=v&k=v", URL-escaped.
  static std::string Encode(const Form& form);
  // Requests sent and not yet ended in the current world.
  static int Pending();
  // Log the reply bodies.
  static bool& logResponse();

 private:
  Form Fields(const char* order, const std::string& sheetName) const;
  std::string sheetId_;
};

}  // namespace ZarnModule::GoogleSpreadSheet
