// The social platform module (platform choice, automatic sign-in, pending reports and their
// sync, lookups) and the real-time match module (loop-back timing, finishing with the master,
// rematch votes, packets that are dropped).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "playerdata/match/match.h"
#include "playerdata/social/boaster.h"
#include "playerdata/social/social_platform_instance.h"
#include "sdk/social/social_sdk.h"
#include "sdk/games/real_time_client.h"
#include "sdk/social/social_platform.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

class SocialTest : public ::testing::Test {
 protected:
  // The asset and the platform configuration both live in this folder, which Start also hands to
  // the world as its resource root.
  fs::path dir = fixtures::FreshTestDir("social");
  testutil::LogCapture log;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<SocialPlatformInstance> module;

  // The id ac1 stands for an achievement and for the third leaderboard, with different Google
  // keys, so a lookup shows which list is searched first.
  SocialTest() {
    std::ofstream(dir / "SocialPlatformScriptable.json")
        << R"({"achievements": [{"id": "ac1", "googleKey": "G_shared"}],
               "leaderboards": [{"id": "lb1", "googleKey": "G_lb1"}, {"id": "lb2", "googleKey": "G_lb2"},
                                {"id": "ac1", "googleKey": "G_lb_dup"}]})";
  }
  ~SocialTest() override {
    module.reset();
    world.reset();
    fs::remove_all(dir);
  }
  // Starts over with a new world and module on the same folder, dropping the old module before its
  // world as the destructor does. Only the constructor writes the asset, so after a call with
  // withAsset false it stays gone for later calls in that test.
  void Start(const std::string& store, bool withAsset = true) {
    module.reset();
    world.reset();
    if (!withAsset) fs::remove(dir / "SocialPlatformScriptable.json");
    std::ofstream(dir / "zarnplatform.configuration") << R"({"bundle": "com.ombrix.pipepuzzle", "storeType": ")" + store + R"("})";
    engine::World::Options o;
    o.resourcesRoot = dir;
    world = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    ZarnPlatform::Diagnostics::Debugger::SetEnableLocalLog(true);
    module = std::make_unique<SocialPlatformInstance>();
  }
  void Run(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Tick(1.0f / 60);
  }
  sdk::social::SocialPlatform& Social() { return sdk::social::SocialPlatform::Current(); }
};

TEST_F(SocialTest, TheStoreChoosesThePlatformAndAFreshInstallDoesNotSignIn) {
  using P = SocialPlatformContext::PlatformID;
  const struct {
    const char* store;
    P platform;
    bool redLine;
  } cases[] = {{"GoogleStore", P::GooglePlayGames, false}, {"AppleStore", P::AppleGameCenter, false}, {"AmazonStore", P::Mock, true}};
  for (const auto& c : cases) {
    Start(c.store);
    log.Clear();
    int signIns = 0;
    Social().onCall = [&signIns](const std::string& op, const std::vector<std::string>&) { signIns += op == "authenticate"; };
    module->Initialize();
    Run(2);
    EXPECT_EQ(SocialPlatformInstance::Instance(), module.get());
    ASSERT_TRUE(module->scriptable) << c.store;
    EXPECT_EQ(module->scriptable->platform, c.platform) << c.store;
    EXPECT_EQ(log.From("<color=red>AmazonStore is not supported. SocialPlatformContext.platform set to Mock</color>").size(),
              c.redLine ? 1u : 0u);
    EXPECT_EQ(signIns, 0) << c.store;
  }
  // This comes last because Start deletes the asset from the folder. Initialize then leaves
  // scriptable empty and logs one assertion line.
  Start("GoogleStore", /*withAsset=*/false);
  module->Initialize();
  EXPECT_FALSE(module->scriptable);
  EXPECT_EQ(log.From("[ASSERT]_SocialPlatformScriptable").size(), 1u);
}

