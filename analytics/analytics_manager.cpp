/*
 * Puts events and user properties through the consent check and the name cleaning, then passes
 * them to the registered senders whose bit is in the mask. The stage, item, account, consent and
 * session reports each build a parameter record and end in LogEvent, which hands one main-thread
 * task per matching sender to the TaskManager. StartStageEvent sets loggingStageEvent, startTime
 * and lastPlayedLevel, and EndStageEvent reads them. A pause also stores the seconds played in
 * PlayerPrefs, from where a later start reports the stage as interrupted. BindEvents connects the
 * manager to the platform, profile and application events.
 */
#include "analytics/analytics_manager.h"

#include "analytics/analytics_utils.h"
#include "analytics/backup_handler.h"
#include "analytics/milestones/action_event_manager.h"
#include "engine/android/java_bridge.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "foundation/util/format.h"

using foundation::Format;
using ZarnPlatform::Diagnostics::Debugger;

namespace {

float Now() { return engine::World::Current().clock().time(); }

// Builds a mask from the sum of the bits named in ToString below: 4 is FIREBASE, 6 is FACEBOOK and
// FIREBASE, 7 adds QUASK to these.
ANALYTICS_TYPE Mask(int bits) { return static_cast<ANALYTICS_TYPE>(bits); }

}  // namespace

// Gives a mask as text for the logs by joining the names of its set bits, so 6 becomes "FACEBOOK,
// FIREBASE".
std::string ToString(ANALYTICS_TYPE type) {
  static constexpr std::pair<int, const char*> kFlags[] = {
      {1, "QUASK"}, {2, "FACEBOOK"}, {4, "FIREBASE"}, {8, "APPSFLYER"}};
  const int bits = static_cast<int>(type);
  if (bits == 0) return "NONE";
  if (bits == 15) return "ALL";
  // A value with bits outside the four flags is printed as a number, so no unknown bit is silently
  // left out of the log.
  if (bits < 0 || bits > 15) return std::to_string(bits);
  std::string out;
  for (auto [bit, name] : kFlags)
    if (bits & bit) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

AnalyticsManager& AnalyticsManager::Instance() { return engine::World::Current().Service<AnalyticsManager>(); }

// Keeps the list at one sender per type. A null pointer or a type already present leaves the list
// unchanged and gives false.
bool AnalyticsManager::AddSender(std::shared_ptr<IAnalyticsSender> sender) {
  if (!sender) return false;
  for (auto& s : senders_)
    if (s->AnalyticsType() == sender->AnalyticsType()) return false;
  senders_.push_back(std::move(sender));
  return true;
}

// Matches by type and not by pointer, so another object of the same type also removes the
// registered one.
bool AnalyticsManager::RemoveSender(const std::shared_ptr<IAnalyticsSender>& sender) {
  if (!sender) return false;
  for (auto it = senders_.begin(); it != senders_.end(); ++it)
    if ((*it)->AnalyticsType() == sender->AnalyticsType()) {
      // erase invalidates the iterator, so the loop must be left at once; with one sender per type
      // there is nothing more to find.
      senders_.erase(it);
      return true;
    }
  return false;
}

bool AnalyticsManager::IsAllowedByConsent() {
  // Blocks in one case out of four: agreement is needed and the terms are not agreed. Where no
  // agreement is needed, the answer to the terms does not matter.
  return !(Ombrix::Platform::IsNeedTargetingAdsAgree() && !Ombrix::Platform::IsTOSAgreed());
}

bool AnalyticsManager::LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType,
                                const EventParameters& eventParameters) {
  // Tested ahead of consent, so a caller's missing record is asserted even where the event would
  // have been dropped anyway.
  if (!eventParameters.data) {
    Debugger::Assert(false, "AnalyticsManager.LogEvent:: eventParameters is null " + eventName);
    return false;
  }
  if (!IsAllowedByConsent()) {
    Debugger::Log("AnalyticsManager.LogEvent:: terms not agreed, event dropped : " + eventName);
    return false;
  }
  // On iOS during quit the event goes to the backup instead of the senders, and false tells the
  // caller it was not handed over. This comes after the consent check, so an event without consent
  // is not stored either.
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer && BackupHandler::isApplicationQuitting()) {
    Debugger::Log(
        "AnalyticsManager.LogEvent::Stop to send a log due to a crash and backup log for Retry SendLog when restart app");
    BackupHandler::BackupLogEvent(eventName, analyticsType, eventParameters);
    return false;
  }
  try {
    std::string name = eventName;
    // A bad name is asserted but not refused: "level-1" goes on as "level_1".
    if (!AnalyticsUtils::IsAlphanumericOrUnderscore(name)) {
      Debugger::Assert(false, "eventName must contain only alphanumeric or underscore, eventName : " + name);
      name = AnalyticsUtils::Convert2AlphanumericOrUnderscore(name);
    }
    // The caller's record is shared and stays as given; senders get cleaned copies.
    EventParameters cleaned = eventParameters.Clone();
    cleaned.CheckAndConvert();
    const auto senders = senders_;  // a sender may register another while it sends
    for (const auto& sender : senders) {
      if (!MaskReaches(analyticsType, sender->AnalyticsType())) continue;
      // Each sender has its own try, so a failing Build costs that sender its event and the loop
      // goes on to the next. The result stays true in that case, and also when no sender matches
      // the mask.
      try {
        EventParameters built = cleaned.Build(*sender, name);
        // Everything is captured by value: the task may outlive this call, and the shared pointer
        // keeps the sender alive even if it is removed from the list meanwhile.
        ZarnPlatform::Core::TaskManager::ExecuteOnMainThread([sender, name, built] {
          // The try has to travel with the task, because the handlers around the loop no longer
          // apply once this function has returned.
          try {
            sender->SendLog(name, built);
          } catch (const std::exception& e) {
            Debugger::Assert(false, "LogEvent:: sender.AnalyticsType failed. " + ToString(sender->AnalyticsType()) +
                                        " : " + e.what());
          }
        });
      } catch (const std::exception& e) {
        Debugger::Assert(false, "LogEvent:: sender.AnalyticsType failed. " + ToString(sender->AnalyticsType()) +
                                    " : " + e.what());
      }
    }
    return true;
  } catch (const std::exception& e) {
    Debugger::Error(std::string("LogEvent::") + e.what());
    return false;
  }
}

