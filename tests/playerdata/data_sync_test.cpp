// The data-sync client against the loopback gateway: the gateway protocol and its faults, the
// facade's ids and login states, and the cloud back end's answers.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "analytics/analytics_helper.h"
#include "app/gateway/sync_gateway.h"
#include "app/tools/settings_backends.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/network/cipher.h"
#include "foundation/network/crypto.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_controller.h"
#include "playerdata/sync/data_sync_helper.h"
#include "playerdata/sync/fb_cloud_functions.h"
#include "playerdata/sync/firebase_data_sync_helper_instance.h"
#include "playerdata/sync/sync_protocol_generated.h"
#include "presentation/director/scene.h"
#include "tests/fixtures/loopback_server.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

using ZarnPlatform::DataSync::FBCloudFunctions;
using TYPE = SyncResult::TYPE;
using Type = LoginBridge::TYPE;
using Bytes = std::vector<uint8_t>;
using json = nlohmann::json;
namespace proto = ZarnPlatform::DataSync::DataSyncProtocol;

// These sixteen characters reach the gateway as bytes and the client as the text of
// "datasync_gateway_key". Both sides must hold the same key, or no request or answer decodes.
const std::string kKeyText = "fedcba9876543210";
const Bytes kKey(kKeyText.begin(), kKeyText.end());
constexpr const char* kWallet = "userdata/wallet";
constexpr const char* kDatabase = "https://db.example.test";

// Analytics sink that flattens each event into one line, such as "sign_up method=FACEBOOK", so
// that tests can compare whole events as strings. Empty values keep their "name=" part. The vector
// belongs to the fixture and must outlive the world that holds this sender.
class Events : public IAnalyticsSender {
 public:
  explicit Events(std::vector<std::string>* out) : out_(out) {}
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& p) override {
    std::string line = name;
    for (auto& [k, v] : p.ToStringDictionary()) line += " " + k + "=" + v;
    out_->push_back(line);
  }

 private:
  std::vector<std::string>* out_;
};

class DataSyncTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = fixtures::FreshTestDir("datasync");
  gateway::SyncGateway gw{kKey};  // before the world, so the world's connections close first
  // One capture spans every world of a test, so lines logged before a second Start can still be
  // found after it.
  testutil::LogCapture log;
  std::unique_ptr<engine::World> world;
  // Kept across Start calls, so a restarted world meets the same account unless the test changes
  // uid.
  std::shared_ptr<tools::ScriptedLogin> login = std::make_shared<tools::ScriptedLogin>();
  std::shared_ptr<FirebaseDataSyncHelperInstance> cloud;
  std::vector<std::string> events;

  // The gateway starts first because its address is known only once it listens: port 0 lets the
  // system pick a free port, and gw.Url() then goes into the settings file.
  DataSyncTest() {
    std::string error;
    EXPECT_TRUE(gw.Start(0, error)) << error;
    std::filesystem::create_directories(dir / "res");
    Settings(json{{"datasync_gateway_key", kKeyText}, {"datasync_gateway_url", gw.Url()}});
  }
  ~DataSyncTest() override {
    // Reset by hand because members declared after the world, such as events, would otherwise be
    // destroyed before it. It also goes before the directory that holds its prefs path.
    world.reset();
    std::filesystem::remove_all(dir);
  }
  // Replaces the whole file, so a setting left out of j is gone rather than kept. Tests call it
  // before Start, which builds the world that reads this directory.
  void Settings(const json& j) { std::ofstream(dir / "res" / "zarnmodule.configuration") << j.dump(); }

  // A new world on the same store: the cloud back end set and given the database, the facade
  // following the login events, the login stand-in signed in or not.
  void Start(bool signedIn, bool useCloud = true) {
    // Saved while the old world still exists, so the ids written in one run are there for the next
    // run on the same prefs.db.
    if (world) engine::PlayerPrefs::Save();
    // Without this reset the new world would be built while the old one was still alive, because
    // make_unique finishes before the assignment releases the old pointer.
    world.reset();
    engine::World::Options o;
    o.resourcesRoot = dir / "res";
    o.prefsPath = dir / "prefs.db";
    world = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    ZarnPlatform::Diagnostics::Debugger::SetEnableLocalLog(true);
    AnalyticsHelper::AddSender(std::make_shared<Events>(&events));
    login->signedIn = signedIn;
    LoginHelper::SetInstance(login);
    LoginHelper::AddLoginBridge(login->Bridge(Type::FACEBOOK));
    // This sets the login state but raises no login event. A test still has to call LogIn or
    // StartedLoggedIn, and some check what happens before it does.
    LoginHelper::SetLoggedInType(signedIn ? Type::FACEBOOK : Type::NONE);
    if (useCloud) {
      cloud = std::make_shared<FirebaseDataSyncHelperInstance>();
      DataSyncHelper::SetInstance(cloud);
      DataSyncHelper::SetDatabaseUrl(kDatabase);
    }
    DataSyncHelper::OnLoad();
  }
  // Raises the event of a login made in this run, which creates the device id and lets waiting
  // pulls go out.
  void LogIn() { LoginHelper::OnSuccessLogin().Invoke("FACEBOOK", login->uid); }
  // Raises the event of a login remembered from an earlier run. It leads to the migration or the
  // duplicate check, and does not by itself allow a new sync id to be proposed.
  void StartedLoggedIn() { LoginHelper::OnInitWithLoggedIn().Invoke("FACEBOOK", login->uid); }
  // Ticks the world until pred holds and returns whether it did. Network answers need these ticks,
  // so waiting without them would not finish.
  bool Run(const std::function<bool()>& pred) { return testutil::TickUntilReal(*world, pred, 3000); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Tick(1.0f / 60);
  }

  // Pulls one document through the facade and waits for the answer. Three more frames run
  // afterwards so that a second callback for the same pull would be counted and fail the test. The
  // result is null if no answer came.
  std::shared_ptr<SyncResult> Pull(const std::string& key = kWallet) {
    std::shared_ptr<SyncResult> got;
    int calls = 0;
    DataSyncHelper::Sync(key, [&](std::shared_ptr<SyncResult> r) {
      got = std::move(r);
      ++calls;
    });
    EXPECT_TRUE(Run([&] { return calls > 0; })) << "the pull of " << key << " answered";
    Frames(3);
    EXPECT_EQ(calls, 1);
    return got;
  }
  // An empty optional means that no callback arrived, which differs from an answered false. A
  // comparison with false therefore also proves that the callback ran.
  std::optional<bool> Save(const std::string& key, const std::string& text) {
    std::optional<bool> got;
    DataSyncHelper::SaveJson(key, text, [&](bool ok) { got = ok; });
    Run([&] { return got.has_value(); });
    return got;
  }
  DataSyncHelper::ErrorReason RemoveUser() {
    auto task = DataSyncHelper::RemoveUserData();
    EXPECT_TRUE(Run([&] { return task.IsDone(); }));
    return task.Result();
  }
  // API names in the order the gateway recorded the requests, with "?" for a request whose API
  // could not be read.
  std::vector<std::string> Apis() {
    std::vector<std::string> out;
    for (auto& l : gw.Lines()) out.push_back(l["api"].is_null() ? "?" : l["api"].get<std::string>());
    return out;
  }
  // Goes through text so that the result is a plain json value that compares with the literals in
  // the tests. It is null when the gateway has recorded nothing.
  json LastRequest() { return gw.Lines().empty() ? json() : json::parse(gw.Lines().back()["request"].dump()); }
  bool Logged(const std::string& part) { return !log.From(part).empty(); }
  // Snapshot of the three stored sync keys. A key that is not stored is left out instead of being
  // read as empty, so comparing two snapshots also notices a key that appeared or vanished.
  std::map<std::string, std::string> Ids() {
    std::map<std::string, std::string> out;
    for (const char* k : {DataSyncHelper::SyncIdKey, DataSyncHelper::DeviceIdKey})
      if (engine::PlayerPrefs::HasKey(k)) out[k] = engine::PlayerPrefs::GetString(k, "");
    if (engine::PlayerPrefs::HasKey(DataSyncHelper::MigrationKey))
      out[DataSyncHelper::MigrationKey] = std::to_string(engine::PlayerPrefs::GetInt(DataSyncHelper::MigrationKey));
    return out;
  }
};

