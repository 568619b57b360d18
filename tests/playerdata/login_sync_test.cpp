// The login facade's account deletion answers, the cloud-removal check and its clean-up, and
// when data sync counts as connected.
#include <gtest/gtest.h>

#include "app/tools/settings_backends.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "playerdata/login/google_login_bridge.h"
#include "playerdata/login/login_helper.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_controller.h"
#include "playerdata/sync/data_sync_helper.h"

namespace {

using tools::ScriptedAnswer;
using Type = LoginBridge::TYPE;

// The scripted back end with an anonymous account, for the case where a deletion needs no login
// type.
class AnonymousLogin : public tools::ScriptedLogin {
 public:
  bool IsAnonymous() const override { return true; }
};

class LoginSyncTest : public ::testing::Test {
 protected:
  engine::World world;
  template <class T>
  static T Await(engine::Task<T> task) {
    // No frame is run here: a task that is still open on arrival is a failure, not something to
    // wait for.
    EXPECT_TRUE(task.IsDone()) << "the scripted back ends answer at once";
    return task.Result();
  }
};

TEST_F(LoginSyncTest, DeleteUserAnswersByTheSignInState) {
  LoginHelper::AddLoginBridge(std::make_shared<GoogleLoginBridge>());
  // The first row holds a type but no sign-in and still gets "Not Logined", so the sign-in is
  // judged before the type. An anonymous account passes with no type. The last column shows that
  // the two refusals never reach the back end, while a failed deletion did.
  const struct {
    bool anonymous, signedIn;
    Type type;
    ScriptedAnswer answer;
    bool ok;
    const char* reason;
    int deletes;
  } cases[] = {
      {false, false, Type::GOOGLE, ScriptedAnswer::Ok, false, "Not Logined", 0},
      {false, true, Type::NONE, ScriptedAnswer::Ok, false, "None LoginType", 0},
      {true, true, Type::NONE, ScriptedAnswer::Ok, true, "", 1},
      {false, true, Type::GOOGLE, ScriptedAnswer::Ok, true, "", 1},
      {false, true, Type::GOOGLE, ScriptedAnswer::Fail, false, "delete user failed", 1},
  };
  for (const auto& c : cases) {
    // A new back end for each row, so that deletes counts from zero.
    auto login = c.anonymous ? std::make_shared<AnonymousLogin>() : std::make_shared<tools::ScriptedLogin>();
    login->signedIn = c.signedIn;
    login->deleteAnswer = c.answer;
    LoginHelper::SetInstance(login);
    // No login has run, so the held type is set by hand to match the row.
    LoginHelper::SetLoggedInType(c.type);
    const auto r = Await(LoginHelper::DeleteUser());
    EXPECT_EQ(r.isOk, c.ok) << c.reason;
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(login->deletes, c.deletes) << c.reason;
  }
}

TEST_F(LoginSyncTest, CloudRemovalNeedsBridgeUserAndSyncIdAndForgetsTheIdsOnSuccess) {
  auto login = std::make_shared<tools::ScriptedLogin>();
  auto sync = std::make_shared<tools::ScriptedSync>();
  LoginHelper::SetInstance(login);
  // FACEBOOK is the one type with a bridge here, which is what makes the GOOGLE row below
  // impossible.
  LoginHelper::AddLoginBridge(login->Bridge(Type::FACEBOOK));
  DataSyncHelper::SetInstance(sync);
  // The first row meets all three conditions, and each later row breaks just one of them.
  const struct {
    bool signedIn;
    Type type;
    const char* syncId;
    bool possible;
  } cases[] = {
      {true, Type::FACEBOOK, "s1", true},
      {false, Type::FACEBOOK, "s1", false},  // no user id
      {true, Type::GOOGLE, "s1", false},     // no bridge for the held type
      {true, Type::FACEBOOK, "", false},
  };
  for (const auto& c : cases) {
    login->signedIn = c.signedIn;
    LoginHelper::SetLoggedInType(c.type);
    DataSyncHelper::ChangeLocalSyncId(c.syncId);
    EXPECT_EQ(DataSyncHelper::IsPossibleToRemoveUserData(), c.possible) << c.syncId << static_cast<int>(c.type);
  }
  // With no type held the removal is refused up front; the zero count shows that the sync back end
  // was not asked.
  LoginHelper::SetLoggedInType(Type::NONE);
  EXPECT_EQ(Await(DataSyncHelper::RemoveUserData()).reason, "Not PossibleToRemoveUserData");
  EXPECT_EQ(sync->removes, 0);

  LoginHelper::SetLoggedInType(Type::FACEBOOK);
  DataSyncHelper::ChangeLocalSyncId("s1");
  // A second id, kept outside the helper, is set so that the clean-up of both can be seen.
  DataSyncController::syncIdExternal() = "x1";
  sync->removeAnswer = ScriptedAnswer::Fail;
  // The same state is used for a failed and then a successful removal, so a player can try again
  // after a failure.
  EXPECT_FALSE(Await(DataSyncHelper::RemoveUserData()).isOk);
  EXPECT_EQ(DataSyncHelper::SyncId(), "s1") << "a failure keeps the ids";
  sync->removeAnswer = ScriptedAnswer::Ok;
  EXPECT_TRUE(Await(DataSyncHelper::RemoveUserData()).isOk);
  // Success empties both ids, the helper's own and the external one.
  EXPECT_EQ(DataSyncHelper::SyncId(), "");
  EXPECT_EQ(DataSyncController::syncIdExternal(), "");
}

TEST_F(LoginSyncTest, SyncConnectsOnlyOnlineWithALoginAndLogoutEndsIt) {
  auto login = std::make_shared<tools::ScriptedLogin>();
  LoginHelper::SetInstance(login);
  EXPECT_FALSE(DataSyncController::IsDataSyncConnect());
  login->signedIn = true;
  // The sign-in and the held type are set together, as a finished login would leave them.
  LoginHelper::SetLoggedInType(Type::APPLE);
  EXPECT_TRUE(LoginManager::IsLoggedIn());
  EXPECT_TRUE(DataSyncController::IsDataSyncConnect());
  // The login stays as it is; losing the network is enough to end the connection, and getting it
  // back restores it without a new login.
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  EXPECT_FALSE(DataSyncController::IsDataSyncConnect());
  // Mobile data counts as online just as a local network does.
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
  EXPECT_TRUE(DataSyncController::IsDataSyncConnect());
  // Logout comes while the device is online, so the last check can turn false through the login
  // alone. It also signs the back end out.
  LoginManager::Logout();
  EXPECT_FALSE(LoginManager::IsLoggedIn());
  EXPECT_FALSE(login->signedIn);
  EXPECT_FALSE(DataSyncController::IsDataSyncConnect());
}

}  // namespace