void AnalyticsManager::SetUserProperty(const std::string& key, const std::optional<std::string>& value,
                                       ANALYTICS_TYPE analyticsType) {
  if (!IsAllowedByConsent()) {
    Debugger::Log("AnalyticsManager.SetUserProperty:: terms not agreed, property dropped : " + key);
    return;
  }
  try {
    std::string k = key;
    if (!AnalyticsUtils::IsAlphanumericOrUnderscore(k)) {
      Debugger::Assert(false, "UserPropertyKey must contain only alphanumeric or underscore, key : " + k);
      k = AnalyticsUtils::Convert2AlphanumericOrUnderscore(k);
    }
    // An absent value is reported and then still sent as the empty text in the loop below.
    if (!value) Debugger::Assert(false, "UserProperty value should not be null");
    // Iterates over a copy, as LogEvent does, so a sender that changes the registration during its
    // call cannot invalidate the loop.
    const auto senders = senders_;
    for (const auto& sender : senders)
      if (MaskReaches(analyticsType, sender->AnalyticsType())) sender->SetUserProperty(k, value.value_or(""));
  } catch (const std::exception& e) {
    Debugger::Error(std::string("LogEvent::") + e.what());
  }
}

// Asks the first registered sender whose bit is in the mask and no other, so for a mask of several
// types the registration order decides. Without a match the result is the empty text.
std::string AnalyticsManager::GetUserProperty(const std::string& key, ANALYTICS_TYPE analyticsType) {
  for (const auto& sender : senders_)
    if (MaskReaches(analyticsType, sender->AnalyticsType())) return sender->GetUserProperty(key);
  Debugger::Log("AnalyticsManager.GetUserProperty::No sender - " + key + ", analyticsType : " + ToString(analyticsType));
  return {};
}