// --- the gateway protocol ---------------------------------------------------------------------

TEST_F(DataSyncTest, EnvelopeNamesVersionAppDatabaseRootAndApiAndWritesEmptyButNotAbsentTexts) {
  Start(false);
  EXPECT_EQ(FBCloudFunctions::url(), gw.Url() + "/datasync/entry") << "the setting is the base address";
  EXPECT_EQ(FBCloudFunctions::GetBundleId(), "pipepuzzle");
  flatbuffers::FlatBufferBuilder fbb;
  // The Direct helper writes "" as an empty string but leaves a null pointer out of the table. The
  // gateway should therefore see syncId as "" and uniqueId as null.
  fbb.Finish(proto::CreateCheckDuplicateLoginRequestDirect(fbb, "", "FACEBOOK", nullptr));
  const Bytes request(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
  // The same distinction for the envelope: an empty database text must arrive as "", an absent one
  // as null.
  for (const std::optional<std::string>& database : {std::optional<std::string>(""), std::optional<std::string>()}) {
    int calls = 0;
    std::optional<Bytes> answer;
    FBCloudFunctions::Send(database, std::string("user_root"), "DataSync/checkDuplicateLogin", request,
                           [&](auto, std::optional<Bytes> a) {
                             ++calls;
                             answer = std::move(a);
                           });
    ASSERT_TRUE(Run([&] { return calls > 0; }));
    EXPECT_TRUE(answer.has_value());
    const auto line = gw.Lines().back();
    EXPECT_EQ(line["envelope"]["version"], "2022.5.4");
    EXPECT_EQ(line["envelope"]["bundleId"], "pipepuzzle");
    EXPECT_EQ(line["envelope"]["databaseUrl"], database ? json("") : json(nullptr));
    EXPECT_EQ(line["envelope"]["dbRootRefPath"], "user_root");
    EXPECT_EQ(line["api"], "DataSync/checkDuplicateLogin");
    EXPECT_EQ(json::parse(line["request"].dump()), (json{{"syncId", ""}, {"bridgeName", "FACEBOOK"}, {"uniqueId", nullptr}}));
    // An answer without its result field reads as false.
    EXPECT_FALSE(flatbuffers::GetRoot<flatbuffers::Table>(answer->data())
                     ->CheckField(proto::CheckDuplicateLoginResponse::VT_RESULT));
    // FlatBuffers omits a scalar equal to its default when writing, and the generated accessor
    // supplies that default when reading, so result() is false although the field is not in the
    // buffer.
    EXPECT_FALSE(flatbuffers::GetRoot<proto::CheckDuplicateLoginResponse>(answer->data())->result());
  }

  // An address set in code replaces the one from the settings, and the entry path is appended to
  // it in the same way.
  FBCloudFunctions::SetUrl("https://gw.example.test");
  EXPECT_EQ(FBCloudFunctions::url(), "https://gw.example.test/datasync/entry");
  EXPECT_TRUE(FBCloudFunctions::IsPossibleToUse());
}

// Peels the request layer by layer: outer base64, then AES, then inner base64, then the
// EntryRequest table whose data must again be the bytes 1, 2, 3. The gateway reads the layers in
// this order, so changing one on the client breaks every call.
TEST_F(DataSyncTest, BodyIsBase64OfTheCipherOfBase64AndAnswersDecodeTheSameWay) {
  Start(false);
  const Bytes data = {1, 2, 3};
  const std::string body = FBCloudFunctions::EncodeRequest(std::string(kDatabase), std::string("user_root"), "x", data);
  const auto plain = ZarnModule::Security::Crypto::DecryptWithAES(foundation::cipher::Base64Decode(body), kKey, kKey);
  const auto envelope = foundation::cipher::Base64Decode(plain);
  // Verified before any field is read, since GetRoot does no checking. The null argument means
  // that no file identifier is expected.
  flatbuffers::Verifier verifier(envelope.data(), envelope.size());
  ASSERT_TRUE(verifier.VerifyBuffer<ZarnPlatform::DataSync::EntryProtocol::EntryRequest>(nullptr));
  const auto* request = flatbuffers::GetRoot<ZarnPlatform::DataSync::EntryProtocol::EntryRequest>(envelope.data());
  EXPECT_EQ(Bytes(request->data()->begin(), request->data()->end()), data);

  // Builds an answer body as the gateway would. ForceDefaults decides whether an error of 0 is
  // written out or omitted, so both wire forms can be produced.
  auto answerBody = [](int16_t error, const Bytes& bytes, bool writeError) {
    flatbuffers::FlatBufferBuilder fbb;
    fbb.ForceDefaults(writeError);
    fbb.Finish(ZarnPlatform::DataSync::EntryProtocol::CreateEntryResponse(
        fbb, static_cast<ZarnPlatform::DataSync::EntryProtocol::ErrorCode>(error), fbb.CreateVector(bytes)));
    return ZarnModule::Security::Crypto::EncryptWithAES(Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()));
  };
  const auto absent = FBCloudFunctions::DecodeAnswer(answerBody(0, data, false));
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->error, 0) << "an absent error reads 0";
  EXPECT_EQ(absent->data, data);
  // An error code does not make decoding fail: the answer decodes, carries 202 and leaves the
  // judgement to the caller.
  EXPECT_EQ(FBCloudFunctions::DecodeAnswer(answerBody(202, {}, true))->error, 202);
  // Four ways to be undecodable: empty text, characters outside base64, "AAAA", which is 3 bytes
  // and so less than a 16-byte AES block, and a full 16-byte block that was not encrypted with the
  // key.
  for (const std::string& bad : {std::string(""), std::string("%%%"), std::string("AAAA"),
                                 foundation::cipher::Base64Encode(std::string_view("0123456789abcdef"))})
    EXPECT_FALSE(FBCloudFunctions::DecodeAnswer(bad)) << bad;
}

