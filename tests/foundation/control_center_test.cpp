// The control center against a loopback service: the enciphered fetch, the reply applied to the
// profile and the wallet, used marks, pushes, the consent region and the deep link.
#include "foundation/network/control_center.h"

#include <gtest/gtest.h>

#include <fstream>

#include "analytics/help/deep_link_receiver.h"
#include "economy/store/tollivan_instance.h"
#include "engine/core/application.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/network/encryptor.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/profile.h"
#include "tests/fixtures/loopback_server.h"
#include "tests/foundation/device_fixture.h"

namespace {

using Ombrix::ControlCenter;
using Ombrix::Encryptor;
using Outcome = ControlCenter::FetchOutcome;
using ZarnPlatform::Store::Wallet;

// Must hold the same 16 characters as the ombrix_request_key that Settings writes, or the two
// sides could not read each other's texts. The tests pass it for both key arguments of the cipher.
const std::vector<uint8_t> kKey = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

// The item starter_pkg belongs to the shop item starter, whose contents are 100 coins and 1 hint.
// The item lonely_pkg has no shop item, which covers the case where a package cannot be expanded.
constexpr const char* kCatalogue = R"({
  "inventoryItems": [
    {"id": "coin", "name": "Coin", "count": 0, "consumable": true},
    {"id": "hint", "name": "Hint", "count": 0, "consumable": true},
    {"id": "starter_pkg", "name": "Starter pack", "count": 0, "consumable": true},
    {"id": "lonely_pkg", "name": "", "count": 0, "consumable": true}
  ],
  "shopItems": [{"id": "starter", "name": "Starter", "rewards": [{"itemId": "coin", "count": 100}, {"itemId": "hint", "count": 1}]}]
})";

// A native alert that was requested but not yet answered. Calling answer plays the part of the
// user, with true for accepting and false for declining.
struct Alert {
  std::string title, body;
  std::function<void(bool)> answer;
};

// Gives the control center a country and a vendor id and records alerts instead of showing them.
// It does not own the alert list, which belongs to the fixture and survives a change of world.
class Device : public NativeInterfaceBase {
 public:
  std::string country = "US";
  std::vector<Alert>* alerts;
  explicit Device(std::vector<Alert>* a) : alerts(a) {}
  std::string GetCurrentLocaleID() override { return country; }
  std::string VendorIdentifier() override { return "vid-1"; }
  void ShowAlert(const std::string& t, const std::string& m, const std::string&, std::function<void(bool)> cb) override {
    alerts->push_back({t, m, std::move(cb)});
  }
};

using Opt = std::optional<std::string>;
// Arguments that are left out stay unset, which differs from passing an empty text: an unset
// source and an empty one are separate cases in the tests below.
ControlCenter::Msg M(Opt idx, Opt title, Opt desc, Opt source = {}, Opt item = {}, Opt amount = {}) {
  ControlCenter::Msg m;
  m.idx = idx, m.title = title, m.desc = desc, m.source = source, m.item = item, m.amount = amount;
  return m;
}

struct Gain {
  std::string item;
  int count;
  friend bool operator==(const Gain&, const Gain&) = default;
};

// Runs the control center against an HTTP server inside the test process. The folder, the alerts,
// the gains and the queries outlive a world, so a test can replace the world and see what carries
// over through the saved preferences.
class ControlCenterTest : public ::testing::Test {
 protected:
  testutil::LoopbackServer loopback;
  std::filesystem::path root = testutil::TempFolder("controlcenter");
  testutil::LogCapture log;
  std::unique_ptr<engine::World> world;
  std::shared_ptr<ZarnPlatform::Store::TollivanInstance> store;
  std::shared_ptr<Device> device;
  std::vector<Alert> alerts;
  std::vector<Gain> gains;
  std::vector<std::string> replies;  // the service answers these in turn (the last repeats)
  std::mutex serverLock;  // the server answers on several threads
  // The deciphered queries in order of arrival. Their number also selects the next reply, so
  // clearing the list starts the replies again from the first.
  std::vector<std::string> queries;