bool AnalyticsManager::StartStageEvent(const std::optional<std::string>& stage, int level) {
  const std::string stageText = stage.value_or("");
  Debugger::Log(Format("AnalyticsManager.StartStageEvent: {0} T: {1}", stageText, Now()));
  // A marker still present means a pause stored the played time and no EndStageEvent has removed
  // it since, as when the application is closed during a stage.
  if (engine::PlayerPrefs::HasKey(StageEventMarkerKey)) {
    const float played = engine::PlayerPrefs::GetFloat(StageEventMarkerKey);
    EventParameters interrupted;
    // Here -1 stands in both the result and the star position, where EndStageEvent sends "1" or
    // "0" and the stars. The profile still holds the interrupted stage's name, so this must run
    // before SetLastStageName below.
    interrupted.SetValues({int64_t{-1}, played, Ombrix::Profile::LastStageName(), int64_t{-1}});
    LogEvent("clearinfo", Mask(7), interrupted);
    // Removed once reported, or the next start would report the same interruption again.
    engine::PlayerPrefs::DeleteKey(StageEventMarkerKey);
  }
  bool ok = true;
  if (loggingStageEvent) {
    Debugger::Error("AnalyticsManager.StartStageEvent: exception stageEvent can only one at a time! : "
                    "Profile.LastStageName : " +
                    Ombrix::Profile::LastStageName() + ",  stage : " + stageText);
    ok = false;
  } else {
    loggingStageEvent = true;
    // The first five levels also get an event of their own, so level 3 sends "enter_level3" and
    // level 6 sends none.
    if (level >= 1 && level <= 5) {
      EventParameters enter;
      enter.SetValues({int64_t{1}});
      LogEvent("enter_level" + std::to_string(level), Mask(6), enter);
    }
    LogEvent("level_start", Mask(4), EventParameters::CreateFromStringDict({{"level_name", stageText}}));
  }
  // Reached on both paths: a start refused because a stage is running still replaces the level,
  // the stage name and the start time, and only the result tells the difference.
  lastPlayedLevel = level;
  Ombrix::Profile::SetLastStageName(stageText);
  startTime = Now();
  Debugger::Log(Format("AnalyticsManager.StartStageEvent: LastStageName {0} T: {1}", stageText, startTime));
  return ok;
}

bool AnalyticsManager::EndStageEvent(bool state, int starCount, float narrowness, int level) {
  // Read once at the top, so the log line and the event carry the same elapsed seconds.
  const float now = Now();
  const float elapsed = now - startTime;
  const std::string stage = Ombrix::Profile::LastStageName();
  Debugger::Log(Format("AnalyticsManager.EndStageEvent: {0} T: {1} elapsed: {2}", stage, now, elapsed));
  if (!loggingStageEvent) {
    Debugger::Error(
        "AnalyticsManager.EndStageEvent: exception AnalyticsManager.EndStageEvent::First, call startStageEvent");
    return false;
  }
  EventParameters clear;
  // The order is result, seconds, stage, stars, narrowness. Stars count only for a win: a loss
  // sends -1 whatever starCount holds.
  clear.SetValues({std::string(state ? "1" : "0"), elapsed, stage, int64_t{state ? starCount : -1}, narrowness});
  LogEvent("clearinfo", Mask(7), clear);
  // The stage has been reported, so a marker left by a pause during it must go; otherwise the next
  // start would report it as interrupted too.
  engine::PlayerPrefs::DeleteKey(StageEventMarkerKey);
  loggingStageEvent = false;
  // Checks that the end belongs to the last start. It stands after "clearinfo" and the state
  // reset, so both are done before a mismatch is raised.
  Debugger::Assert(level == lastPlayedLevel, Format("level:{0} Should be lastPlayedLevel:{1}!!!", level, lastPlayedLevel));
  if (state && level >= 1 && level <= 5) {
    EventParameters cleared;
    cleared.SetValues({int64_t{1}});
    LogEvent("cleared_level" + std::to_string(level), Mask(6), cleared);
  }
  LogEvent("level_end", Mask(4), EventParameters::CreateFromStringDict({{"level_name", stage}}));
  return true;
}