// Every fault ends in exactly one callback without answer bytes; a pull reports it as
// CONNECTION_FAIL and the stored ids stay as they were.
TEST_F(DataSyncTest, EveryGatewayFaultIsOneFailedCallbackAndChangesNoLocalKey) {
  Start(true);
  LogIn();
  // The login is bound to S1 on the gateway, so the first pull takes over that id. This gives the
  // loop below a known stored id to protect.
  gw.BindLogin("FACEBOOK", login->uid, "S1");
  ASSERT_EQ(Pull()->Type(), TYPE::NOT_EXIST);
  ASSERT_EQ(DataSyncHelper::SyncId(), "S1");
  ASSERT_EQ(Save(kWallet, R"({"coin": 5})"), true);
  for (const std::string kind : {"timeout", "http500", "garbage", "blank", "wrongkey", "truncated", "error:202", "error:100"}) {
    // Faults are queued by API name and used up by the call they hit: one for the pull and one for
    // the save of each round. The pull after the loop therefore succeeds again.
    gw.AddFault("syncWithUniqueId", kind);
    gw.AddFault("saveData", kind);
    const auto before = Ids();
    const auto pulled = Pull();
    EXPECT_EQ(pulled->Type(), TYPE::CONNECTION_FAIL) << kind;
    EXPECT_FALSE(pulled->SyncId()) << kind;
    EXPECT_FALSE(pulled->GetRawJsonValue()) << kind;
    EXPECT_EQ(Save(kWallet, R"({"coin": 6})"), false) << kind;
    EXPECT_EQ(Ids(), before) << kind;
    EXPECT_TRUE(cloud->isWritable) << kind;
  }
  EXPECT_EQ(gw.Document("S1", kWallet), R"({"coin": 5})") << "no faulty save reached the records";
  // The gateway keeps the text as it was saved, with its space. The pulled value has been
  // converted to FlexBuffers and back, so it comes out in compact form.
  EXPECT_EQ(Pull()->GetRawJsonValue(), R"({"coin":5})");
}

