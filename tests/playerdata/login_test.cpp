// The login facade, the cloud authentication back end and the social bridges on the stand-in
// SDKs: logins and their order of effects, logout, deletion, the start-up check, and the saved
// login information in protected storage.
#include <gtest/gtest.h>

#include "foundation/prefs/protected_prefs.h"
#include "foundation/startup/profile.h"
#include "playerdata/login/google_sign_in.h"
#include "tests/playerdata/login_fixture.h"

namespace logintest {
namespace {

using Type = LoginBridge::TYPE;
using sdk::cloud::AuthAnswer;
using sdk::cloud::AuthUser;
using Strings = std::vector<std::string>;

// Adds nothing to the fixture; it gives the tests below their suite name.
class LoginTest : public LoginDevice {};

TEST_F(LoginTest, NoneAndAppleAnswerFalseAtOnceAndChangeNothing) {
  Start();
  Settle();
  for (Type type : {Type::NONE, Type::APPLE}) {
    trace.clear();
    auto a = Login(type);
    // No frame has run since the call, so the answer must have come within Login itself.
    EXPECT_TRUE(a->done && !a->ok) << LoginBridge::TypeName(type);
    EXPECT_EQ(trace, Strings{"callback false"});
  }
  EXPECT_FALSE(Stored("LH_LOGGEDIN_TYPE"));
  // The missing bridge is reported for APPLE, once. NONE is refused as well and adds no second
  // line of this kind.
  EXPECT_EQ(log.From("[ASSERT]_does_not_have_APPLE's_LoginBridge'").size(), 1u);
}

TEST_F(LoginTest, AFacebookLoginSavesItsTypeThenRaisesThenCallsBackAndAFailedOneChangesNothing) {
  Start();
  // Two scripted answers, used in turn: the player cancels the first login, and the default one
  // for the second succeeds.
  sdk::social::FB::Answers() = {{sdk::social::FbAnswer::Kind::Cancel}, {}};
  Settle();
  EXPECT_FALSE(LoginAndWait(Type::FACEBOOK));
  EXPECT_EQ(trace, (Strings{"fb.login public_profile email", "callback false"}));
  // A cancelled login must not leave a type behind, or a later run would take it for a finished
  // one.
  EXPECT_FALSE(Stored("LH_LOGGEDIN_TYPE"));

  trace.clear();
  EXPECT_TRUE(LoginAndWait(Type::FACEBOOK));
  // The whole trace is compared, so the order is fixed: social login, picture, cloud sign-in,
  // analytics, event, callback. A listener of OnSuccessLogin therefore runs before the caller's
  // own callback.
  EXPECT_EQ(trace, (Strings{"fb.login public_profile email", "fb.graph me/picture?type=normal&redirect=false",
                            "auth.signIn facebook fb-token-000000000001", "analytics login method=FACEBOOK",
                            "OnSuccessLogin FACEBOOK fb-user-1", "callback true"}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LH_LOGGEDIN_TYPE", -1), 1);
  // The user id belongs to the cloud account, while the unique id below is the one Facebook gave:
  // cu-fb-user-1 against fb-user-1.
  EXPECT_EQ(LoginHelper::UserId(), "cu-fb-user-1");
  EXPECT_EQ(LoginHelper::LoggedInBridgeName(), "FACEBOOK");
  EXPECT_EQ(LoginHelper::LoggedInUniqueId(), "fb-user-1");
  EXPECT_EQ(ProtectedPrefs::Get("FB_LB_INFO"),
            R"({"picture":"https://pic.test/fb-user-1","token":"fb-token-000000000001","userId":"fb-user-1"})");
  EXPECT_FALSE(Stored("FB_LB_INFO")) << "nothing in the plain store";
  // The token may be in the protected record but in no log line.
  for (auto& line : log.lines()) EXPECT_EQ(line.find("fb-token"), std::string::npos) << line;
}

TEST_F(LoginTest, LogoutRunsBackEndBridgeTypeAndEventAndAFailingStepStopsIt) {
  Start();
  Settle();
  ASSERT_TRUE(LoginAndWait(Type::GOOGLE));
  trace.clear();
  LoginHelper::Logout();
  // The back end signs out first and the event comes last, when the login is already gone.
  // Google's part leaves no line of its own in the trace.
  EXPECT_EQ(trace, (Strings{"auth.signOut", "OnSuccessLogout"}));
  EXPECT_FALSE(LoginHelper::IsLogin());
  // The type is written back as 0 and the key stays; the bridge's saved record is deleted.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LH_LOGGEDIN_TYPE", -1), 0);
  EXPECT_FALSE(ProtectedPrefs::HasKey("GO_LB_INFO"));

  // The same logout with a bridge that fails. The cloud sign-out has already happened by then and
  // is not undone, while the steps after the bridge, the type and the event, are left out.
  sdk::social::FB::LogoutFails() = true;
  ASSERT_TRUE(LoginAndWait(Type::FACEBOOK));
  trace.clear();
  LoginHelper::Logout();
  EXPECT_EQ(trace, (Strings{"auth.signOut", "fb.logout"}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LH_LOGGEDIN_TYPE", -1), 1) << "the sequence stopped at the bridge";
  EXPECT_FALSE(ProtectedPrefs::HasKey("FB_LB_INFO")) << "the saved record went before the social logout";
  EXPECT_EQ(log.From("LoginHelper::Facebook logout failed").size(), 1u);
}

TEST_F(LoginTest, AnAnonymousAccountIsNamedAnonymousWithTheDevicesVid) {
  // The account is on the device before Start, as if from an earlier run. Its last field marks it
  // as anonymous.
  device->user = AuthUser{"anon-1", "", true};
  Start();
  Settle();
  EXPECT_TRUE(LoginHelper::IsLogin());
  EXPECT_EQ(LoginHelper::LoggedInBridgeName(), "ANONYMOUS");
  // An anonymous account has no provider to take an id from, so the device's own stands in for it.
  EXPECT_EQ(LoginHelper::LoggedInUniqueId(), Ombrix::Profile::VID());
  EXPECT_TRUE(Has("OnInitWithLoggedIn ANONYMOUS"));
}

TEST_F(LoginTest, AnAccountThatIsSignedInOnlyKnowsItsBridgeThroughTheHeldType) {
  device->user = AuthUser{"cu-x", "x", false};
  Start();
  // Set after Start and before any frame, so the type is 0 when the start-up check runs. The
  // account is there, but nothing tells which bridge it came through, and both names stay empty.
  engine::PlayerPrefs::SetInt("LH_LOGGEDIN_TYPE", 0);
  Settle();
  EXPECT_EQ(LoginHelper::LoggedInBridgeName(), "");
  EXPECT_EQ(LoginHelper::LoggedInUniqueId(), "");
}

TEST_F(LoginTest, DeleteUserAnswersByTheSignInState) {
  Start();
  Settle();
  auto r = Delete();
  EXPECT_FALSE(r.isOk);
  EXPECT_EQ(r.reason, "Not Logined");
  // The deletion event is sent even though the request is then refused.
  EXPECT_TRUE(Has("analytics account_deletion")) << ::testing::PrintToString(trace);

  // Anonymous: no bridge, no re-login, deleted at once.
  device->user = AuthUser{"anon-1", "", true};
  // A new world over the same device picks up the anonymous account; the one before had found no
  // account.
  Start();
  Settle();
  trace.clear();
  r = Delete();
  EXPECT_TRUE(r.isOk) << r.reason;
  // The exact trace rules out a social login or a renewed sign-in before the deletion.
  EXPECT_EQ(trace, (Strings{"auth.delete anon-1"}));
  EXPECT_FALSE(device->user);

  // A re-login the player cancels; then a deletion that the service refuses.
  Start();
  Settle();
  ASSERT_TRUE(LoginAndWait(Type::GOOGLE));
  sdk::android::GoogleSignInPlugin::Current().answers = {{sdk::android::GoogleAnswer::Kind::Cancel, "", "", ""}};
  ProtectedPrefs::DeleteKey("GO_LB_INFO");
  // Both copies of the Google record have to go, the stored one and the one the bridge holds. With
  // either left, the renewed login could pass without asking the plug-in, and its scripted cancel
  // would not be met.
  static_cast<GoogleLoginBridge*>(LoginHelper::GetLoginBridge(Type::GOOGLE))->Reset();
  r = Delete();
  EXPECT_EQ(r.reason, "Login Failed");
  // The cancelled login ends the deletion before the service is asked, so the account stays.
  EXPECT_TRUE(device->user);

  sdk::android::GoogleSignInPlugin::Current().answers = {{}};
  // The first answer lets the renewed sign-in pass and the second refuses the deletion that
  // follows it.
  sdk::cloud::FirebaseAuth::DefaultInstance().answers = {{}, {AuthAnswer::Kind::Fail, "requires recent login"}};
  trace.clear();
  r = Delete();
  EXPECT_FALSE(r.isOk);
  // The reason is built from two texts set together without a space: the summary of the failed
  // task, then a line for the inner exception.
  EXPECT_EQ(r.reason, "One or more errors occurred. (requires recent login)FirebaseException. requires recent login\n");
  EXPECT_TRUE(Has("auth.reauth google g-token-000000000001"));
  EXPECT_TRUE(device->user) << "a refused deletion keeps the account";
}

TEST_F(LoginTest, TheStartUpCheckWaitsAtMostSixteenSecondsForTheNetwork) {
  Start();
  // Set before the first frame, so the start-up check finds no network from its beginning.
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  // 900 frames are 15 seconds and the next 120 bring it to 17, so the limit is caught between the
  // two.
  Run(60 * 15);
  EXPECT_FALSE(LoginHelper::IsFinishedInitialize()) << "still looking after 15 s";
  Run(60 * 2);
  EXPECT_TRUE(LoginHelper::IsFinishedInitialize());
  // Finished and successful are separate: the wait is over and callers may go on, but the back end
  // is not ready for a login.
  EXPECT_FALSE(backEnd->IsSuccessInitialize());

  // Online again: the next login starts a new check and still answers false; the one after goes on.
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  EXPECT_FALSE(LoginAndWait(Type::FACEBOOK));
  // The login that restarts the check is given up before the social SDK is opened, so the player
  // sees no screen for nothing.
  EXPECT_FALSE(Has("fb.login"));
  Run(10);
  EXPECT_TRUE(backEnd->IsSuccessInitialize());
  EXPECT_TRUE(LoginAndWait(Type::FACEBOOK));
}

TEST_F(LoginTest, ASignedInAccountIsSignedOutOnTheFirstRunAndRaisedBeforeTheCheckEndsLater) {
  device->user = AuthUser{"cu-old", "old", false};
  // The folder is new, so the context finds no earlier run in the store and treats this as the
  // first one.
  Start(/*withContext=*/true);
  Settle();
  EXPECT_FALSE(device->user) << "restored from an earlier installation";
  EXPECT_FALSE(Has("OnInitWithLoggedIn"));
  EXPECT_TRUE(Has("auth.signOut"));

  ASSERT_TRUE(LoginAndWait(Type::FACEBOOK));
  // Start ends the old world first, and with it the context records its quit and the preferences
  // are saved. The new context therefore no longer sees a first run.
  Start(/*withContext=*/true);
  EXPECT_FALSE(context->isFirstRun);
  // Cleared between Start and Settle, so the event below must come from the frames of the check
  // itself.
  trace.clear();
  Settle();
  EXPECT_EQ(trace, (Strings{"OnInitWithLoggedIn FACEBOOK fb-user-1"})) << "raised before the check ended";
  EXPECT_TRUE(backEnd->IsSuccessInitialize());
}

TEST_F(LoginTest, ASignedInAccountLinksAndAFailedSignInForgetsTheSavedRecord) {
  device->user = AuthUser{"anon-1", "", true};
  Start();
  Settle();
  EXPECT_TRUE(LoginAndWait(Type::FACEBOOK));
  // With an account already signed in, the Facebook credential is joined to it instead of opening
  // another. The id stays anon-1, which keeps what is stored under it, and the account stops being
  // anonymous.
  EXPECT_TRUE(Has("auth.link facebook fb-token-000000000001"));
  EXPECT_FALSE(Has("auth.signIn"));
  EXPECT_EQ(LoginHelper::UserId(), "anon-1");
  EXPECT_FALSE(LoginHelper::IsAnonymous());

  // A link the service refuses keeps the saved record.
  sdk::cloud::FirebaseAuth::DefaultInstance().answers = {{AuthAnswer::Kind::Fail, "credential already in use"}};
  EXPECT_FALSE(LoginAndWait(Type::FACEBOOK));
  // Compare the failed sign-in below, which deletes this record: a refused link says nothing
  // against the saved login itself.
  EXPECT_TRUE(ProtectedPrefs::HasKey("FB_LB_INFO"));
  EXPECT_EQ(log.From("LinkWithCredentialAsync encountered an error: ").size(), 1u);

  // Signed out, the saved record's sign-in fails: the record goes.
  LoginHelper::instance()->Logout();
  // That logout went to the back end alone, not through the facade, so the bridge keeps its saved
  // record and the next login can start from it.
  trace.clear();
  // The single scripted refusal answers here again, as the inner exception logged below shows.
  // Deleting the record means that the next attempt begins with the login screen and not with the
  // same failing credential.
  EXPECT_FALSE(LoginAndWait(Type::FACEBOOK));
  EXPECT_FALSE(Has("fb.login")) << "the saved record needs no screen";
  EXPECT_FALSE(ProtectedPrefs::HasKey("FB_LB_INFO"));
  EXPECT_EQ(log.From("SignInWithCredentialAsync encountered an Aggregate Exception: ").size(), 1u);
  EXPECT_EQ(log.From("SignInWithCredentialAsync encountered an inner Exception: credential already in use").size(), 1u);
}

TEST_F(LoginTest, ASavedRecordLogsInWithoutAScreenAfterARestart) {
  Start();
  Settle();
  ASSERT_TRUE(LoginAndWait(Type::FACEBOOK));
  // A new run of the game: the SDK holds no account and knows the token only from its provider.
  device->user.reset();
  device->issued.clear();
  // The folder is kept, so the protected record written by the first run is there for the second.
  Start();
  Settle();
  trace.clear();
  EXPECT_TRUE(LoginAndWait(Type::FACEBOOK));
  // The first thing to happen is the cloud sign-in with the saved token.
  EXPECT_EQ(trace[0], "auth.signIn facebook fb-token-000000000001");
  EXPECT_FALSE(Has("fb.login"));
}

TEST_F(LoginTest, AFailedPictureRequestSavesNothing) {
  Start();
  // The social login itself succeeds and the picture request after it fails. The record is saved
  // after both, so nothing is stored and no cloud sign-in is tried.
  sdk::social::FB::Answers() = {{sdk::social::FbAnswer::Kind::PicFail}};
  Settle();
  EXPECT_FALSE(LoginAndWait(Type::FACEBOOK));
  EXPECT_FALSE(ProtectedPrefs::HasKey("FB_LB_INFO"));
  EXPECT_FALSE(Has("auth.signIn"));
}

TEST_F(LoginTest, GoogleAnswersByEngineMessages) {
  using Kind = sdk::android::GoogleAnswer::Kind;
  Start();
  Settle();
  // A cancel and a failure are told apart by state. A failure passes on the plug-in's text, which
  // may be empty, while a cancel has a fixed message.
  const struct {
    sdk::android::GoogleAnswer answer;
    GoogleSignIn::STATE state;
    const char* message;
  } cases[] = {
      {{Kind::Cancel, "", "", ""}, GoogleSignIn::STATE::CANCEL, "User Cancel"},
      {{Kind::Fail, "", "", ""}, GoogleSignIn::STATE::FAILED, ""},
      {{Kind::Fail, "", "", "DEVELOPER_ERROR"}, GoogleSignIn::STATE::FAILED, "DEVELOPER_ERROR"},
      {{}, GoogleSignIn::STATE::SUCCEED, ""},
  };
  for (const auto& c : cases) {
    sdk::android::GoogleSignInPlugin::Current().answers = {c.answer};
    // Rewinds the script; without it the second row would look past the single answer it has just
    // set.
    sdk::android::GoogleSignInPlugin::Current().next = 0;
    std::optional<GoogleSignIn::Result> result;
    GoogleSignIn::Instance()->SignIn([&result](GoogleSignIn::Result r) { result = r; });
    // The answer does not come within SignIn but as a message in a later frame, so a few frames
    // are needed.
    Run(3);
    ASSERT_TRUE(result) << c.message;
    EXPECT_EQ(result->state, c.state) << c.message;
    EXPECT_EQ(result->message, c.message);
  }
  EXPECT_EQ(GoogleSignIn::Instance()->gameObject()->name(), "GoogleSignIn");
  EXPECT_TRUE(Has("message OnSignInUserCancel"));

  // The same cancel through the whole login path: it answers false and leaves no record.
  sdk::android::GoogleSignInPlugin::Current().answers = {{Kind::Cancel, "", "", ""}};
  sdk::android::GoogleSignInPlugin::Current().next = 0;
  EXPECT_FALSE(LoginAndWait(Type::GOOGLE));
  EXPECT_FALSE(ProtectedPrefs::HasKey("GO_LB_INFO"));
}

TEST_F(LoginTest, ARecordInThePlainStoreIsUsedAndThenHeldOnlyInProtectedStorage) {
  Start();
  Settle();
  // Makes the old token known to the authentication device, so that it can be exchanged for the
  // account cu-g-old.
  sdk::cloud::FirebaseAuth::DefaultInstance().Issue({"google", "old-token"}, "g-old", "Old");
  const std::string record =
      R"({"email":"g-old@mail.test","id":"g-old","idToken":"old-token","serverAuthCode":"c","displayName":"Old"})";
  // Puts the record where it is not kept any more, in the plain preferences, as an older
  // installation would have it.
  engine::PlayerPrefs::SetString("GO_LB_INFO", record);
  engine::PlayerPrefs::Save();
  trace.clear();
  EXPECT_TRUE(LoginAndWait(Type::GOOGLE));
  EXPECT_EQ(trace[0], "auth.signIn google old-token");
  EXPECT_EQ(LoginHelper::UserId(), "cu-g-old");
  EXPECT_FALSE(Stored("GO_LB_INFO"));
  // The text is moved over unchanged, so fields that the login does not use are kept too.
  EXPECT_EQ(ProtectedPrefs::Get("GO_LB_INFO"), record);
  // Closes the world first, so the store below reads what is in the file and not what was in
  // memory.
  End();
  engine::PrefsStore reopened(dir / "prefs.db");
  EXPECT_FALSE(reopened.HasKey("GO_LB_INFO")) << "the removal was saved";
  // The protected file is searched as raw bytes: the token must not be readable in it.
  EXPECT_EQ(fixtures::ReadFile(dir / "prefs.db.protected").find("old-token"), std::string::npos);
}

}  // namespace
}  // namespace logintest