TEST_F(SocialTest, AutoSocialAuthFollowsTheLastSignInAndSignsInAtStartWhileSet) {
  Start("GoogleStore");
  // Sign-ins take these answers in order: the first call below gets true and the second false. The
  // sign-in made by Activate comes after both and reports False.
  Social().signAnswers = {true, false};
  module->Initialize();
  std::optional<bool> answer;
  module->Authenticate([&answer](bool ok) { answer = ok; });
  EXPECT_FALSE(answer) << "answers on the next frame";
  Run();
  EXPECT_EQ(answer, true);
  EXPECT_EQ(PlayerPrefs::GetInt("AutoSocialAuth", -1), 1);
  module->Authenticate(nullptr);
  Run();
  EXPECT_EQ(PlayerPrefs::GetInt("AutoSocialAuth", -1), 0);
  // The failed sign-in has just stored 0, so the flag is set by hand to make Activate sign in by
  // itself. That attempt fails as well and puts the flag back to 0.
  PlayerPrefs::SetInt("AutoSocialAuth", 1);
  module->Activate();
  Run();
  EXPECT_EQ(log.From("SocialPlatformContext.Authenticate on Activate : False").size(), 1u);
  EXPECT_EQ(PlayerPrefs::GetInt("AutoSocialAuth", -1), 0);
  PlayerPrefs::SetInt("AutoSocialAuth", 1);
  module->UnAuthenticate();
  EXPECT_EQ(PlayerPrefs::GetInt("AutoSocialAuth", -1), 0);
}

TEST_F(SocialTest, AReportWhileSignedOutIsKeptUntilOneOfItsIdIsAcceptedAndSyncTruncates) {
  Start("GoogleStore");
  module->Initialize();
  std::vector<std::string> calls;
  // Joins the operation with its first two arguments. A call without arguments, such as
  // authenticate, is recorded bare; one that has arguments must have at least two, as a[1] is
  // read.
  Social().onCall = [&calls](const std::string& op, const std::vector<std::string>& a) {
    calls.push_back(op + (a.empty() ? "" : " " + a[0] + " " + a[1]));
  };
  std::optional<bool> answer;
  SocialInfoReporter::ReportScore(42, "lb1", [&answer](bool ok) { answer = ok; });
  EXPECT_FALSE(answer);
  EXPECT_EQ(PlayerPrefs::GetFloat("sync_lb_lb1", -1), 42);
  Run();
  EXPECT_EQ(answer, false);
  EXPECT_TRUE(calls.empty()) << "a signed-out report never reaches the platform";
  // Still signed out, so this progress is kept under sync_ac_ac1 until the sync below sends it,
  // cut from 12.75 to 12.
  SocialInfoReporter::ReportProgress(12.75f, "ac1", nullptr);
  // Plants a pending score directly in the preferences, without a report. Its fraction shows what
  // the sync does to it: 7.9 is sent as 7.
  PlayerPrefs::SetFloat("sync_lb_lb2", 7.9f);

  module->Authenticate(nullptr);
  Run();
  // One answer for each synced report in sending order: lb1 is accepted, lb2 refused, ac1
  // accepted. Accepted reports lose their key.
  Social().reportAnswers = {true, false, true};
  SocialInfoReporter::SyncLeaderBoard();
  SocialInfoReporter::SyncAchievements();
  Run();
  EXPECT_EQ(calls, (std::vector<std::string>{"authenticate", "reportScore 42 lb1", "reportScore 7 lb2", "reportProgress ac1 12"}));
  EXPECT_FALSE(PlayerPrefs::HasKey("sync_lb_lb1"));
  EXPECT_EQ(PlayerPrefs::GetFloat("sync_lb_lb2", -1), 7) << "a refused report stays pending, now truncated";
  EXPECT_FALSE(PlayerPrefs::HasKey("sync_ac_ac1"));
  EXPECT_EQ(log.From("LeaderBoard Report sync_lb_lb2 Fail.").size(), 1u);
}