TEST_F(DataSyncTest, MissingOrMalformedKeySendsNothingAndNamesTheSetting) {
  // The first settings lack the key, the second hold one of five characters. The address is valid
  // in both, so the key is the sole reason that nothing is sent.
  for (const json& settings : {json{{"datasync_gateway_url", gw.Url()}},
                               json{{"datasync_gateway_url", gw.Url()}, {"datasync_gateway_key", "short"}}}) {
    Settings(settings);
    Start(true);
    LogIn();
    // With a sync id in place the facade lets the pull through, so the answer is CONNECTION_FAIL
    // from the back end and not NOT_POSSIBLE_TO_SYNC.
    DataSyncHelper::ChangeLocalSyncId("S1");
    EXPECT_EQ(Pull()->Type(), TYPE::CONNECTION_FAIL);
    EXPECT_TRUE(Logged("\"datasync_gateway_key\"")) << settings.dump();
    EXPECT_TRUE(gw.Lines().empty());
  }
}

// --- the facade -------------------------------------------------------------------------------

TEST_F(DataSyncTest, DeviceIdAppearsWithTheFirstLoginAndAPullWaitsForIt) {
  Start(true);
  EXPECT_EQ(DataSyncHelper::DeviceId(), "NONE");
  bool answered = false;
  DataSyncHelper::Sync(kWallet, [&](auto) { answered = true; });
  // Thirty frames are half a second of game time, enough to show that the pull is held back and
  // not merely slow.
  Frames(30);
  EXPECT_FALSE(answered);
  EXPECT_TRUE(gw.Lines().empty()) << "nothing is sent before a login";
  LogIn();
  const std::string device = DataSyncHelper::DeviceId();
  // 45 is a 36-character GUID plus the nine characters of "_DEVICEID".
  EXPECT_EQ(device.size(), 45u);
  EXPECT_TRUE(device.ends_with("_DEVICEID"));
  EXPECT_EQ(device.substr(0, 36).find_first_not_of("0123456789abcdef-"), std::string::npos);
  std::vector<std::string> sent;
  // Hooked up after the login but before the next frame, because the waiting pull is sent in that
  // frame. A hook set later would miss it.
  FBCloudFunctions::OnSend() = [&](const std::string& api) { sent.push_back(api); };
  Frames(1);
  EXPECT_EQ(sent, std::vector<std::string>{"DataSync/syncWithUniqueId"}) << "sent the frame after the login";
  EXPECT_TRUE(Run([&] { return answered; }));
  LogIn();
  EXPECT_EQ(DataSyncHelper::DeviceId(), device) << "kept";
}

TEST_F(DataSyncTest, FirstPullProposesAnIdBeforeSendingAndTakesTheServersFixedOne) {
  // The three cases are a generated id, an id chosen by the game, and a login that the server
  // already knows under another id.
  const struct {
    const char* custom;
    const char* bound;  // the login's sync id on the server, if any
  } cases[] = {{nullptr, nullptr}, {"MY_ID", nullptr}, {nullptr, "SERVER_ID"}};
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "prefs.db");
    // Each case gets its own account: "user-", "user-MY_ID" and "user-SERVER_ID". The gateway
    // keeps its bindings and records across the loop, so a shared uid would carry one case's
    // binding into the next.
    login->uid = std::string("user-") + (c.custom ? c.custom : "") + (c.bound ? c.bound : "");
    if (c.bound) gw.BindLogin("FACEBOOK", login->uid, c.bound);
    Start(true);
    LogIn();
    if (c.custom) DataSyncHelper::SetCustomSyncId(c.custom);
    DataSyncHelper::Sync(kWallet, {});
    // One frame is enough for the proposed id to be stored. It is read here, ahead of the wait for
    // the gateway's record, to show that it exists before the server has had its say.
    Frames(1);
    const std::string proposed = DataSyncHelper::SyncId();
    if (c.custom) EXPECT_EQ(proposed, c.custom);
    else EXPECT_TRUE(proposed.ends_with("_SYNCID")) << proposed;
    // The records of earlier cases are still listed, so the uid tells when this case's request has
    // arrived.
    ASSERT_TRUE(Run([&] { return gw.Lines().size() > 0 && gw.Lines().back()["request"]["uniqueId"] == login->uid; }));
    EXPECT_EQ(LastRequest()["newSyncId"], proposed);
    const auto r = Pull();
    EXPECT_EQ(LastRequest()["newSyncId"], "none") << "a second pull proposes none";
    // The server's id wins over the proposal. In the third case the local "..._SYNCID" is replaced
    // by SERVER_ID, in the others the proposal stays.
    EXPECT_EQ(DataSyncHelper::SyncId(), c.bound ? c.bound : proposed);
    EXPECT_EQ(r->SyncId(), c.bound ? c.bound : proposed);
  }
}

