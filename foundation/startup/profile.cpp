/*
 * Answers questions about the player and installation from two layers: a ProfileState held per
 * world and the PlayerPrefs store behind it. Most accessors go through S(), whose first call
 * captures the previously stored version; Init then applies the user level, compares versions and
 * starts the session clocks. Ids, install version and install time are loaded or created on first
 * request and then kept in memory, while the counters and attribution fields go straight to the
 * store. PublisherTransfer compares the configured publisher with the recorded one and withdraws
 * consent through Platform when they differ.
 */
#include "foundation/startup/profile.h"

#include <cctype>
#include <numeric>
#include <optional>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/url.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/util/format.h"
#include "foundation/util/hash_util.h"

namespace Ombrix {

namespace {

using engine::PlayerPrefs;
using foundation::DateTime;
using Log = Diagnostics::Debugger;

// Bit 10 alone, so every tester switch in the header reads false, while AdFrequency takes bits 8
// to 11: (1024 >> 8) & 15 = 4, times 0.25 gives 1.
constexpr int kDefaultUserLv = 1024;
constexpr size_t kFpsHistory = 120;

struct ProfileState {
  bool setUp = false;
  foundation::Event<> onCompleteSetUserLv;
  foundation::Event<> onSetPrefix;
  foundation::Event<> onSetEduUserCode;
  int userLv = kDefaultUserLv;
  float sessionStartTime = 0;
  float extraDailySessionTime = 0;
  std::string eduUserCode;
  // None means not looked up yet in this world, which differs from an empty string: an empty vid
  // is a finished look-up.
  std::optional<std::string> uuid, vid, installVersion;
  DateTime installTime = DateTime::MinValue();  // the minimum means unset
  std::string prefix;
  std::string oldVersion;
  std::deque<float> fpsHistory;
};

// Gives the state without the set-up. The install version functions use it because S() calls them
// while it is still filling oldVersion.
ProfileState& Raw() { return engine::World::Current().Service<ProfileState>(); }

// The class set-up: the previous start's version, "InstallVersion" recorded on a first start.
ProfileState& S() {
  auto& s = Raw();
  if (!s.setUp) {
    s.setUp = true;
    // The fallback argument is evaluated before GetString runs, so InstallVersion is recorded here
    // even when "CurrentVersion" is already stored. On a first start both versions equal the
    // running one, and no version change is reported.
    s.oldVersion = PlayerPrefs::GetString("CurrentVersion", Profile::InstallVersion());
  }
  return s;
}

float Now() { return engine::World::Current().clock().time(); }

// Day texts of the session counters are written with the device's current culture on both
// sides (the writer and the comparison), as every day text of this class.
std::string TodayUtc() { return DateTime::UtcNow().ToString(foundation::kDateFormat); }

void SetStringAndSave(const char* key, const std::string& v) {
  PlayerPrefs::SetString(key, v);
  PlayerPrefs::Save();
}

}  // namespace

// The stored level goes back through SetUserLv, so a stored value of zero or less is replaced too
// and the log switch is applied. Both clocks start at the same instant; ElapseTime and the daily
// total count from here.
engine::Task<> Profile::Init(engine::Progress progress) {
  SetUserLv(PlayerPrefs::GetInt("Profile.userLv", S().userLv));
  CheckCurrentVersion();
  auto& s = S();
  s.sessionStartTime = Now();
  s.extraDailySessionTime = Now();
  if (progress) progress(1);
  co_return;
}

// S() must have read the old version before "CurrentVersion" is overwritten, otherwise an update
// would go unnoticed. oldVersion itself stays as it was, so IsVersionChanged keeps its answer for
// the rest of this world.
void Profile::CheckCurrentVersion() {
  const std::string old = S().oldVersion, current = CurrentVersion();
  if (old != current) {
    Log::Verbose("Profile.OnAppVersionChanged " + old + " => " + current);
    Platform::BroadcastMessage("OnAppVersionChanged", std::vector<std::string>{old, current});
  }
  PlayerPrefs::SetString("CurrentVersion", current);
}

// Zero and negative levels, including those with bit 31 set, fall back to the default. Listeners
// run last and see the new level in both memory and the store.
void Profile::SetUserLv(int lv) {
  if (lv <= 0) {
    Log::Error("Profile.SetUserLv out of range set to default : " + std::to_string(lv));
    lv = kDefaultUserLv;
  }
  auto& s = S();
  s.userLv = lv;
  PlayerPrefs::SetInt("Profile.userLv", lv);
  // IsLogLocal reads the level just assigned, so this has to follow the assignment; the log line
  // after it already runs under the new setting.
  Log::SetEnableLocalLog(IsLogLocal());
  Log::Verbose("Profile.SetUserLv: " + std::to_string(lv) + "  " + ToString());
  if (!s.onCompleteSetUserLv.Empty()) s.onCompleteSetUserLv.Invoke();
}

int Profile::UserLv() { return S().userLv; }
foundation::Event<>& Profile::OnCompleteSetUserLv() { return S().onCompleteSetUserLv; }
bool Profile::IsEduUser() { return !S().eduUserCode.empty(); }
foundation::Event<>& Profile::OnSetEduUserCode() { return S().onSetEduUserCode; }

// An empty answer is cached as well, so the native call and the warning happen once per world.
std::string Profile::VID() {
  auto& s = S();
  if (!s.vid) {
    std::string vid = NativeInterface::VendorIdentifier();
    if (vid.empty()) Log::Warning("Profile.VID not found");
    s.vid = vid;
  }
  return *s.vid;
}

// Looks in memory, then in the store, and creates an id when neither has one. The new id is saved
// at once because losing it would give the next start a different identity.
std::string Profile::UUID() {
  auto& s = S();
  if (s.uuid) return *s.uuid;
  if (PlayerPrefs::HasKey("UUID")) {
    s.uuid = PlayerPrefs::GetString("UUID");
  } else {
    s.uuid = foundation::NewGuid() + "_GUID";
    SetStringAndSave("UUID", *s.uuid);
  }
  return *s.uuid;
}

// The first version ever seen becomes the install version; later updates find the stored key and
// leave it alone.
std::string Profile::InstallVersion() {
  auto& s = Raw();  // read by the class set-up itself
  if (s.installVersion) return *s.installVersion;
  if (PlayerPrefs::HasKey("InstallVersion")) {
    s.installVersion = PlayerPrefs::GetString("InstallVersion");
    return *s.installVersion;
  }
  SetInstallVersion(CurrentVersion());
  return *s.installVersion;
}

void Profile::SetInstallVersion(const std::string& version) {
  Raw().installVersion = version;
  SetStringAndSave("InstallVersion", version);
}

std::string Profile::CurrentVersion() { return engine::Application::version(); }
std::string Profile::OldVersion() { return S().oldVersion; }
bool Profile::IsVersionChanged() { return S().oldVersion != CurrentVersion(); }
std::string Profile::Prefix() { return S().prefix; }

void Profile::SetPrefix(const std::string& prefix) {
  auto& s = S();
  s.prefix = prefix;
  if (!s.onSetPrefix.Empty()) s.onSetPrefix.Invoke();
}

foundation::Event<>& Profile::OnSetPrefix() { return S().onSetPrefix; }

// While the installed version is still running, each call records the current prefix. After an
// update the recorded one is returned instead: installed as 1.0 with prefix "a", version 1.1 with
// prefix "b" still yields "a". Without a record the current prefix is the fallback.
std::string Profile::InstallPrefix() {
  const std::string prefix = S().prefix;
  if (CurrentVersion() == InstallVersion()) {
    SetStringAndSave("InstallPrefix", prefix);
    return prefix;
  }
  return PlayerPrefs::GetString("InstallPrefix", prefix);
}

// The stored text is URL-escaped UTC, such as "2024-05-01 09:30:00 GMT" once unescaped, and is
// converted to local time for the cache. A missing or unparsable text is replaced in the store by
// the present time, so later calls and starts agree on one instant.
DateTime Profile::InstallTime() {
  auto& s = S();
  if (s.installTime == DateTime::MinValue()) {
    const std::string stored = PlayerPrefs::GetString("InstallTime");
    bool ok = false;
    if (!stored.empty()) {
      const std::string text = engine::UnEscapeURL(stored);
      if (auto utc = foundation::ParseExactInvariant(text, "yyyy-MM-dd HH:mm:ss 'GMT'", foundation::DateTimeKind::Utc)) {
        s.installTime = utc->ToLocalTime();
        ok = true;
      } else {
        Log::Error("Profile.InstallTime parse Error : " + text);
      }
    }
    if (!ok) SetInstallTime(DateTime::Now());
  }
  return s.installTime;
}

void Profile::SetInstallTime(DateTime value) {
  // Assigned first because InstallTimeStr formats the value held in the state, not an argument.
  S().installTime = value;
  Log::Verbose("Profile.InstallTime is set to " + value.ToString());
  SetStringAndSave("InstallTime", InstallTimeStr());
}

// Written with the invariant culture: the reader parses it as invariant, and a current-culture
// writer would give a year it cannot read under the Thai culture.
std::string Profile::InstallTimeStr() {
  const DateTime utc = S().installTime.ToUniversalTime();
  return engine::EscapeURL(foundation::FormatInvariant(utc, foundation::kDateTimeFormat) + " GMT");
}

std::string Profile::LastStageName() { return PlayerPrefs::GetString("PROFILE.LastStage", "initial"); }
void Profile::SetLastStageName(const std::string& name) { SetStringAndSave("PROFILE.LastStage", name); }

float Profile::ElapseTime() { return Now() - S().sessionStartTime; }
void Profile::UpdateSessionStartTime() { S().sessionStartTime = Now(); }
void Profile::UpdateExtraDailySessionTime() { S().extraDailySessionTime = Now(); }

// Reading also stores: the time since the last call is added and the mark moves forward. With 100
// stored, the mark at 40 and the clock at 55, the result is 115; a call at 60 then adds 5.
float Profile::DailySessionTime() {
  auto& s = S();
  const std::string today = TodayUtc();
  float total;
  if (PlayerPrefs::HasKey("DailySessionDate") && PlayerPrefs::GetString("DailySessionDate") == today) {
    total = PlayerPrefs::HasKey("DailySessionTime")
                ? PlayerPrefs::GetFloat("DailySessionTime") + (Now() - s.extraDailySessionTime)
                : ElapseTime();
  } else {
    // On a new UTC day the old total is dropped and counting restarts from the elapsed time of the
    // running session.
    PlayerPrefs::SetString("DailySessionDate", today);
    total = ElapseTime();
  }
  PlayerPrefs::SetFloat("DailySessionTime", total);
  PlayerPrefs::Save();
  // Without moving the mark, the next call would add the same interval again.
  s.extraDailySessionTime = Now();
  return total;
}

// The first read on a new UTC day resets the stored count to zero. SetDailySessionCount does not
// write the date, so read the count before setting it, or the next read on that day discards the
// new value.
int Profile::DailySessionCount() {
  const std::string today = TodayUtc();
  if (PlayerPrefs::GetString("DailySessionCountDate") == today) return PlayerPrefs::GetInt("DailySessionCount", 0);
  PlayerPrefs::SetString("DailySessionCountDate", today);
  PlayerPrefs::SetInt("DailySessionCount", 0);
  PlayerPrefs::Save();
  return 0;
}

void Profile::SetDailySessionCount(int count) {
  PlayerPrefs::SetInt("DailySessionCount", count);
  PlayerPrefs::Save();
}

// Adds the running session to the stored total without writing it. After storing this result, move
// the session start as well: 500 stored plus 20 elapsed gives 520, and storing 520 with the start
// unmoved would count those 20 seconds twice.
float Profile::AccumSessionTime() {
  if (!PlayerPrefs::HasKey("AccumSessionTime")) return ElapseTime();
  return PlayerPrefs::GetFloat("AccumSessionTime") + ElapseTime();
}

void Profile::SetAccumSessionTime(float seconds) {
  PlayerPrefs::SetFloat("AccumSessionTime", seconds);
  PlayerPrefs::Save();
}

int Profile::AccumSessionCount() { return PlayerPrefs::GetInt("AccumSessionCount", 0); }
void Profile::SetAccumSessionCount(int count) {
  PlayerPrefs::SetInt("AccumSessionCount", count);
  PlayerPrefs::Save();
}

std::string Profile::Campaign() { return PlayerPrefs::GetString("Campaign"); }
void Profile::SetCampaign(const std::string& v) { SetStringAndSave("Campaign", v); }
std::string Profile::AFSiteID() { return PlayerPrefs::GetString("AFSiteID"); }
void Profile::SetAFSiteID(const std::string& v) { SetStringAndSave("AFSiteID", v); }
std::string Profile::MediaSource() { return PlayerPrefs::GetString("MediaSource"); }
void Profile::SetMediaSource(const std::string& v) { SetStringAndSave("MediaSource", v); }
std::string Profile::AFKeywords() { return PlayerPrefs::GetString("AFKeywords"); }
void Profile::SetAFKeywords(const std::string& v) { SetStringAndSave("AFKeywords", v); }

float Profile::UsedMemory() { return NativeInterface::GetUsedMemoryByMegabytes(); }

float Profile::FPS() {
  const auto& h = S().fpsHistory;
  // No samples yet; this also avoids dividing by zero.
  if (h.empty()) return 0;
  return std::accumulate(h.begin(), h.end(), 0.0f) / static_cast<float>(h.size());
}

// One sample in and at most one out per call keeps the window at 120 samples, so FPS is a moving
// average over them.
void Profile::UpdateFPSHistory(float fps) {
  auto& h = S().fpsHistory;
  h.push_back(fps);
  if (h.size() > kFpsHistory) h.pop_front();
}

// Refers to the live history, which changes with the next UpdateFPSHistory.
const std::deque<float>& Profile::fpsHistory() { return S().fpsHistory; }

std::string Profile::ToString() {
  auto b = [](bool v) { return v ? "True" : "False"; };
  return std::string("SU(") + b(IsSuperUser()) + ") LL(" + b(IsLogLocal()) + ") LR(" + b(IsLogRemote()) + ") EC(" +
         b(IsEnableCheat()) + ") AT(" + b(IsAdTest()) + ") DA(" + b(IsDummyAD()) + ") EI(" + b(IsEchoInput()) +
         ") IW(" + b(IsIapWhale()) + ") FQ(" + foundation::ToInvariantString(AdFrequency()) + ")";
}

}  // namespace Ombrix

