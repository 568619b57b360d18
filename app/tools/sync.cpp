// pipepuzzle-tools sync: the data-sync client against a gateway, after a login on the scripted
// stand-ins.
//   sync --store PREFS.db --gateway URL [--database URL] [--mock] [the login tool's options]
//        --script "STEP; ..." [--resources DIR]
// The load phases and Platform::InitAsync run as in the game (the cloud back end unless --mock),
// 1/60 s frames paced to real time; the database address is --database, else the setting.
// Steps: the login tool's, pull KEY, save KEY JSON, remove KEY, remove-user, upload-id,
// change-id ID, custom-id ID; each printed once what it started has answered (30 s at most), or
// with a trailing " &" after one frame.
#include "app/tools/login_run.h"
#include "foundation/config/configuration.h"
#include "playerdata/sync/data_sync_helper.h"
#include "playerdata/sync/fb_cloud_functions.h"
#include "playerdata/sync/firebase_data_sync_helper_instance.h"

namespace tools {

namespace {

using namespace loginrun;
using ZarnPlatform::DataSync::FBCloudFunctions;

constexpr const char* kDatabaseSetting = "datasync_database_url";

struct SyncStep {
  std::string op, arg, json;
  bool background = false;
};

// Splits a sync step; none when it is not one.
std::optional<SyncStep> ParseSyncStep(std::string text) {
  SyncStep s;
  if (text.size() > 2 && text.ends_with(" &")) {
    s.background = true;
    text = text.substr(0, text.size() - 2);
  }
  const auto space = text.find(' ');
  s.op = text.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
  if (s.op == "remove-user" || s.op == "upload-id") return rest.empty() ? std::optional(s) : std::nullopt;
  if (s.op == "pull" || s.op == "remove" || s.op == "change-id" || s.op == "custom-id") {
    if (rest.empty() || rest.find(' ') != std::string::npos) return std::nullopt;
    s.arg = rest;
    return s;
  }
  if (s.op == "save") {
    const auto gap = rest.find(' ');
    if (gap == std::string::npos || gap == 0) return std::nullopt;
    s.arg = rest.substr(0, gap);
    s.json = rest.substr(gap + 1);
    return s;
  }
  return std::nullopt;
}

class SyncRun {
 public:
  SyncRun(const Options& o, std::filesystem::path resources, LineLog& log, std::string gatewayUrl,
          std::optional<std::string> database, bool mock)
      : login_(o, std::move(resources), log), gateway_(std::move(gatewayUrl)), database_(std::move(database)), mock_(mock) {
    login_.realTime = true;
    login_.beforePlatform = [this] {
      if (mock_) DataSyncHelper::SetInstance(std::make_shared<MockDataSyncHelperInstance>());
      FBCloudFunctions::SetUrl(gateway_);
      FBCloudFunctions::OnSend() = [this](const std::string& api) { login_.trace().push_back({"request", api}); };
      DataSyncHelper::SetDatabaseUrl(
          database_ ? *database_ : ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(kDatabaseSetting, ""));
    };
  }

  bool Start(std::string& error) { return login_.Start(error); }
  void Stop() { login_.Stop(); }

  void Apply(const std::string& step) {
    const auto s = ParseSyncStep(step);
    if (!s) return login_.Apply(step);
    auto& trace = login_.trace();
    auto pending = std::make_shared<bool>(true);
    if (s->op == "pull") {
      DataSyncHelper::Sync(s->arg, [&trace, pending, key = s->arg](std::shared_ptr<SyncResult> r) {
        const auto id = r->SyncId();
        const auto raw = r->GetRawJsonValue();
        trace.push_back({"pull", key,
                         {{"type", SyncResult::TypeName(r->Type())},
                          {"syncId", id ? json(*id) : json(nullptr)},
                          {"json", raw ? json(*raw) : json(nullptr)}}});
        *pending = false;
      });
    } else if (s->op == "save" || s->op == "remove") {
      auto done = [&trace, pending, op = s->op, key = s->arg](bool ok) {
        trace.push_back({op, key, ok});
        *pending = false;
      };
      if (s->op == "save") DataSyncHelper::SaveJson(s->arg, s->json, done);
      else DataSyncHelper::RemoveData(s->arg, done);
    } else if (s->op == "upload-id") {
      DataSyncHelper::UploadLocalSyncId([&trace, pending](bool ok) {
        trace.push_back({"uploadId", ok});
        *pending = false;
      });
    } else if (s->op == "remove-user") {
      auto task = std::make_shared<engine::Task<DataSyncHelper::ErrorReason>>(DataSyncHelper::RemoveUserData());
      removals_.push_back(task);
      *pending = false;
    } else if (s->op == "change-id") {
      DataSyncHelper::ChangeLocalSyncId(s->arg);
      *pending = false;
    } else {
      DataSyncHelper::SetCustomSyncId(s->arg);
      *pending = false;
    }
    auto settled = [this, pending] { return !*pending && removals_.empty(); };
    if (s->background) login_.world().Tick(1.0f / 60);
    else login_.Wait([this, settled] { return ReportRemovals(), settled(); }, 30);
    ReportRemovals();
  }