TEST_F(DataSyncTest, NoSyncIdAndNoLoginOfThisRunCannotSync) {
  Start(true);
  DataSyncHelper::SetDatabaseUrl("");
  StartedLoggedIn();  // nothing to migrate without a database: ready at once
  EXPECT_TRUE(DataSyncHelper::isFinishedInit());
  // The remembered login finished the initialisation but left no sync id, and without a login made
  // in this run none is proposed. The pull is refused locally.
  EXPECT_EQ(Pull()->Type(), TYPE::NOT_POSSIBLE_TO_SYNC);
  EXPECT_TRUE(gw.Lines().empty());
  EXPECT_TRUE(Logged("Nothing ... Init Finished.. but failed"));
}

TEST_F(DataSyncTest, AStartWithAStoredLoginMigratesOrChecksForADuplicate) {
  gw.BindLogin("FACEBOOK", login->uid, "OLD_ID");
  Start(true);
  StartedLoggedIn();
  // Initialisation stays open until the gateway has answered the migration, so nothing may rely on
  // the id before then.
  EXPECT_FALSE(DataSyncHelper::isFinishedInit());
  ASSERT_TRUE(Run([] { return DataSyncHelper::isFinishedInit(); }));
  EXPECT_EQ(Apis(), std::vector<std::string>{"DataSync/migrateSyncId"});
  EXPECT_EQ(Ids()[DataSyncHelper::SyncIdKey], "OLD_ID");
  // This stored mark makes the next start check for a duplicate login instead of migrating again.
  EXPECT_EQ(Ids()[DataSyncHelper::MigrationKey], "1");
  gw.PutDocument("OLD_ID", kWallet, R"({"a":1})");

  // Another login now holds the id: the next successful pull reports it, then pulls go by id.
  gw.BindLogin("GOOGLE", "someone", "OLD_ID");
  Start(true);
  StartedLoggedIn();
  ASSERT_TRUE(Run([] { return DataSyncHelper::isFinishedInit(); }));
  EXPECT_TRUE(DataSyncHelper::isDuplicateLogin());
  EXPECT_TRUE(Logged("------- CheckDuplicateLogin result : True"));
  // The duplicate is reported once, by a pull that still identifies itself by login. That clears
  // the state, and the following pull goes by sync id and returns the document.
  EXPECT_EQ(Pull()->Type(), TYPE::DUPLICATE_LOGIN);
  EXPECT_EQ(LastRequest()["newSyncId"], "none");
  EXPECT_EQ(gw.Lines().back()["api"], "DataSync/syncWithUniqueId");
  EXPECT_EQ(Pull()->Type(), TYPE::SUCCESS);
  EXPECT_EQ(gw.Lines().back()["api"], "DataSync/syncWithSyncId");
}

TEST_F(DataSyncTest, SavesNeedALoginAndAKey) {
  Start(true);
  // The player counts as signed in, but no login event has been raised yet, and the facade goes by
  // the event.
  EXPECT_EQ(Save(kWallet, "{}"), false);
  EXPECT_TRUE(Logged("DataSyncHelper need Initialize by Login"));
  LogIn();
  EXPECT_EQ(Save("", "{}"), false);
  EXPECT_TRUE(Logged("key(path) is null or empty !!"));
  EXPECT_TRUE(gw.Lines().empty());
  LoginHelper::OnSuccessLogout().Invoke();
  EXPECT_FALSE(DataSyncHelper::isFinishedInit());
}

TEST_F(DataSyncTest, EachMissingDocumentOfAFirstConnectSendsSignUp) {
  Start(true);
  LogIn();
  for (const char* key : {"userdata/wallet", "userdata/dailypuzzle", "userdata/gamedata"})
    EXPECT_EQ(Pull(key)->Type(), TYPE::NOT_EXIST);
  // One event per missing document, not per account: three pulls of a new account send three
  // sign-ups.
  EXPECT_EQ(events, std::vector<std::string>(3, "sign_up method=FACEBOOK"));
  ASSERT_EQ(Save(kWallet, "{}"), true);
  events.clear();
  EXPECT_EQ(Pull()->Type(), TYPE::SUCCESS);
  EXPECT_TRUE(events.empty());
}

TEST_F(DataSyncTest, RemovingTheAccountNeedsAnIdAndDeletesTheThreeKeys) {
  Start(true);
  auto r = RemoveUser();
  EXPECT_FALSE(r.isOk);
  EXPECT_EQ(r.reason, "Not PossibleToRemoveUserData");
  // The refusal is reported as an event even though no request was made. The empty v3 and v4 are
  // part of the expected line.
  EXPECT_EQ(events, std::vector<std::string>{"account_deletion v1=fail v2=Not PossibleToRemoveUserData v3= v4="});
  LogIn();
  Pull();
  // The removal needs a sync id, which the pull above created. Checking it here keeps the later
  // test for empty ids from passing trivially.
  ASSERT_FALSE(Ids()[DataSyncHelper::SyncIdKey].empty());
  events.clear();
  EXPECT_TRUE(RemoveUser().isOk);
  EXPECT_TRUE(Ids().empty());
  EXPECT_TRUE(events.empty());
}

