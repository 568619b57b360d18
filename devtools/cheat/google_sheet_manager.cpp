/*
 * Sends spreadsheet operations as form posts and turns the replies into results. An operation
 * starts from the common fields, adds its own and awaits Post, which does the sending, the error
 * logging and the JSON reading. Post answers a failed request or an unreadable reply with nullopt.
 * The create and write operations pass that on, while HasSheet and GetLastRow throw, as their
 * return types have no room for a missing reply.
 */
#include "devtools/cheat/google_sheet_manager.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/url.h"
#include "engine/core/world.h"
#include "engine/net/network_limits.h"
#include "engine/net/web_request.h"
#include "foundation/config/configuration.h"
#include "foundation/util/format.h"

namespace ZarnModule::GoogleSpreadSheet {

namespace {

struct SheetStatics {
  int pending = 0;
  bool logResponse = false;
};
SheetStatics& S() { return engine::World::Current().Service<SheetStatics>(); }

// Lets HasSheet accept "TRUE" and "True" as well as "true".
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Builds the exception without throwing it; the caller throws.
std::runtime_error NoReply(const char* order) {
  return std::runtime_error(std::string("GoogleSheetManager.") + order + ": no reply");
}

}  // namespace

int GoogleSheetManager::Pending() { return S().pending; }
bool& GoogleSheetManager::logResponse() { return S().logResponse; }

// Keeps the form's order, so order=hasSheet and sheetName=A become "order=hasSheet&sheetName=A".
// Names and values are both escaped, or an & inside a sheet name would start a new field.
std::string GoogleSheetManager::Encode(const Form& form) {
  std::string out;
  for (const auto& [k, v] : form) {
    if (!out.empty()) out += '&';
    out += engine::EscapeURL(k) + "=" + engine::EscapeURL(v);
  }
  return out;
}

Form GoogleSheetManager::Fields(const char* order, const std::string& sheetName) const {
  return {{"order", order}, {"sheetId", sheetId_}, {"sheetName", sheetName}};
}

// The form is taken by value so that it belongs to the coroutine and does not depend on the
// caller's object.
engine::Task<std::optional<GoogleData>> GoogleSheetManager::Post(Form form) {
  const std::string url = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(kUrlSetting, "");
  // Leaves before the pending count is raised, so an unsent request is not counted.
  if (url.empty()) {
    engine::Log::Warning(std::string("Setting \"") + kUrlSetting + "\" is not set: the sheet request is not sent");
    co_return std::nullopt;
  }
  engine::Log::Info("sending request...");
  auto request = engine::WebRequest::Post(url, Encode(form), "application/x-www-form-urlencoded");
  ++S().pending;
  // The destructor lowers the count however the coroutine ends, by return, by exception or by
  // being destroyed while it waits. It tests for a world first, because the count lives in one.
  struct Done {
    ~Done() {
      if (engine::World::CurrentOrNull()) --S().pending;
    }
  } done;
  try {
    // The exception is dropped since the same failure is read from the request's error and result
    // below, where it is logged.
    co_await engine::SendWebRequest(request);
  } catch (const engine::WebRequestException&) {
  }
  engine::Log::Info(foundation::Format("done: {0}", request->isDone()));
  if (!request->error().empty() || request->result() != engine::WebRequest::Result::Success) {
    engine::Log::Error("GoogleSheetManager: " + (request->error().empty() ? std::string("the request failed") : request->error()));
    co_return std::nullopt;
  }
  if (S().logResponse) engine::Log::Info("respond: " + request->text());
  try {
    const auto j = nlohmann::json::parse(request->text());
    // A string is taken as it is and other values as their JSON text: 12 becomes "12" and true
    // becomes "true", so both forms suit the typed readers. A missing value member throws and
    // lands in the catch below.
    co_return GoogleData{j.at("value").is_string() ? j.at("value").get<std::string>() : j.at("value").dump()};
  } catch (const std::exception& e) {
    engine::Log::Error(foundation::Format("json deserialize error: {0}, respond text={1}", std::string(e.what()),
                                          engine::QuoteAnswer(request->text())));
    co_return std::nullopt;
  }
}

engine::Task<std::optional<GoogleData>> GoogleSheetManager::CreateSheet(std::string sheetName) {
  co_return co_await Post(Fields("createSheet", sheetName));
}

// "False" gives false; a reply such as "1" throws instead of being taken for true.
engine::Task<bool> GoogleSheetManager::HasSheet(std::string sheetName) {
  const auto reply = co_await Post(Fields("hasSheet", sheetName));
  if (!reply) throw NoReply("HasSheet");
  const std::string v = Lower(reply->value);
  if (v == "true") co_return true;
  if (v == "false") co_return false;
  throw std::runtime_error("GoogleSheetManager.HasSheet: the reply is no boolean");
}

engine::Task<int> GoogleSheetManager::GetLastRow(std::string sheetName) {
  const auto reply = co_await Post(Fields("getLastRow", sheetName));
  if (!reply) throw NoReply("GetLastRow");
  int row = 0;
  const std::string& v = reply->value;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), row);
  // The number must fill the whole text: "12" gives 12, while "12 rows", "12.0" and an empty text
  // throw.
  if (ec != std::errc() || end != v.data() + v.size() || v.empty())
    throw std::runtime_error("GoogleSheetManager.GetLastRow: the reply is no row number");
  co_return row;
}

engine::Task<std::optional<GoogleData>> GoogleSheetManager::SetRow(std::string sheetName, int row, int col,
                                                                   std::vector<std::string> values) {
  Form form = Fields("setRow", sheetName);
  form.emplace_back("row", std::to_string(row));
  form.emplace_back("col", std::to_string(col));
  // The cells travel as one JSON array in a single field: a and b become ["a","b"].
  form.emplace_back("value", nlohmann::json(values).dump());
  co_return co_await Post(std::move(form));
}

engine::Task<std::optional<GoogleData>> GoogleSheetManager::SetRange(std::string sheetName, int row, int col,
                                                                     std::vector<std::vector<std::string>> values) {
  Form form = Fields("setRange", sheetName);
  form.emplace_back("row", std::to_string(row));
  form.emplace_back("col", std::to_string(col));
  // An array of arrays, with one inner array per row, so several rows cost one request.
  form.emplace_back("value", nlohmann::json(values).dump());
  co_return co_await Post(std::move(form));
}

}  // namespace ZarnModule::GoogleSpreadSheet