  // The order matters: the route exists before the server starts, the settings contain the address
  // of the started server, and the world comes last because it reads the files written before it.
  ControlCenterTest() {
    loopback.server.Get("/api/v1/profile", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(serverLock);
      queries.push_back(Encryptor::Decrypt(req.get_param_value("data"), kKey, kKey));
      // The query was added just above, so the size is at least 1 and the index cannot fall below
      // 0. With two replies, queries 1, 2 and 3 get replies 0, 1 and 1; with none, the reply is an
      // empty object.
      const std::string reply = replies.empty() ? "{}" : replies[std::min(queries.size(), replies.size()) - 1];
      res.set_content(Encryptor::Encrypt(reply, kKey, kKey), "text/plain");
    });
    loopback.Start();
    std::ofstream(root / "TollivanScriptable.json") << kCatalogue;
    Settings(true);
    NewWorld();
  }
  ~ControlCenterTest() override {
    // The store goes before the world it was created in, and the folder goes last because the
    // world keeps its preferences file there.
    store.reset();
    world.reset();
    std::filesystem::remove_all(root);
  }
  // Rewrites the whole settings file. A test that changes the settings follows this with NewWorld,
  // since a loaded configuration is not read again. Without the key the object simply closes after
  // deeplink_userlv.
  void Settings(bool withKey, bool deeplink = false) {
    std::ofstream(root / "zarnmodule.configuration")
        << "{\"controlcenter_url\": \"" << loopback.Url() << "\", \"deeplink_userlv\": " << (deeplink ? "true" : "false")
        << (withKey ? ", \"ombrix_request_key\": \"0123456789abcdef\"}" : "}");
  }
  // Acts like a restart of the app: everything in memory is new while prefs.db stays. The old
  // world is released explicitly, because a plain assignment would build the new world on the same
  // file before destroying the old one.
  void NewWorld() {
    store.reset();
    world.reset();
    engine::World::Options o = testutil::ResourcesAt(root);
    o.prefsPath = root / "prefs.db";
    world = std::make_unique<engine::World>(o);
    device = std::make_shared<Device>(&alerts);
    NativeInterface::SetImpl(device);
    store = std::make_shared<ZarnPlatform::Store::TollivanInstance>();
    store->Initialize();
    // The lookups go through the fixture's store member at call time and hold no item themselves.
    ControlCenter::catalogue() = {[this](const std::string& id) { return store->GetInventoryItemByID(id); },
                                  [this](const std::string& id) { return store->GetShopItemByID(id); }};
    // Records the change in the count, not the new total, so the expected gains are the granted
    // amounts.
    Wallet::itemChangedCallback().Add({this, "gains"}, [this](const ZarnPlatform::Store::InventoryItem& item, int32_t d) {
      gains.push_back({item.id, d});
    });
    // Comes last, once the device, the catalogue and the wallet handler are in place.
    ControlCenter::BeforeSceneLoad();
  }
  // Runs one fetch to its end. The reply comes from the server's own threads, so the wait goes by
  // real time. EXPECT is used because an ASSERT cannot return from a function that has a result.
  Outcome Fetch() {
    auto t = ControlCenter::GetControlCenterInfo();
    EXPECT_TRUE(testutil::TickUntilReal(*world, [&] { return t.IsDone(); }));
    return t.Result();
  }
  // Builds one message as JSON text. The title is URL-encoded in both ways, with %20 and with +,
  // and must arrive as "Gift for you".
  static std::string Msg(const std::string& idx, const std::string& extra) {
    return R"({"idx": ")" + idx + R"(", "title": "Gift%20for+you", )" + extra + "}";
  }
};

