#pragma once
// The game-side sync controller as the play scene uses it: push the local data when cloud sync
// is connected. On the desktop no login bridge signs in, so sync connects only when a login is
// set by hand (tools, tests).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/task/task.h"

class DataSyncController {
 public:
  static std::string& syncIdExternal() { return Shared().syncIdExternal; }
  static std::string& syncOption() { return Shared().syncOption; }

  enum class CONNECT_RESULT : int32_t {
    NETWORK_FAIL = 0,
    TRY_SUCCESS = 1,
    TRY_FAIL = 2,
    APPLE_CONNECT = 3,
    FACEBOOK_CONNECT = 4,
    OS_ISSUE = 5,
    NOTICE_CONNECT_FACEBOOK = 6,
    NOTICE_CONNECT_APPLE = 7,
    TRY_CONNECT_CHECKING = 8,
  };

  // Internet reachable and a login held.
  static bool IsDataSyncConnect();
  // Connects an account of that kind from the account pop-up.
  static engine::Task<> LoginFacebook() { return ConnectProcess(true); }
  static engine::Task<> LoginApple() { return ConnectProcess(false); }
  // Without internet the network notice; when already connected nothing; else under the "wait"
  // curtain a fresh login (an old one logged out first) and, once signed in, the three pulls. A
  // failed login shows its notice with a retry.
  static engine::Task<> ConnectProcess(bool isFb);
  // The login of that kind under the "try login.." curtain, or the not-ready result pop-up
  // (then false) while the login facade has not finished its start-up.
  static void DoLogin(bool isFb, std::function<void(bool)> result);
  // "server" adopts the staged server copies (wallet, daily keys, game data) and reports the
  // outcome; otherwise the device's data is uploaded: the wallet alone when syncOption is
  // "wallet" (then emptied), else all three saves in this frame, the screen locked with
  // "retrieve data.." until the game-data save answers unless isByPlay. Nothing while sync is not
  // connected.
  static void SelectData(const std::string& fromData, const std::string& syncId, bool isByPlay);
  // Each builds its document and hands it to the client; the answer is reported as the flow
  // says (a play's upload reports nothing).
  static void UploadWallet(bool resultpopup);
  static void UploadDailyPuzzle();
  static void UploadGameData(bool lastAction, bool isPlay);
  // The reactions to a step of the connect flow: the notice or result pop-ups, or the logout
  // after a cancel.
  static void OnConnectNextStep(CONNECT_RESULT result);
  static void OnCloseWithCase(bool success);
  static bool& onCancelSync() { return Shared().onCancelSync; }
  // The three pulls of a connect ("check") in turn: found documents are staged under "Wallet",
  // "DailyPuzzle" and "DataRoot", missing ones uploaded from the device (and the sync id
  // registered); after the game-data pull the player chooses when the server had data.
  static engine::Task<> CoSyncProgress(std::string type);
  static void CheckConflict(const std::string& type);
  static bool& successSyncProcess() { return Shared().successSyncProcess; }
  static bool& checkResolve() { return Shared().checkResolve; }
  static bool& isRetrieveLock() { return Shared().isRetrieveLock; }
  // Raised when a sync changed the cleared-level count.
  static std::function<void()>& starChangedCallback() { return Shared().starChangedCallback; }
  // The daily puzzle's sync text: eight values joined by "#".
  static std::string GetStringDailyPuzzle();

  // The three cloud documents of the device's data.
  static std::string WalletToString();
  static std::string DailyPuzzleToString();
  static std::string DataRootToString();
  // Applies a daily-puzzle document's eight parts (fewer: an error line and nothing changes);
  // the month's keys are the current month's, as the writer reads them.
  static void DailyPuzzleRecoveryFromString(const std::string& datar);
  // Applies the staged "DailyPuzzle"; false when none is staged.
  static bool SyncDailyPuzzle(const std::string& syncId);
  // The game-data restore from the staged "DataRoot": received reward days, the reward start,
  // pack records, cleared level records; then the star recount and "DataRoot" emptied, and with
  // fromConflict the sync id adopted. False on an empty or unreadable document or one with more
  // packs or levels than the level data (what was applied before stays).
  static bool CoSyncDataRoot(const std::string& syncId);
  // Recounts the cleared levels and raises starChangedCallback.
  static void SyncStar();
  static bool& fromConflict() { return Shared().fromConflict; }

 private:
  struct Statics {
    std::string syncIdExternal;
    std::string syncOption;
    std::function<void()> starChangedCallback;
    bool fromConflict = false;
    bool onCancelSync = false;
    bool isRetrieveLock = false;
    bool successSyncProcess = false;
    bool checkResolve = false;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};