TEST_F(DataSyncTest, UploadingTheSyncIdNeedsALogin) {
  Start(false);
  std::optional<bool> ok;
  DataSyncHelper::UploadLocalSyncId([&](bool v) { ok = v; });
  // Refused inside the call itself, so the answer is there without running a frame.
  EXPECT_EQ(ok, false);
  EXPECT_TRUE(Logged("you must login before UploadLocalSyncId"));
  Start(true);
  LogIn();
  Pull();
  // Cleared because it still holds false from the first part, and the wait below would end at once
  // on that old value.
  ok.reset();
  DataSyncHelper::UploadLocalSyncId([&](bool v) { ok = v; });
  ASSERT_TRUE(Run([&] { return ok.has_value(); }));
  EXPECT_EQ(ok, true);
  EXPECT_EQ(gw.BoundSyncId("FACEBOOK", login->uid), DataSyncHelper::SyncId());
}

TEST_F(DataSyncTest, WithoutABackEndTheMockAnswersEveryCallWithAFailure) {
  Start(true, false);
  LogIn();
  EXPECT_EQ(Pull()->Type(), TYPE::NOT_POSSIBLE_TO_SYNC);
  EXPECT_NE(dynamic_cast<MockDataSyncHelperInstance*>(DataSyncHelper::instance()), nullptr);
  EXPECT_EQ(Save(kWallet, "{}"), false);
  EXPECT_TRUE(Logged("MockDataSyncHelperInstance::IsPossibleToSync : false"));
  std::shared_ptr<SyncResult> direct;
  // Calls the mock directly, past the facade, which refuses such a pull before it gets this far.
  // The mock answers within the call, so the result can be read on the next line.
  DataSyncHelper::instance()->SyncWithSyncId("d", "s", "k", [&](auto r) { direct = r; });
  EXPECT_EQ(direct->Type(), TYPE::CONNECTION_FAIL);
  EXPECT_TRUE(Logged("MockDataSyncHelperInstance::SyncWithSyncId deviceId : d / syncId : s / key : k"));
  EXPECT_TRUE(gw.Lines().empty());
}