TEST_F(ControlCenterTest, ReplyIsAppliedEndToEnd) {
  // Three messages: one with a gift, one with text only, and one with neither, which is dropped.
  replies = {R"({"userLv": 0, "message": [)" + Msg("7", R"("desc": "Thanks%21", "source": "shop", "item": "starter", "amount": "2")") +
             ", " + Msg("8", R"("desc": "Just news")") + ", " + Msg("9", R"("desc": "", "item": "")") + "]}"};
  EXPECT_EQ(Fetch(), Outcome::Applied);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0], "protocolVer=2.1&vid=vid-1");
  EXPECT_EQ(Ombrix::Profile::UserLv(), 1024) << "0 or below stores 1024";
  ASSERT_EQ(alerts.size(), 2u) << "the message with neither item nor text is dropped";
  EXPECT_EQ(alerts[0].title, "Gift for you");
  // The body is the decoded text, a line break, and the item's display name with the amount.
  EXPECT_EQ(alerts[0].body, "Thanks!\nStarter x 2");
  EXPECT_EQ(alerts[1].body, "Just news");

  alerts[0].answer(true);
  // Accepting grants the contents of the shop item times the amount: 2 x 100 coins and 2 x 1 hint.
  EXPECT_EQ(gains, (std::vector<Gain>{{"coin", 200}, {"hint", 2}}));
  EXPECT_EQ(Wallet::GetItemCount("coin"), 200);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ControlCenter.used.7", 0), 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("7")) << "a server idx never writes a bare key";
  // Declining leaves the message unmarked, which is why it is offered again after the restart
  // below.
  alerts[1].answer(false);
  EXPECT_FALSE(ControlCenter::IsUsed("8"));

  // Saved at once: a new run over the same store sees the grant and the mark.
  NewWorld();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 200);
  // The list belongs to the fixture and still holds the alerts of the first run.
  alerts.clear();
  EXPECT_EQ(Fetch(), Outcome::Applied);
  ASSERT_EQ(alerts.size(), 1u) << "the used message is dropped, the declined one comes again";
  EXPECT_EQ(alerts[0].body, "Just news");
  alerts[0].answer(true);
  EXPECT_TRUE(ControlCenter::IsUsed("8"));
}

TEST_F(ControlCenterTest, UsingAMessageGrantsByItsSource) {
  struct Case {
    const char* name;
    ControlCenter::Msg msg;
    std::vector<Gain> gains;
    bool marked;
  };
  // The overflow limits come from the contents of starter: 21474837 x 100 is 2147483700, just
  // above the 32-bit maximum of 2147483647, while 1000000 x 100 fits. Refused and zero amounts
  // leave the message unused, whereas an amount that is no number uses it up without a grant.
  const std::vector<Case> cases = {
      {"package expands into its shop item", M("a", "t", "d", "", "starter_pkg", "3"), {{"coin", 300}, {"hint", 3}}, true},
      {"package without a shop item is granted itself", M("b", "t", "d", "inventory", "lonely_pkg", "1"), {{"lonely_pkg", 1}}, true},
      {"plain inventory item", M("c", "t", "d", std::nullopt, "hint", "4"), {{"hint", 4}}, true},
      {"amount 0 changes nothing", M("d", "t", "d", "", "coin", "0"), {}, false},
      {"a bad amount still marks", M("e", "t", "d", "", "coin", "lots"), {}, true},
      {"unknown source marks without a grant", M("f", "t", "d", "mail", "coin", "1"), {}, true},
      {"missing catalogue entry", M("g", "t", "d", "", "ghost", "1"), {}, true},
      {"information only", M("h", "t", "news", std::nullopt, std::nullopt, std::nullopt), {}, true},
      // Amounts beyond the wallet's range are refused before any arithmetic and kept unused.
      {"a shop amount whose rewards overflow", M("i", "t", "d", "shop", "starter", "21474837"), {}, false},
      {"a package whose rewards overflow", M("j", "t", "d", "", "starter_pkg", "2147483646"), {}, false},
      {"an amount beyond a 32-bit integer", M("k", "t", "d", "", "coin", "99999999999"), {}, false},
      {"a negative amount", M("l", "t", "d", "", "coin", "-5"), {}, false},
      {"a large amount that fits", M("m", "t", "d", "shop", "starter", "1000000"), {{"coin", 100000000}, {"hint", 1000000}}, true},
  };
  // The cases share one wallet, so only the gains are cleared between them. Each message has its
  // own idx because a mark stays once it is set.
  for (const auto& c : cases) {
    gains.clear();
    ControlCenter::UseMessage(c.msg);
    EXPECT_EQ(gains, c.gains) << c.name;
    EXPECT_EQ(ControlCenter::IsUsed(*c.msg.idx), c.marked) << c.name;
  }
  EXPECT_FALSE(log.From("ControlCenter.UseMessage _ UnSupported source : mail").empty());
  EXPECT_EQ(log.From("ControlCenter.UseMessage amount out of the wallet's range").size(), 3u);

  // With an empty text the body is the item line alone. Amount 0 still shows an alert, but
  // accepting it neither grants nor marks anything.
  ControlCenter::ShowAlert(M("z", "t", "", "", "coin", "0"));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].body, "Coin x 0");
  alerts[0].answer(true);
  EXPECT_FALSE(ControlCenter::IsUsed("z"));
  ControlCenter::ShowAlert(M("y", "t", "", "", "ghost", "1"));
  ControlCenter::ShowAlert(M("x", "t", "", "", "coin", "many"));
  EXPECT_EQ(alerts.size(), 1u) << "unknown items and bad amounts show no alert";
}