TEST_F(SocialTest, LookupsByIdIndexAndGoogleKey) {
  Start("GoogleStore");
  module->Initialize();
  EXPECT_EQ(module->GetLeaderboards().size(), 3u);
  EXPECT_EQ(module->GetBoardIndexByID("lb2"), 1);
  EXPECT_EQ(module->GetBoardIndexByID("nope"), 0) << "the same as the first board";
  // With three boards, index 3 is the first one past the end. It and the negative index give null
  // rather than the nearest board.
  EXPECT_EQ(module->GetBoardByIndex(3), nullptr);
  EXPECT_EQ(module->GetBoardByIndex(-1), nullptr);
  EXPECT_EQ(module->GetBoardByIndex(1)->id, "lb2");
  EXPECT_EQ(module->ToGooglePlayGamesKey("ac1"), "G_shared") << "an achievement before a leaderboard";
  EXPECT_EQ(module->ToGooglePlayGamesID("G_lb2"), "lb2");
  EXPECT_EQ(module->ToGooglePlayGamesKey("nope"), std::nullopt);
  EXPECT_EQ(module->GetAchievementDescription("ac1")->id, "ac1");
}

TEST_F(SocialTest, BoasterAsksForThePublishPermissionOnceAndLogsNoToken) {
  Start("GoogleStore");
  sdk::social::FB::Answers() = {{sdk::social::FbAnswer::Kind::Ok, "u1", "secret-token-9"}};
  std::vector<bool> answers;
  Boaster::FacebookReadyToPublish([&answers](bool ok) { answers.push_back(ok); });
  Run(10);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(Boaster::fbInit());
  EXPECT_TRUE(Boaster::isPermissionExist("publish_actions"));
  EXPECT_EQ(log.From("FB.Login result:is_logged_in=true permissions=publish_actions").size(), 1u);
  Boaster::FacebookPost("cleared 5x5", "https://pic.test/p", [&answers](bool ok) { answers.push_back(ok); });
  Run(3);
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  Boaster::FacebookPostImage(nullptr, "m", [&answers](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers.back(), false);
  EXPECT_EQ(log.From("FacebookPostImage Fail : image is null").size(), 1u);
  // The first four bytes of the PNG signature are enough here, as the test checks the answer and
  // the logged id, not the picture.
  BoastImage image{"board", {0x89, 'P', 'N', 'G'}};
  Boaster::FacebookPostImage(&image, "m", [&answers](bool ok) { answers.push_back(ok); });
  Run(3);
  EXPECT_EQ(answers.back(), true);
  EXPECT_EQ(log.From("_imageID  : post-1").size(), 1u);
  for (auto& line : log.lines()) EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
}

using namespace Ombrix::MultiPlayer;
using STATE = MatchImplBase::STATE;
using Trace = std::vector<std::string>;

// One world with its transport and a trace of what it saw.
struct Player {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::shared_ptr<MatchImplBase> transport;
  Trace trace;
  // Creating the world above makes it the current one, so SetActive and the OnFin listener go to
  // this player's world without a Scope. Both lambdas keep this, so a Player must stay at its
  // address; the pair fixture holds it by pointer.
  explicit Player(std::shared_ptr<MatchImplBase> t) : transport(std::move(t)) {
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    transport->onWire = [this](bool sent, PACKET cmd, const Json& j) {
      trace.push_back(std::string(sent ? "send " : "recv ") + ToString(cmd) + " " + j.dump());
    };
    Match::SetActive(transport);
    Match::OnFin().Add({this, "fin"}, [this](Json j) { trace.push_back("OnFin " + j.dump()); });
  }
  // Match is reached through static calls that act on the current world, so with two players a
  // call must run inside a Scope to reach the right one.
  template <class F>
  void Do(F f) {
    engine::World::Scope scope(*world);
    f();
  }
  STATE State() {
    engine::World::Scope scope(*world);
    return MatchImplBase::state();
  }
};

TEST(MatchTest, TheLoopBackOpensAndGetsReadyASecondEach) {
  testutil::LogCapture log;
  Player p(std::make_shared<MatchEditor101>());
  std::optional<bool> opened;
  Match::Open(3, [&opened](bool ok) { opened = ok; });
  EXPECT_EQ(MatchImplBase::state(), STATE::OPEN);
  // 59 frames make about 0.983 s, short of the one-second delay. Two frames follow instead of one,
  // so rounding in the sum of 1/60 steps cannot leave the clock just below a second.
  for (int i = 0; i < 59; ++i) p.world->Tick(1.0f / 60);
  EXPECT_FALSE(opened);
  p.world->Tick(1.0f / 60);
  p.world->Tick(1.0f / 60);
  EXPECT_EQ(opened, true);
  EXPECT_TRUE(Match::IsMaster());
  EXPECT_EQ(MatchImplBase::state(), STATE::OPENED);
  std::optional<Json> opponentData;
  Match::Ready(Json{{"name", "me"}}, "hello", [&opponentData](const Match::User& u, const Json& m) {
    opponentData = u.userData;
    EXPECT_EQ(m, "hello");
  });
  EXPECT_EQ(MatchImplBase::state(), STATE::READY);
  p.world->TickUntil([&] { return opponentData.has_value(); }, 120);
  EXPECT_EQ(*opponentData, (Json{{"name", "me"}})) << "the echo plays the opponent";
  EXPECT_GE(p.world->clock().timeAsDouble(), 2.0);
  EXPECT_EQ(MatchImplBase::state(), STATE::PLAY);
  EXPECT_EQ(log.From("Match101.Set state called : READY->PLAY").size(), 1u);
}

class MatchPairTest : public ::testing::Test {
 protected:
  testutil::LogCapture log;
  std::shared_ptr<sdk::games::RealTimeBroker> broker = std::make_shared<sdk::games::RealTimeBroker>();
  std::unique_ptr<Player> a, b;
  // RealTimeClient::Current() follows the world created last, so pa has to be connected before b's
  // Player creates a second world. Packets are later accepted or dropped by these ids.
  MatchPairTest() {
    a = std::make_unique<Player>(std::make_shared<MatchGPGS101>());
    sdk::games::RealTimeClient::Current().Connect(broker, "pa", "A");
    b = std::make_unique<Player>(std::make_shared<MatchGPGS101>());
    sdk::games::RealTimeClient::Current().Connect(broker, "pb", "B");
  }
  ~MatchPairTest() override {
    b.reset();
    a.reset();
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      a->world->Tick(1.0f / 60);
      b->world->Tick(1.0f / 60);
    }
  }
  // Both open and get ready.
  void ToPlay() {
    a->Do([] { Match::Open(1, [](bool) {}); });
    b->Do([] { Match::Open(1, [](bool) {}); });
    Frames(2);
    a->Do([] { Match::Ready(1, 0, [](const Match::User&, const Json&) {}); });
    b->Do([] { Match::Ready(2, 0, [](const Match::User&, const Json&) {}); });
    Frames(3);
    // ASSERT leaves only this helper, not the test that called it, so after a failed start the
    // test body still runs on.
    ASSERT_EQ(a->State(), STATE::PLAY);
    ASSERT_EQ(b->State(), STATE::PLAY);
  }
};