TEST_F(DataSyncTest, LoginManagerRemembersTheKindOnSuccessAndTheCloudUserAlways) {
  Start(false);
  std::vector<bool> answers;
  LoginManager::LoginWithApple([&](bool ok) { answers.push_back(ok); });  // no Apple bridge here
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(LoginManager::ConnectTypeKey));
  EXPECT_EQ(engine::PlayerPrefs::GetString(LoginManager::SyncIdKey, "<none>"), "") << "nobody signed in";
  LoginManager::LoginWithFacebook([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(LoginManager::ConnectTypeKey, 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetString(LoginManager::SyncIdKey, ""), login->uid);
  EXPECT_TRUE(LoginManager::IsLoggedIn());
  // The first pull of this account proposes the cloud user id.
  ASSERT_TRUE(DataSyncHelper::isFinishedInit());
  Pull();
  EXPECT_EQ(gw.Lines().back()["request"]["newSyncId"], login->uid);
  // IsInitialized follows the login back end, so it turns false again as soon as that reports
  // itself unfinished.
  login->finished = false;
  EXPECT_FALSE(LoginManager::IsInitialized());
}

TEST_F(DataSyncTest, UploadsAfterPlaySendThreeSavesInOneFrameAndTheWalletOptionSendsOne) {
  Start(true);
  LogIn();
  Pull();
  std::vector<std::string> sent;
  FBCloudFunctions::OnSend() = [&](const std::string& api) { sent.push_back(api); };
  DataSyncController::SelectData("local", DataSyncHelper::SyncId(), true);
  // No frame has run since SelectData, so all three saves must have been sent inside the call.
  EXPECT_EQ(sent, std::vector<std::string>(3, "DataSync/saveData")) << "handed over at once";
  EXPECT_FALSE(DataSyncController::isRetrieveLock()) << "a play's upload locks nothing";
  // The three saves run side by side: each document is on the gateway once its own answer is back.
  const auto stored = [&] {
    for (const char* key : {"userdata/wallet", "userdata/dailypuzzle", "userdata/gamedata"})
      if (!gw.Document(DataSyncHelper::SyncId(), key)) return false;
    return true;
  };
  // Four sends are three saves and one id registration. Both conditions are needed, since OnSend
  // fires when a request leaves and the document is stored later.
  ASSERT_TRUE(Run([&] { return sent.size() == 4 && stored(); }));
  EXPECT_EQ(sent.back(), "DataSync/saveSyncId") << "the game-data save registers the id";
  EXPECT_EQ(json::parse(*gw.Document(DataSyncHelper::SyncId(), kWallet)), json::parse(R"({"itemStatus": {}})"));

  sent.clear();
  DataSyncController::syncOption() = "wallet";
  DataSyncController::SelectData("local", DataSyncHelper::SyncId(), false);
  EXPECT_EQ(sent, std::vector<std::string>{"DataSync/saveData"});
  // The option is used up by the upload, so the next one covers all documents again.
  EXPECT_TRUE(DataSyncController::syncOption().empty());
  EXPECT_FALSE(DataSyncController::isRetrieveLock());

  // Not connected: nothing is sent and the option waits.
  LoginHelper::SetLoggedInType(Type::NONE);
  sent.clear();
  DataSyncController::syncOption() = "wallet";
  DataSyncController::SelectData("local", DataSyncHelper::SyncId(), true);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(DataSyncController::syncOption(), "wallet");
}

TEST_F(DataSyncTest, AFirstConnectWithoutCloudDataUploadsEachDocumentAndAsksNothing) {
  Start(true);
  LogIn();
  auto run = DataSyncController::CoSyncProgress("check");
  // Nine requests are three pulls, three saves and three id registrations. The run can be done
  // before the last uploads arrive, so the count is awaited too.
  ASSERT_TRUE(Run([&] { return run.IsDone() && gw.Lines().size() == 9; }));
  // A few spare frames, so that a tenth request would show up in the list.
  Frames(3);
  std::vector<std::string> apis = Apis();
  // The calls run side by side and may arrive in varying order, so only the set of names and their
  // counts is compared.
  std::sort(apis.begin(), apis.end());
  EXPECT_EQ(apis, (std::vector<std::string>{"DataSync/saveData", "DataSync/saveData", "DataSync/saveData",
                                            "DataSync/saveSyncId", "DataSync/saveSyncId", "DataSync/saveSyncId",
                                            "DataSync/syncWithUniqueId", "DataSync/syncWithUniqueId",
                                            "DataSync/syncWithUniqueId"}));
  EXPECT_EQ(events, std::vector<std::string>(3, "sign_up method=FACEBOOK"));
  EXPECT_TRUE(DataSyncController::successSyncProcess());
  EXPECT_FALSE(DataSyncController::checkResolve());
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_TRUE(LoginManager::IsLoggedIn());
  EXPECT_EQ(DataSyncController::syncIdExternal(), DataSyncHelper::SyncId());
}

TEST_F(DataSyncTest, FoundGameDataAsksForTheChoiceUnlessAPullFailedThenLogsOut) {
  // The failing case comes first because the log capture is shared: the popup line logged by the
  // other case would still be found and spoil the check that nothing was asked.
  const struct {
    const char* walletFault;  // empty: none
    bool asked;               // the choice is asked (its screen is not part of this fixture)
  } cases[] = {{"blank", false}, {"", true}};
  for (const auto& c : cases) {
    login->uid = std::string("found-") + c.walletFault;
    gw.BindLogin("FACEBOOK", login->uid, "S_" + login->uid);
    gw.PutDocument("S_" + login->uid, "userdata/gamedata", R"({"packs": "[]"})");
    std::filesystem::remove(dir / "prefs.db");
    Start(true);
    LogIn();
    // A single fault is queued, so one of the three pulls fails while the others are answered.
    if (*c.walletFault) gw.AddFault("syncWithUniqueId", c.walletFault);
    auto run = DataSyncController::CoSyncProgress("check");
    ASSERT_TRUE(Run([&] { return run.IsDone(); }));
    EXPECT_EQ(DataSyncController::successSyncProcess(), c.asked) << c.walletFault;
    EXPECT_TRUE(DataSyncController::checkResolve());
    // The found game data is staged in both cases, before it is settled whether the player gets
    // asked.
    EXPECT_EQ(engine::PlayerPrefs::GetString("DataRoot", ""), R"({"packs":"[]"})") << "staged";
    EXPECT_EQ(Logged("'DataResolvePopup'_popup_not_found."), c.asked) << c.walletFault;
    EXPECT_EQ(LoginManager::IsLoggedIn(), c.asked) << "a failed pull takes the cancel path: logged out";
    EXPECT_FALSE(DataSyncController::onCancelSync());
  }
}

// --- the cloud back end -----------------------------------------------------------------------

TEST_F(DataSyncTest, APulledDocumentComesBackEqualAndEmptyOrBrokenOnesAreNoDocument) {
  Start(true);
  LogIn();
  // The two large numbers are the greatest unsigned and the smallest signed 64-bit integers. They
  // would lose digits if the conversion went through a double.
  const std::string doc =
      R"({"z": [1, -2, 2.5, "x\u00e9\"", null, true, {"q": {}}], "a": 18446744073709551615, "m": -9223372036854775808, "e": []})";
  Pull();
  ASSERT_EQ(Save(kWallet, doc), true);
  const auto r = Pull();
  EXPECT_EQ(r->Type(), TYPE::SUCCESS);
  EXPECT_EQ(json::parse(*r->GetRawJsonValue()), json::parse(doc));
  const auto id = DataSyncHelper::SyncId();
  // A document that exists but cannot be parsed gives CONNECTION_FAIL, while an absent one gives
  // NOT_EXIST. The difference matters because NOT_EXIST leads to a sign-up and an upload of local
  // data.
  for (const char* broken : {"", "not json", "{\"a\": 1"}) {
    gw.PutDocument(id, kWallet, broken);
    const auto b = Pull();
    EXPECT_EQ(b->Type(), TYPE::CONNECTION_FAIL) << broken;
    EXPECT_FALSE(b->GetRawJsonValue()) << broken;
  }
  const auto missing = Pull("userdata/gamedata");
  EXPECT_EQ(missing->Type(), TYPE::NOT_EXIST);
  EXPECT_FALSE(missing->GetRawJsonValue());
}

