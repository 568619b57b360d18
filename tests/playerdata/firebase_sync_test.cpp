// Single values in the cloud database without the gateway: the wait for the cloud start-up
// check, the stored id, the database root, reads that fail, and the dotted keys.
#include "playerdata/sync/firebase_sync.h"

#include <gtest/gtest.h>

#include "engine/prefs/prefs_store.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/startup/platform.h"
#include "playerdata/login/login_manager.h"
#include "sdk/cloud/cloud_database.h"
#include "sdk/cloud/cloud_sdk.h"
#include "tests/foundation/device_fixture.h"

namespace {

using Read = sdk::cloud::CloudDatabase::Read;
using Answers = std::vector<bool>;

// Both calls of a test report through Record, so answers holds their results in order of arrival,
// not of request.
class FirebaseSyncTest : public testutil::DeviceTest {
 protected:
  sdk::cloud::CloudDatabase& db = sdk::cloud::CloudDatabase::Current();
  Answers answers;

  // The cloud start-up as the game runs it, to its end.
  void StartCloud(bool available) {
    // The result is chosen before the start-up runs, because the check reads its outcome from
    // here.
    sdk::cloud::CloudSdk::Current().check = available ? sdk::cloud::CloudSdk::Check::Available
                                                      : sdk::cloud::CloudSdk::Check::Unavailable;
    ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
    Ombrix::Platform::InitBAAS().Invoke();
    Frames(8);
    // A failed assertion here leaves StartCloud alone. The test is marked as failed but goes on
    // with its next line.
    ASSERT_TRUE(ZarnPlatform::FirebaseInitializer::FinishedCheckFirebase());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(1.0f / 60);
  }
  std::function<void(bool)> Record() {
    return [this](bool ok) { answers.push_back(ok); };
  }
  // Signing in is no more than a stored id here; no login runs.
  void SignedInAs(const std::string& id) { engine::PlayerPrefs::SetString(LoginManager::SyncIdKey, id); }
};

TEST_F(FirebaseSyncTest, BothWaitForTheCheckAndAfterAFailedOneAnswerTrueWithoutTouchingTheDatabase) {
  SignedInAs("u1");
  // Both requests are made before StartCloud, so they have to be held until the check ends and
  // then be answered.
  FirebaseSync::Instance().Load("a.b", Record());
  FirebaseSync::Instance().Save("a.b", "v", Record());
  Frames(2);
  EXPECT_TRUE(answers.empty()) << "nothing before the check has ended";
  StartCloud(false);
  Frames(2);
  EXPECT_EQ(answers, (Answers{true, true}));
  EXPECT_TRUE(db.reads.empty());
  EXPECT_TRUE(db.writes.empty());
  EXPECT_TRUE(db.persistenceSwitches.empty());
  // Two lines, one for the load and one for the save.
  EXPECT_EQ(Lines("Platform.CheckAndFixedFirebase == false").size(), 2u);
}

TEST_F(FirebaseSyncTest, WithoutAnIdALoadAnswersTrueUnreadAndASaveNeverAnswers) {
  StartCloud(true);
  FirebaseSync::Instance().Load("k", Record());
  FirebaseSync::Instance().Save("k", "v", Record());
  Frames(3);
  // Two requests, one answer: it is the load's, since a save without an id logs its refusal and
  // drops the callback.
  EXPECT_EQ(answers, Answers{true});
  EXPECT_TRUE(db.reads.empty());
  EXPECT_TRUE(db.writes.empty());
  EXPECT_TRUE(Logged("Invalid Id"));
  EXPECT_TRUE(Logged("SaveDataRoot:: Invalid Id"));
}

TEST_F(FirebaseSyncTest, ALoadStoresTheFoundTextAndAnswersFalseForNothingAFailureOrACancel) {
  StartCloud(true);
  SignedInAs("u1");
  // The path is data, the stored id, then the key with its dots replaced: best.score for u1
  // becomes data/u1/best:::score.
  db.values["data/u1/best:::score"] = "42";
  const struct {
    std::optional<Read> read;  // none: the stored value
    const char* key;
    bool answer;
    const char* stored;  // the preference afterwards, "" when absent
  } cases[] = {
      {std::nullopt, "best.score", true, "42"},
      {std::nullopt, "missing.key", false, ""},
      {Read::Fail, "best.score", false, ""},
      {Read::Cancel, "best.score", false, ""},
  };
  for (const auto& c : cases) {
    // Clears what an earlier row stored; otherwise the 42 of the first row would still be there
    // when the failed reads are checked.
    engine::PlayerPrefs::DeleteKey(c.key);
    answers.clear();
    if (c.read) db.readScript.push_back(*c.read);
    FirebaseSync::Instance().Load(c.key, Record());
    Frames(2);
    EXPECT_EQ(answers, Answers{c.answer}) << c.key;
    EXPECT_EQ(engine::PlayerPrefs::GetString(c.key, ""), c.stored) << c.key;
  }
  // The last row is the cancelled read, so a read that gives nothing has still gone to the
  // database under the full path.
  EXPECT_EQ(db.reads.back(), "data/u1/best:::score");
  EXPECT_EQ(db.persistenceSwitches, std::vector<bool>{true}) << "turned on once, at the first real use";
}

TEST_F(FirebaseSyncTest, ASaveAnswersAtOnceAndWritesUnderTheIdUnlessThereIsNoRoot) {
  StartCloud(true);
  SignedInAs("u1");
  FirebaseSync::Instance().Save("a.b.c", "text", Record());
  // Checked before a frame runs: true means that the save was accepted, not that the write has
  // ended.
  EXPECT_EQ(answers, Answers{true});
  Frames(1);
  EXPECT_EQ(db.values["data/u1/a:::b:::c"], "text");

  db.hasRoot = false;
  FirebaseSync::Instance().Save("x", "y", Record());
  FirebaseSync::Instance().Load("x", Record());
  Frames(2);
  // The first true is left from the save above. Without a root the save then answers false and the
  // load true.
  EXPECT_EQ(answers, (Answers{true, false, true})) << "no root: the write is refused, the read skipped";
  EXPECT_EQ(db.writes.size(), 1u);
}

TEST(FirebaseSyncKeys, DotsBecomeTripleColonsAndBack) {
  const struct {
    // Each dot is replaced by itself, so two dots give six colons, and an empty key stays empty
    // both ways.
    const char* key;
    const char* stored;
  } cases[] = {{"plain", "plain"}, {"a.b", "a:::b"}, {"..", "::::::"}, {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(FirebaseSync::ReplaceDot(c.key), c.stored);
    EXPECT_EQ(FirebaseSync::ReverseDot(c.stored), c.key);
  }
}

}  // namespace