TEST_F(ControlCenterTest, UsedMarksAndPushes) {
  engine::PlayerPrefs::SetInt("old", 1);          // mark of an older build
  engine::PlayerPrefs::SetString("GDPR_Agreed", "1");  // a text is no mark
  ControlCenter::Data d;
  d.message = {M("old", "t", "d"), M("GDPR_Agreed", "t", "d"), M("new", "t", "d")};
  // Removes the used messages from the data in place. Only "old" goes: its bare key holds the
  // integer 1, while GDPR_Agreed holds a text and "new" has no key.
  ControlCenter::ValidateMessage(d);
  ASSERT_EQ(d.message->size(), 2u);
  EXPECT_EQ(d.message->at(0).idx, "GDPR_Agreed");

  std::vector<ControlCenter::Msg> arrived;
  // A subscriber receives the messages that would otherwise become native alerts.
  ControlCenter::OnMessageArrived().Add({this, "arrived"}, [&](const ControlCenter::Msg& m) { arrived.push_back(m); });
  // Delivers a push as Firebase would, with the data fields apart from the notification's title
  // and body.
  auto push = [](std::map<std::string, std::string> data, std::string title, std::string body) {
    ZarnPlatform::FirebaseInitializer::OnMessageReceived().Invoke(nullptr, {std::move(title), std::move(body), std::move(data)});
  };
  // The fields are taken from the data because the notification part is empty. The needAck entry
  // has no effect on the message.
  push({{"idx", "old"}, {"title", "T"}, {"desc", "D"}, {"item", "coin"}, {"amount", "5"}, {"needAck", "1"}}, "", "");
  // This push and the next are ignored, one for lack of a text in the data and the other for lack
  // of a body, so two of the four arrive.
  push({{"title", "only title"}}, "", "");
  push({}, "Title", "");
  push({}, "Title", "Body");
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[0].idx, "old") << "pushes skip the used check";
  EXPECT_EQ(arrived[0].amount, "5");
  EXPECT_FALSE(arrived[0].needAck);
  // A plain notification carries no idx and gets this fixed one.
  EXPECT_EQ(arrived[1].idx, "fbmessage");
  EXPECT_EQ(arrived[1].desc, "Body");
  EXPECT_TRUE(alerts.empty()) << "a subscriber replaces the native alert";
}