TEST_F(DataSyncTest, ASaveThatIsNotMineStopsSavingUntilTheNextAnsweredPull) {
  Start(true);
  LogIn();
  Pull();
  ASSERT_EQ(Save(kWallet, R"({"v": 1})"), true);
  // Another device pulled the same id since.
  bool done = false;
  // Goes straight to the back end with a foreign device id, so the gateway takes OTHER_DEVICE as
  // the latest holder while the local device id stays unchanged.
  cloud->SyncWithSyncId("OTHER_DEVICE", DataSyncHelper::SyncId(), kWallet, [&](auto) { done = true; });
  ASSERT_TRUE(Run([&] { return done; }));
  EXPECT_EQ(Save(kWallet, R"({"v": 2})"), false);
  EXPECT_TRUE(Logged("SaveData :: NotMyData. set isWritable false"));
  EXPECT_FALSE(cloud->isWritable);
  const size_t sent = gw.Lines().size();
  // Refused locally this time: the request count stays the same because the back end no longer
  // tries.
  EXPECT_EQ(Save(kWallet, R"({"v": 3})"), false);
  EXPECT_EQ(gw.Lines().size(), sent) << "no request while not writable";
  const auto pulled = Pull();
  EXPECT_TRUE(cloud->isWritable) << "any answered pull re-enables saving";
  // The pull also made this device the latest holder again, so the gateway accepts the save.
  EXPECT_EQ(Save(kWallet, R"({"v": 4})"), true);
  EXPECT_EQ(json::parse(*gw.Document(DataSyncHelper::SyncId(), kWallet)), json::parse(R"({"v": 4})"));
}

TEST_F(DataSyncTest, RemoveUserReasonsNameTheResultOrSayNullResponse) {
  Start(true);
  LogIn();
  Pull();
  const struct {
    const char* fault;
    const char* reason;
  } cases[] = {{"result:100", "NotExistData"}, {"result:201", "NotMyData"}, {"result:7", "7"}, {"blank", "Null Response"}};
  for (const auto& c : cases) {
    gw.AddFault("removeUser", c.fault);
    const auto r = RemoveUser();
    EXPECT_FALSE(r.isOk) << c.fault;
    EXPECT_EQ(r.reason, c.reason) << c.fault;
    EXPECT_FALSE(DataSyncHelper::SyncId().empty()) << "a failed removal keeps the ids";
  }
}

TEST_F(DataSyncTest, AFixedIdOfNoneIsNoneAndALocalhostDatabaseIsFlaggedButUsed) {
  Start(true);
  // Starts with a value so that the empty result at the end proves the callback assigned it.
  std::optional<std::string> fixed = "unset";
  bool done = false;
  cloud->SyncWithUniqueId("d", "FACEBOOK", "nobody", kWallet, "", "none", [&](auto r, std::optional<std::string> f) {
    EXPECT_EQ(r->Type(), TYPE::NOT_EXIST);
    fixed = f;
    done = true;
  });
  ASSERT_TRUE(Run([&] { return done; }));
  EXPECT_EQ(gw.Lines().back()["answer"]["fixedNewSyncId"], "none");
  EXPECT_FALSE(fixed);

  DataSyncHelper::SetDatabaseUrl("http://localhost:9000");
  EXPECT_TRUE(Logged("Don't_use_localhost_url_at_Deploy_version."));
  EXPECT_EQ(FirebaseDataSyncHelperInstance::databaseUrl(), "http://localhost:9000");
  EXPECT_TRUE(cloud->IsPossibleToSync());
  // The database is set again by Start, so the gateway address is the one thing lacking, and that
  // alone makes syncing impossible.
  Settings(json{{"datasync_gateway_key", kKeyText}});
  Start(true);
  EXPECT_FALSE(FBCloudFunctions::IsPossibleToUse()) << "no gateway setting";
  EXPECT_FALSE(cloud->IsPossibleToSync());
}

TEST(FlexDocument, JsonRoundTripsThroughFlexBuffersAndNonJsonGivesNothing) {
  for (const char* text : {R"({"b": 1, "a": [true, null, 1.25e-7, "t"]})", R"([])", R"("just text")", R"(-3)",
                           R"({"nested": {"deeper": {"k": [[[]]]}}})"}) {
    const auto flex = FirebaseSyncResult::ToFlex(text);
    ASSERT_FALSE(flex.empty()) << text;
    EXPECT_EQ(json::parse(FirebaseSyncResult::FromFlex(flex)), json::parse(text)) << text;
  }
  // The brackets balance, so this is valid JSON that is refused purely for nesting deeper than
  // kMaxDepth.
  std::string deep(FirebaseSyncResult::kMaxDepth + 2, '[');
  deep += std::string(FirebaseSyncResult::kMaxDepth + 2, ']');
  // The last text has a zero character inside a key. FlexBuffers keys end at the first zero, so
  // "a\0b" would come back as "a", and the document is refused instead.
  for (const std::string text : {std::string(""), std::string("{a: 1}"), std::string("[1,]"), deep,
                                 std::string("{\"a\\u0000b\": 1}")})
    EXPECT_TRUE(FirebaseSyncResult::ToFlex(text).empty()) << text;
}

}  // namespace
