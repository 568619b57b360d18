// pipepuzzle-tools sync: the data-sync client against a gateway, after a login on the scripted
// stand-ins, and the game's sync flow with its pop-ups.
//   sync --store PREFS.db --gateway URL [--database URL] [--mock] [the login tool's options]
//        [--data FILE] [--now "YYYY-MM-DD HH:MM:SS"] [--show KEY,...] --script "STEP; ..."
//        [--resources DIR]
// The load phases and Platform::InitAsync run as in the game (the cloud back end unless --mock),
// 1/60 s frames paced to real time; the database address is --database, else the setting. The
// scene director runs the play scene's sync pop-ups over a stand-in hub on the level data FILE
// (else the game's), the wall clock at local time --now.
// Steps: the login tool's, pull KEY, save KEY JSON, remove KEY, remove-user, upload-id,
// change-id ID, custom-id ID; each printed once what it started has answered (30 s at most), or
// with a trailing " &" after one frame. Flow steps: connect facebook|apple, open NAME[:PARAM],
// click NAME (a touch on that shown object of the top pop-up), back, upload play|wallet,
// gain ITEM N, clear PACK LEVEL MOVES; each printed once the flow ends or waits for the player
// (30 s at most).
#include <stdlib.h>

#include "app/tools/login_run.h"
#include "app/tools/sync_flow.h"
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

// The game's resources with another level data file: a temporary folder of links to the
// resources and a copy of the file in place of the shipped data.
class DataOverlay {
 public:
  DataOverlay() = default;
  DataOverlay(const DataOverlay&) = delete;
  DataOverlay& operator=(const DataOverlay&) = delete;
  ~DataOverlay() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool Make(const std::filesystem::path& resources, const std::string& file, std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pipepuzzle-sync-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return error = "cannot make a temporary folder", false;
    dir_ = pattern;
    constexpr const char* kShipped = "Data.Root.MASTER.bin";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(resources, ec)) {
      if (entry.path().filename() == kShipped) continue;
      std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), dir_ / entry.path().filename(), ec);
      if (ec) return error = entry.path().string() + ": " + ec.message(), false;
    }
    std::filesystem::copy_file(file, dir_ / kShipped, ec);
    if (ec) return error = file + ": " + ec.message(), false;
    return true;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

struct FlowOptions {
  std::optional<foundation::DateTime> now;
  std::vector<std::string> show;
};

class SyncRun {
 public:
  SyncRun(const Options& o, std::filesystem::path resources, LineLog& log, std::string gatewayUrl,
          std::optional<std::string> database, bool mock, FlowOptions flow)
      : login_(o, resources, log), resources_(std::move(resources)), gateway_(std::move(gatewayUrl)),
        database_(std::move(database)), mock_(mock), flowOptions_(std::move(flow)) {
    login_.realTime = true;
    login_.beforePlatform = [this] {
      if (flowOptions_.now) login_.world().clock().SetUtcNow(flowOptions_.now->ToWallTime());
      if (mock_) DataSyncHelper::SetInstance(std::make_shared<MockDataSyncHelperInstance>());
      FBCloudFunctions::SetUrl(gateway_);
      FBCloudFunctions::OnSend() = [this](const std::string& api) { login_.trace().push_back({"request", api}); };
      DataSyncHelper::SetDatabaseUrl(
          database_ ? *database_ : ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(kDatabaseSetting, ""));
    };
  }

  bool Start(std::string& error) {
    if (!login_.Start(error)) return false;
    DataContainer<Data::Root>::SetPostfix("MASTER");
    if (!flow_.Stage(resources_, error)) return false;
    login_.Wait([] { return false; }, 0.2);
    flow_.Started();
    login_.log().Take();
    login_.trace() = json::array();
    return true;
  }
  void Stop() {
    flow_.Stop();
    login_.Stop();
  }

  void Apply(const std::string& step) {
    if (const auto f = syncflow::Parse(step)) {
      flow_.Apply(*f);
      flow_.ResetQuiet();
      login_.Wait([this] { return flow_.Settled(); }, 30);
      return;
    }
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
    flow_.Report(line, flowOptions_.show);
    line["log"] = login_.log().Take();
    return line;
  }

 private:
  LoginRun login_;
  std::filesystem::path resources_;
  syncflow::Flow flow_;
  std::string gateway_;
  std::optional<std::string> database_;
  bool mock_;
  FlowOptions flowOptions_;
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
  std::string dataFile, nowText;
  std::vector<std::string> showTexts;
  app->add_option("--data", dataFile, "the level data (else the game's)")->check(cli::RegularFile);
  app->add_option("--now", nowText, "the wall clock's local time")->check(cli::LocalTime);
  app->add_option("--show", showTexts, "preferences shown in each line")->type_name("KEY,...");
  if (auto code = cli::Parse(*app, args)) return *code;
  FlowOptions flow;
  if (!nowText.empty()) flow.now = ClockTime(nowText, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc);
  for (const auto& v : showTexts)
    for (auto& key : SplitTrimmed(v, ',')) flow.show.push_back(key);
  if (auto code = FinishLoginOptions(*app, texts, o, resourcesGiven)) return *code;
  std::optional<std::string> database;
  if (databaseOption->count()) database = databaseText;
  auto steps = ScriptSteps("sync", o.script, [](const std::string& s) {
    return ValidLoginStep(s) || ParseSyncStep(s) || syncflow::Parse(s);
  });
  if (!steps) return 2;
  o.steps = std::move(*steps);
  auto resources = ToolResources("sync", resourcesGiven);
  if (!resources) return 2;
  DataOverlay overlay;
  if (!dataFile.empty()) {
    std::string error;
    if (!overlay.Make(*resources, dataFile, error)) {
      std::fprintf(stderr, "sync: %s\n", error.c_str());
      return 2;
    }
    resources = overlay.dir();
  }
  LineLog log;
  SyncRun run(o, *resources, log, gatewayUrl, database, mock, std::move(flow));
  return RunSteps("sync", run, o.steps);
}

}  // namespace tools