// Shared body of the three item reports: an optional currency event for FIREBASE, then the item
// record for mask 7. The result is that of the item record; the currency event's result is not
// looked at.
bool AnalyticsManager::LogItem(const char* tollivanEvent, const char* currencyEvent, const std::string& item, int count,
                               int total, const std::optional<std::string>& where, float unitPrice) {
  // A null name means there is no currency event, as for LogItemBuy.
  if (currencyEvent) {
    EventParameters currency;
    currency.Add("virtual_currency_name", item).Add("value", static_cast<double>(count));
    LogEvent(currencyEvent, Mask(4), currency);
  }
  EventParameters record;
  // The values are positional, so an absent `where` must still fill its slot with an empty value,
  // or unitPrice would move from sixth place to fifth. The count and the total go out as text.
  record.SetValues({item, std::to_string(count), std::to_string(total), Ombrix::Profile::LastStageName(),
                    where ? AnalyticsValue(*where) : AnalyticsValue(), unitPrice});
  return LogEvent(tollivanEvent, Mask(7), record);
}

bool AnalyticsManager::LogItemUse(const std::string& item, int count, int total, const std::optional<std::string>& where,
                                  float unitPrice) {
  return LogItem("Tollivan_Use", "spend_virtual_currency", item, count, total, where, unitPrice);
}

bool AnalyticsManager::LogItemBuy(const std::string& item, int count, int total, const std::optional<std::string>& where,
                                  float unitPrice) {
  return LogItem("Tollivan_Buy", nullptr, item, count, total, where, unitPrice);
}

bool AnalyticsManager::LogItemEarn(const std::string& item, int count, int total,
                                   const std::optional<std::string>& where, float unitPrice) {
  return LogItem("Tollivan_Earn", "earn_virtual_currency", item, count, total, where, unitPrice);
}

bool AnalyticsManager::LogAccountDeleteSucceed(const std::string&) {
  EventParameters p;
  // Fills the same four keys as a failed deletion, so both outcomes of "account_deletion" have one
  // shape.
  p.Add("v1", "success").Add("v2", "").Add("v3", "").Add("v4", "");
  return LogEvent("account_deletion", Mask(4), p);
}

bool AnalyticsManager::LogAccountDeleteFailed(const std::optional<std::string>& reason) {
  std::vector<std::string> parts = analytics_text::SplitByParts(reason.value_or(""), 64);
  // SplitByParts gives at least one part, and the padding makes indexes 0 to 2 valid. A reason of
  // 70 units gives parts of 64 and 6, and the third is empty.
  parts.resize(std::max<size_t>(parts.size(), 3));
  EventParameters p;
  p.Add("v1", "fail").Add("v2", parts[0]).Add("v3", parts[1]).Add("v4", parts[2]);
  return LogEvent("account_deletion", Mask(4), p);
}

void AnalyticsManager::OnChangeConsentAgreeEvent(int consentType, bool isAgreed) {
  // Any type other than the terms is reported as ad targeting. Both calls below pass the consent
  // check, so whether they go out depends on the consent state at that moment.
  const bool terms = consentType == static_cast<int>(Ombrix::Platform::CONSENT::TOS_Agreed);
  SetUserProperty(terms ? "agreed_tos" : "agreed_ad_targeting", std::string(isAgreed ? "True" : "False"),
                  ANALYTICS_TYPE::ALL);
  EventParameters p;
  p.SetValues({int64_t{isAgreed ? 1 : 0}});
  LogEvent(Ombrix::Platform::ToString(static_cast<Ombrix::Platform::CONSENT>(consentType)), Mask(6), p);
}

void AnalyticsManager::OnApplicationPause(bool paused) {
  isApplicationPaused = paused;
  if (!paused) return;
  // Written at the pause because the application may be ended in the background without another
  // call. A resume leaves the marker in place; EndStageEvent removes it.
  if (loggingStageEvent) engine::PlayerPrefs::SetFloat(StageEventMarkerKey, Now() - startTime);
  OnEndSession();
}

void AnalyticsManager::OnApplicationQuit() {
  // A pause has already ended the session, so a quit that follows it must not count the session
  // again.
  if (!isApplicationPaused) OnEndSession();
}