TEST_F(ControlCenterTest, FetchEndsEarlyAndAlwaysClearsItsFlag) {
  replies = {R"({"userLv": 5})"};
  // The region is checked before anything is sent, so the reply with level 5 is not used yet and
  // the level stays at 1024.
  device->country = "DE";
  EXPECT_EQ(Fetch(), Outcome::Region);
  EXPECT_EQ(Ombrix::Profile::UserLv(), 1024);
  device->country = "US";
  NativeInterface::SetImpl(device);  // drops the cached country
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  EXPECT_EQ(Fetch(), Outcome::Offline);
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  EXPECT_TRUE(queries.empty()) << "nothing is sent";

  auto first = ControlCenter::GetControlCenterInfo();
  // Called before any tick, while the first fetch is still under way. It ends at once as Busy and
  // does not disturb the first.
  auto second = ControlCenter::GetControlCenterInfo();
  ASSERT_TRUE(second.IsDone());
  EXPECT_EQ(second.Result(), Outcome::Busy);
  ASSERT_TRUE(testutil::TickUntilReal(*world, [&] { return first.IsDone(); }));
  EXPECT_EQ(first.Result(), Outcome::Applied);
  EXPECT_EQ(Ombrix::Profile::UserLv(), 5);

  // The reply is still enciphered correctly, so the failure comes from reading the JSON. The data
  // is then empty and the user level of the earlier reply stays.
  replies = {"not json"};
  queries.clear();
  EXPECT_EQ(Fetch(), Outcome::Invalid);
  EXPECT_FALSE(ControlCenter::data());
  EXPECT_EQ(Ombrix::Profile::UserLv(), 5);

  Settings(false);
  NewWorld();
  EXPECT_EQ(Fetch(), Outcome::Failed) << "no key: the query cannot be built";
  // The flag is cleared on the failure path too. If it stayed set, the next fetch would end as
  // Busy instead of Failed.
  EXPECT_FALSE(ControlCenter::isDataDownLoading());
  EXPECT_EQ(Fetch(), Outcome::Failed) << "the next fetch runs";
  EXPECT_FALSE(log.From("Setting \"ombrix_request_key\" is not set").empty());
}

TEST_F(ControlCenterTest, DeepLinkUserLevelNeedsTheSettingAndAWholeNumber) {
  engine::Application::Settings().identifier = "com.ombrix.vonderil";
  // The scheme starts with the last part of the identifier: com.ombrix.vonderil gives vonderil.
  EXPECT_EQ(DeepLinkConstant::CurrentAppUrl(), "vonderil-ombedu://");
  struct Case {
    const char* url;
    bool activated;
    std::string host;
    std::map<std::string, std::string> query;
  };
  // The second link covers the query rules: a repeated name joins its values as "1,2", a name
  // without a value gives an empty text, and %41 and + are decoded. The path after the host and
  // the fragment are left out of the result.
  const Case cases[] = {
      {"vonderil-ombedu://open?UserLv=5", true, "open", {{"UserLv", "5"}}},
      {"vonderil-ombedu://open/x?a=1&a=2&b=&c&d=%41+b#frag", true, "open", {{"a", "1,2"}, {"b", ""}, {"c", ""}, {"d", "A b"}}},
      {"other-ombedu://open?UserLv=5", false, "", {}},
      {"", false, "", {}},
  };
  for (const auto& c : cases) {
    engine::Application::Settings().absoluteURL = c.url;
    std::string host;
    std::map<std::string, std::string> query;
    // For a link of another app, or none, the callback does not run, so host and query keep their
    // empty start values.
    EXPECT_EQ(DeepLinkReceiver::CallIfActivated([&](const std::string& h, const auto& q) { host = h, query = q; }), c.activated) << c.url;
    EXPECT_EQ(host, c.host) << c.url;
    EXPECT_EQ(query, c.query) << c.url;
  }

  ControlCenter::OnDeepLink("open", {{"UserLv", "5"}});
  EXPECT_NE(Ombrix::Profile::UserLv(), 5) << "off by default";
  EXPECT_FALSE(log.From("\"deeplink_userlv\" is off").empty());
  Settings(true, true);
  NewWorld();
  // The level must be a whole number in the 32-bit range. A fraction, a number that is too large,
  // an empty text and a letter are each refused with one log line.
  for (const char* bad : {"5.5", "99999999999", "", "x"}) ControlCenter::OnDeepLink("open", {{"UserLv", bad}});
  EXPECT_EQ(log.From("UserLv is not a whole 32-bit number").size(), 4u);
  ControlCenter::OnDeepLink("open", {{"UserLv", "5"}});
  EXPECT_EQ(Ombrix::Profile::UserLv(), 5);
}

}  // namespace