namespace ZarnPlatform::Core {

const char* ToString(PublisherTransfer::PublisherTransferState state) {
  switch (state) {
    case PublisherTransfer::PublisherTransferState::NotInitialized: return "NotInitialized";
    case PublisherTransfer::PublisherTransferState::NotInitializedVarnoq: return "NotInitializedVarnoq";
    case PublisherTransfer::PublisherTransferState::PublisherMatched: return "PublisherMatched";
    case PublisherTransfer::PublisherTransferState::PublisherNotMatched: return "PublisherNotMatched";
  }
  // Reached by a number cast to the enumeration that matches no member.
  return "NotInitialized";
}

// Hands back the configured publisher in its original spelling. Lower case serves the "varnoq"
// test alone; the comparison with the recorded name is case-sensitive, so "Abc" against "abc"
// counts as a change.
PublisherTransfer::PublisherTransferState PublisherTransfer::GetTransferState(std::string& currentPublisher) {
  currentPublisher = PlatformContext::ConfigurationTable().pubid.value_or("");
  std::string lower = currentPublisher;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool isVarnoq = lower == "varnoq";
  const std::string before = engine::PlayerPrefs::GetString(BEFORE_PUBLISHER_KEY);
  // An empty record and one of white space alone both count as no earlier publisher.
  const bool blank = before.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
  if (blank) return isVarnoq ? PublisherTransferState::NotInitializedVarnoq : PublisherTransferState::NotInitialized;
  return before == currentPublisher ? PublisherTransferState::PublisherMatched
                                    : PublisherTransferState::PublisherNotMatched;
}

// Without an earlier record the publisher is merely noted, except for "varnoq", where consent is
// withdrawn as it is after a change. Once recorded, the same publisher matches on the next start
// and consent is left alone.
void PublisherTransfer::Init() {
  std::string current;
  const auto state = GetTransferState(current);
  Ombrix::Diagnostics::Debugger::Verbose(foundation::Format("PublisherTransfer. state:{0}", ToString(state)));
  switch (state) {
    case PublisherTransferState::NotInitialized:
      engine::PlayerPrefs::SetString(BEFORE_PUBLISHER_KEY, current);
      engine::PlayerPrefs::Save();
      break;
    case PublisherTransferState::NotInitializedVarnoq:
    case PublisherTransferState::PublisherNotMatched:
      engine::PlayerPrefs::SetString(BEFORE_PUBLISHER_KEY, current);
      DeleteConsent();
      // Follows DeleteConsent so that the new publisher and the removed keys are saved together.
      engine::PlayerPrefs::Save();
      break;
    case PublisherTransferState::PublisherMatched: break;
  }
}

// Removes the two stored agreement keys and also sets both consents to false through Platform. It
// does not call Save itself; Init does that afterwards.
void PublisherTransfer::DeleteConsent() {
  Ombrix::Diagnostics::Debugger::Info("PublisherTransfer.DeleteConsent");
  engine::PlayerPrefs::DeleteKey("GDPR_Agreed");
  engine::PlayerPrefs::DeleteKey("OMB_TermsAgree");
  Ombrix::Platform::SetConsentAgree(Ombrix::Platform::CONSENT::TOS_Agreed, false);
  Ombrix::Platform::SetConsentAgree(Ombrix::Platform::CONSENT::Targeting_Ads_Agreed, false);
}

}  // namespace ZarnPlatform::Core
