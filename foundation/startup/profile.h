#pragma once
// What the framework knows about the player and the installation: device and install ids, the
// user level (a bit field of tester switches), install time and versions, the data prefix of
// the installed build, session clocks and counters, attribution fields and recent frame rates.
// State lives per world; the class set-up runs on the first use in a world.
#include <deque>
#include <string>

#include "engine/task/task.h"
#include "foundation/core/event.h"
#include "foundation/util/date_time.h"

namespace Ombrix {

class Profile {
 public:
  // Step 5 of platform start-up: loads the user level, records the running version, starts the
  // session clocks; completes at once.
  static engine::Task<> Init(engine::Progress progress);

  static void SetUserLv(int lv);
  static int UserLv();
  static bool IsSuperUser() { return Bit(30); }
  static bool IsLogLocal() { return Bit(29); }
  static bool IsLogRemote() { return Bit(28); }
  static bool IsEnableCheat() { return Bit(27); }
  static bool IsAdTest() { return Bit(26); }
  static bool IsDummyAD() { return Bit(24); }
  static bool IsEchoInput() { return Bit(23); }
  static bool IsBigMouth() { return Bit(22); }
  static bool IsIapWhale() { return Bit(14); }
  static float AdFrequency() { return static_cast<float>((UserLv() >> 8) & 15) * 0.25f; }
  static foundation::Event<>& OnCompleteSetUserLv();

  static bool IsEduUser();
  static foundation::Event<>& OnSetEduUserCode();

  static std::string VID();
  static std::string UUID();
  static std::string InstallVersion();
  static void SetInstallVersion(const std::string& version);
  static std::string CurrentVersion();
  static std::string OldVersion();
  static bool IsVersionChanged();
  static std::string Prefix();
  static void SetPrefix(const std::string& prefix);
  static foundation::Event<>& OnSetPrefix();
  static std::string InstallPrefix();
  // Local time of the install instant; stored as its UTC reading.
  static foundation::DateTime InstallTime();
  static void SetInstallTime(foundation::DateTime value);
  static std::string InstallTimeStr();
  static std::string LastStageName();
  static void SetLastStageName(const std::string& name);

  static float ElapseTime();
  static void UpdateSessionStartTime();
  static void UpdateExtraDailySessionTime();
  static float DailySessionTime();
  static int DailySessionCount();
  static void SetDailySessionCount(int count);
  static float AccumSessionTime();
  static void SetAccumSessionTime(float seconds);
  static int AccumSessionCount();
  static void SetAccumSessionCount(int count);

  static std::string Campaign();
  static void SetCampaign(const std::string& v);
  static std::string AFSiteID();
  static void SetAFSiteID(const std::string& v);
  static std::string MediaSource();
  static void SetMediaSource(const std::string& v);
  static std::string AFKeywords();
  static void SetAFKeywords(const std::string& v);

  static float UsedMemory();
  static float FPS();
  static void UpdateFPSHistory(float fps);
  static const std::deque<float>& fpsHistory();

  // "SU(False) LL(False) ... FQ(1)".
  static std::string ToString();

 private:
  static bool Bit(int n) { return (UserLv() >> n) & 1; }
  static void CheckCurrentVersion();
};

}  // namespace Ombrix

namespace ZarnPlatform::Core {

class PublisherTransfer {
 public:
  static constexpr const char* BEFORE_PUBLISHER_KEY = "publishertransfer_before_publisher_key";
  enum class PublisherTransferState : int {
    NotInitialized = 0,
    NotInitializedVarnoq = 1,
    PublisherMatched = 2,
    PublisherNotMatched = 3,
  };

  // Load hook before the first scene: records the publisher and withdraws the consent when the
  // publisher has changed.
  static void Init();
  static PublisherTransferState GetTransferState(std::string& currentPublisher);
  static void DeleteConsent();
};

const char* ToString(PublisherTransfer::PublisherTransferState state);

}  // namespace ZarnPlatform::Core