TEST_F(MatchPairTest, TheOtherPlayerAsksTheMasterToFinishAndASecondAskOnlyWarns) {
  ToPlay();
  a->Do([] { EXPECT_TRUE(Match::IsMaster()); });
  b->Do([] { EXPECT_FALSE(Match::IsMaster()); });
  a->trace.clear();
  b->trace.clear();
  // b is not the master, so Fin sends only a request and leaves b in PLAY. a turns the request
  // into a FIN packet and fires its own OnFin; b changes to FIN when that packet arrives.
  b->Do([] { Match::Fin("b wins"); });
  EXPECT_EQ(b->trace, (Trace{R"(send REQFIN "b wins")"})) << "no FIN of its own";
  EXPECT_EQ(b->State(), STATE::PLAY);
  Frames(2);
  EXPECT_EQ(a->trace, (Trace{R"(recv REQFIN "b wins")", R"(send FIN "b wins")", R"(OnFin "b wins")"}));
  EXPECT_EQ(b->trace.back(), R"(OnFin "b wins")");
  EXPECT_EQ(b->State(), STATE::FIN);
  b->Do([] { Match::Fin("again"); });
  Frames(2);
  EXPECT_EQ(log.From("Match101.OnRealTimeMessageReceived : packet.reqfin dupplicatedFIN").size(), 1u);
  EXPECT_EQ(a->State(), STATE::FIN);
}