void AnalyticsManager::OnEndSession() {
  using Ombrix::Profile;
  Debugger::Log("AnalyticsManager.OnEndSession");
  // The getter already holds this session's time; storing it adds the session exactly once.
  Profile::SetAccumSessionTime(Profile::AccumSessionTime());
  // Accumulated and daily counts rise by one per call, so this method must run once per session;
  // the pause flag sees to that for a pause followed by a quit.
  Profile::SetAccumSessionCount(Profile::AccumSessionCount() + 1);
  Profile::SetDailySessionCount(Profile::DailySessionCount() + 1);
  EventParameters session;
  session.SetValues({Profile::ElapseTime(), Profile::DailySessionTime(), Profile::UsedMemory(), Profile::FPS(),
                     int64_t{engine::Application::Settings().targetFrameRate}});
  LogEvent("session", Mask(7), session);
  // Read after the increase, so the value includes the session that is just ending.
  ZarnPlatform::AnalyticsBase::ActionEventManager::SetValue("AEO_SESS", Profile::DailySessionCount());
}

void AnalyticsManager::InitUserProperty() {
  SetUserProperty("vid", Ombrix::Profile::VID(), ANALYTICS_TYPE::ALL);
  SetVersionProperties();
}

void AnalyticsManager::SetVersionProperties() {
  SetUserProperty("iv", Ombrix::Profile::InstallVersion() + Ombrix::Profile::InstallPrefix(), ANALYTICS_TYPE::ALL);
  SetUserProperty("v", engine::Application::version() + Ombrix::Profile::Prefix(), ANALYTICS_TYPE::ALL);
}

// Nothing in the body waits; co_return is what makes it a coroutine. Progress is reported as 1 at
// the end even when the Android helper failed, and an empty callback is skipped.
engine::Task<> AnalyticsManager::OnCompleteInitializeEvent(engine::Progress progress) {
  const double start = engine::World::Current().clock().realtimeSinceStartup();
  if (engine::Application::platform() == engine::RuntimePlatform::Android) {
    constexpr const char* kHelper = "com.ombrix.ombrixext.ombrixext";
    try {
      engine::android::AndroidJavaObject helper(kHelper);
      if (!engine::android::AndroidJavaClass(kHelper).CallStatic<bool>("init")) {
        EventParameters missing;
        missing.SetValues({std::string(), std::string()});
        LogEvent("TS_AsycTaskNotExist", Mask(6), missing);
      }
    } catch (const std::exception& e) {
      // A vendor boundary: the start-up goes on without the helper.
      Debugger::Error(std::string("AnalyticsManager.OnCompleteInitializeEvent: ") + e.what());
    }
  }
  Debugger::Log(Format("AnalyticsManager.OnCompleteInitializeEvent: END {0}",
                       engine::World::Current().clock().realtimeSinceStartup() - start));
  if (progress) progress(1);
  co_return;
}

void AnalyticsManager::BindEvents() {
  using Ombrix::Platform;
  BackupHandler::InstallQuitHook();
  AnalyticsManager* m = &Instance();
  // The callbacks call Instance() when they fire instead of using m, so they reach the manager of
  // the world that is current then.
  Platform::InitBAAS().Add({m, "AnalyticsManager.InitUserProperty"}, [] { Instance().InitUserProperty(); });
  Platform::OnChangeConsentAgree().Add({{m, "AnalyticsManager.OnChangeConsentAgreeEvent"},
                                        "ZarnPlatform.Analytics.AnalyticsManager.OnChangeConsentAgreeEvent",
                                        [](Platform::CONSENT type, bool agreed) {
                                          Instance().OnChangeConsentAgreeEvent(static_cast<int>(type), agreed);
                                        }});
  Platform::OnCompleteInitialize().Add({{m, "AnalyticsManager.OnCompleteInitializeEvent"},
                                        "ZarnPlatform.Analytics.AnalyticsManager.OnCompleteInitializeEvent",
                                        [](engine::Progress p) { return Instance().OnCompleteInitializeEvent(p); }});
  // The prefix is part of "v" and the install prefix part of "iv", so both are sent again when the
  // prefix changes.
  Ombrix::Profile::OnSetPrefix().Add({m, "AnalyticsManager.SetVersionProperties"},
                                     [] { Instance().SetVersionProperties(); });
  ZarnPlatform::Base::ApplicationEventHelper::AddListener(m);
}