  json Line(const std::string& step) {
    ReportRemovals();
    json line;
    line["step"] = step;
    line["t"] = login_.world().clock().timeAsDouble();
    line["trace"] = std::exchange(login_.trace(), json::array());
    auto text = [](const char* key) {
      return engine::PlayerPrefs::HasKey(key) ? json(engine::PlayerPrefs::GetString(key, "")) : json(nullptr);
    };
    line["ids"] = {{DataSyncHelper::SyncIdKey, text(DataSyncHelper::SyncIdKey)},
                   {DataSyncHelper::DeviceIdKey, text(DataSyncHelper::DeviceIdKey)},
                   {DataSyncHelper::MigrationKey, engine::PlayerPrefs::HasKey(DataSyncHelper::MigrationKey)
                                                       ? json(engine::PlayerPrefs::GetInt(DataSyncHelper::MigrationKey))
                                                       : json(nullptr)}};
    line["ready"] = DataSyncHelper::isFinishedInit();
    auto* cloud = dynamic_cast<FirebaseDataSyncHelperInstance*>(DataSyncHelper::instance());
    line["writable"] = cloud ? json(cloud->isWritable) : json(nullptr);
    line["log"] = login_.log().Take();
    return line;
  }

 private:
  LoginRun login_;
  std::string gateway_;
  std::optional<std::string> database_;
  bool mock_;
  std::vector<std::shared_ptr<engine::Task<DataSyncHelper::ErrorReason>>> removals_;

  // Finished account removals go to the trace in the order they were started.
  void ReportRemovals() {
    while (!removals_.empty() && removals_.front()->IsDone()) {
      json entry;
      try {
        const auto r = removals_.front()->Result();
        entry = {"removeUser", {{"isOk", r.isOk}, {"reason", r.reason}}};
      } catch (const std::exception& e) {
        entry = {"removeUser", {{"isOk", false}, {"reason", e.what()}}};
      }
      login_.trace().push_back(entry);
      removals_.erase(removals_.begin());
    }
  }
};

}  // namespace

int RunSync(const Args& args) {
  auto app = cli::Make("sync", "The data-sync facade after a scripted login, against a gateway.");
  std::optional<std::filesystem::path> resourcesGiven;
  Options o;
  LoginOptionTexts texts;
  DeclareLoginOptions(*app, o, texts);
  std::string gatewayUrl, databaseText;
  bool mock = false;
  app->add_option("--gateway", gatewayUrl, "the gateway's base address")->required();
  auto* databaseOption = app->add_option("--database", databaseText, "the cloud database's address");
  app->add_flag("--mock", mock, "the mock back end instead of the cloud one");
  if (auto code = cli::Parse(*app, args)) return *code;
  if (auto code = FinishLoginOptions(*app, texts, o, resourcesGiven)) return *code;
  std::optional<std::string> database;
  if (databaseOption->count()) database = databaseText;
  o.steps = SplitTrimmed(o.script, ';');
  for (auto& s : o.steps)
    if (!ValidLoginStep(s) && !ParseSyncStep(s)) {
      std::fprintf(stderr, "sync: bad step '%s'\n", s.c_str());
      return 2;
    }
  const auto resources = ToolResources("sync", resourcesGiven);
  if (!resources) return 2;
  LineLog log;
  SyncRun run(o, *resources, log, gatewayUrl, database, mock);
  return RunSteps("sync", run, o.steps);
}

}  // namespace tools