TEST_F(MatchPairTest, SplitRematchVotesAnswerFalseOnBothSidesAndReopen) {
  ToPlay();
  a->Do([] { Match::Fin("end"); });
  Frames(2);
  std::optional<bool> ra, rb;
  // One yes and one no: both callbacks get false, since they report whether both agreed and not
  // the player's own vote. The match then goes back to OPENED rather than NONE.
  a->Do([&ra] { Match::ReMatch(true, [&ra](bool both) { ra = both; }); });
  b->Do([&rb] { Match::ReMatch(false, [&rb](bool both) { rb = both; }); });
  Frames(2);
  EXPECT_EQ(ra, false);
  EXPECT_EQ(rb, false);
  EXPECT_EQ(a->State(), STATE::OPENED);
  EXPECT_EQ(b->State(), STATE::OPENED);
  // Votes travel as 1 or 2, so 0 means that no vote has been given.
  a->Do([] { EXPECT_EQ(Match::Opponent()->rematchAnswer, 0) << "the users start over"; });
}

TEST_F(MatchPairTest, PacketsNotFromTheOpponentOfUnknownCommandOrBadPayloadAreDropped) {
  ToPlay();
  auto* gpgs = static_cast<MatchGPGS101*>(a->transport.get());
  a->trace.clear();
  log.Clear();
  // In a packet the first byte is the command and the rest is JSON text. Each row breaks one rule:
  // a sound PLAY packet from a wrong sender, the unknown command 9, cut-off JSON, a vote of 7, and
  // a bare number where READY needs its own structure.
  const struct {
    std::string sender;
    sdk::games::Bytes bytes;
    const char* line;
  } cases[] = {
      {"stranger", {2, '1'}, "not from the opponent"},
      {"pb", {9, '1'}, "[ASSERT]_Match101.OnReceive_Unknown_command_:_9"},
      {"pb", {2, '{'}, "PLAY payload is not JSON"},
      {"pb", {5, '7'}, "REMATCH payload is not 1 or 2"},
      {"pb", {1, '1'}, "READY payload is not a ready packet"},
  };
  for (const auto& c : cases) {
    a->Do([&] { gpgs->OnRealTimeMessageReceived(true, c.sender, c.bytes); });
    EXPECT_EQ(log.From(c.line).size(), 1u) << c.line;
  }
  EXPECT_TRUE(a->trace.empty()) << "nothing was taken";
  EXPECT_EQ(a->State(), STATE::PLAY);
  b->Do([] { Match::Send(Json{{"move", 3}}); });
  Frames(1);
  EXPECT_EQ(a->trace, (Trace{R"(recv PLAY {"move":3})"}));
}

TEST_F(MatchPairTest, TheOpponentLeavingClosesTheMatch) {
  ToPlay();
  std::optional<bool> byOpponent;
  a->Do([&byOpponent] { Match::OnClose().Add({nullptr, "t"}, [&byOpponent](bool o) { byOpponent = o; }); });
  // b drops to NONE within the call. a learns of it on its next tick, goes to NONE too and gets
  // true, meaning that the opponent closed.
  b->Do([] { Match::Close(false); });
  EXPECT_EQ(b->State(), STATE::NONE);
  Frames(1);
  EXPECT_EQ(byOpponent, true);
  EXPECT_EQ(a->State(), STATE::NONE);
}

}  // namespace
