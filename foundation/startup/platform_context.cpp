/*
 * Brings up the platform context and answers questions about the shipped configuration. Initialize
 * publishes the context as the world's instance, settles the stored dates, logs a banner, starts
 * the background loops and registers for application events, in that order. Pause and quit then
 * write the last-played time that the next start reads. The configuration comes from a resource on
 * first use and is cached per world beside the instance; the store checks read it through
 * storeType and need no context instance.
 */
#include "foundation/startup/platform_context.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "engine/resources/resources.h"
#include "foundation/prefs/player_prefs_util.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "foundation/util/format.h"


using foundation::DateTime;
using ZarnPlatform::Core::ApplicationUtil;
using ZarnPlatform::Core::ConfigurationTable;
using Log = Ombrix::Diagnostics::Debugger;

namespace {

constexpr const char* kLastPlayed = "lastPlayed";
constexpr const char* kInstalled = "installed";
constexpr const char* kMigration = "PC_DATETIME_COMPLETED_MIGRATION";
constexpr const char* kRule = "============================================================";

struct PlatformContextState {
  PlatformContext* instance = nullptr;
  std::optional<ConfigurationTable> table;
};

PlatformContextState& S() { return engine::World::Current().Service<PlatformContextState>(); }

// Older builds wrote these dates in the device's culture: read them that way once and store
// them again in the fixed form.
void MigrationDateTime(const std::string& key) {
  Log::Verbose("MigrationDateTime::" + key);
  if (!engine::PlayerPrefs::HasKey(key)) {
    Log::Verbose("MigrationDateTime::" + key + " not found");
    return;
  }
  auto parsed = foundation::Parse(engine::PlayerPrefs::GetString(key), foundation::Culture::Current());
  if (parsed) {
    PlayerPrefsUtil::SetDateTime(key, *parsed);
    engine::PlayerPrefs::Save();
  } else {
    Log::Verbose("MigrationDateTime::" + key + " migration parse fail");
    // Removing the key makes the date count as missing, so Initialize falls back to the current
    // time. The removal is saved with the flag in SetIsCompletedMigration.
    engine::PlayerPrefs::DeleteKey(key);
  }
}

// A stored date that is not in the fixed form (after the migration) must not stop start-up:
// it is reported, replaced by the current time and stored again in the fixed form.
std::optional<DateTime> ReadStoredDate(const std::string& key) {
  // A missing date is left to the caller: Initialize stores a new install date at once but only
  // assumes the current time for lastPlayed.
  if (!engine::PlayerPrefs::HasKey(key)) return std::nullopt;
  if (auto d = PlayerPrefsUtil::GetDateTime(key)) return d;
  const DateTime now = DateTime::UtcNow();
  // Logged before the overwrite, while the unreadable text is still in the store.
  Log::Error("PlatformContext: stored " + key + " \"" + engine::PlayerPrefs::GetString(key) +
             "\" is not a date; using the current time");
  PlayerPrefsUtil::SetDateTime(key, now);
  engine::PlayerPrefs::Save();
  return now;
}

engine::Task<> FrameRateLoop() {
  auto& clock = engine::World::Current().clock();
  int frames = clock.frameCount();
  double real = clock.realtimeSinceStartup();
  for (;;) {
    co_await engine::Delay(2);
    const int framesNow = clock.frameCount();
    const double realNow = clock.realtimeSinceStartup();
    // Without elapsed time the division would be by zero, so that sample is dropped. Otherwise 119
    // frames over 2.0 seconds give 59.5, recorded as 60.
    if (realNow > real)
      Ombrix::Profile::UpdateFPSHistory(static_cast<float>(std::round((framesNow - frames) / (realNow - real))));
    frames = framesNow;
    real = realNow;
  }
}

const char* PhaseName(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began: return "Began";
    case engine::TouchPhase::Moved: return "Moved";
    case engine::TouchPhase::Stationary: return "Stationary";
    case engine::TouchPhase::Ended: return "Ended";
    case engine::TouchPhase::Canceled: return "Canceled";
  }
  return "Began";
}

engine::Task<> EchoInputLoop() {
  for (;;) {
    if (engine::Input::touchCount() > 0) {
      const auto t = engine::Input::GetTouch(0);
      Log::Verbose(foundation::Format("EI] {0} ({1},{2})", PhaseName(t.phase), t.position.x, t.position.y));
    }
    // Waits even when there is no touch; otherwise this endless loop would never give the frame
    // back.
    co_await engine::NextFrame();
  }
}

}  // namespace

PlatformContext::~PlatformContext() {
  if (!registered_) return;
  ZarnPlatform::Base::ApplicationEventHelper::RemoveListener(this);
  ZarnPlatform::Base::ApplicationEventHelper::RemoveGuiListener(this);
  // The world may already be gone when the context is destroyed. The slot is cleared only if it
  // still names this object, so a context initialised later keeps its place.
  if (auto* w = engine::World::CurrentOrNull())
    if (auto* s = w->FindService<PlatformContextState>(); s && s->instance == this) s->instance = nullptr;
}

PlatformContext* PlatformContext::Instance() { return S().instance; }

const ConfigurationTable& PlatformContext::ConfigurationTable() {
  auto& s = S();
  // Loaded once per world. A failed load also fills the table, with default values, so the
  // resource is not tried again.
  if (!s.table) {
    try {
      auto asset = engine::Resources::Load("zarnplatform.configuration");
      if (!asset) throw std::runtime_error("resource zarnplatform.configuration not found");
      s.table = ConfigurationTable::FromJson(asset->text());
    } catch (const std::exception& e) {
      engine::Log::Info(std::string("PlatformContext.ConfigurationTable::exception: ") + e.what());
      // The qualified name is needed: inside this member the bare one finds the function, not the
      // type.
      s.table = ZarnPlatform::Core::ConfigurationTable{};
    }
  }
  return *s.table;
}

PlatformContext::StoreType PlatformContext::storeType() { return ConfigurationTable().storeType; }

bool PlatformContext::IsCompletedMigration() { return PlayerPrefsUtil::GetBool(kMigration, false); }

void PlatformContext::SetIsCompletedMigration(bool value) {
  PlayerPrefsUtil::SetBool(kMigration, value);
  engine::PlayerPrefs::Save();
}

std::string PlatformContext::appID() const {
  const std::string bundle = ConfigurationTable().bundle.value_or("");
  // A bundle of "a.b.game" gives "game"; one without a dot is returned whole, and a missing one
  // gives an empty string.
  const auto dot = bundle.rfind('.');
  return dot == std::string::npos ? bundle : bundle.substr(dot + 1);
}

std::string PlatformContext::appDisplayName() const { return engine::Application::productName(); }

void PlatformContext::Initialize() {
  Log::Verbose("zarnplatform.core :: PlatformContext Awake Start");
  S().instance = this;

  // Must be read before anything stores lastPlayed. That key is written on pause and quit, so a
  // run that ended before either leaves the next one counting as the first too.
  isFirstRun = !engine::PlayerPrefs::HasKey(kLastPlayed);
  // Has to come before ReadStoredDate, which would replace an old date it cannot read with the
  // current time.
  if (!isFirstRun && !IsCompletedMigration()) {
    MigrationDateTime(kLastPlayed);
    MigrationDateTime(kInstalled);
    SetIsCompletedMigration(true);
  }
  lastPlayed = ReadStoredDate(kLastPlayed).value_or(DateTime::UtcNow());
  if (auto stored = ReadStoredDate(kInstalled)) {
    installed = *stored;
  } else {
    installed = DateTime::UtcNow();
    PlayerPrefsUtil::SetDateTime(kInstalled, installed);
    engine::PlayerPrefs::Save();
  }

  Log::Info("Initialize Debugger");
  Log::Info(std::string("Debugger.EnableLocalLog:") + (Log::EnableLocalLog() ? "True" : "False"));
  const int width = engine::Screen::width(), height = engine::Screen::height();
  std::string banner = std::string(kRule) + "\n    " + appID() + " (" + NativeInterface::GetBundleIdentifier() +
                       ") Version: " + NativeInterface::GetBundleVersion() + "[r" + revision + "/" + sharedRevision +
                       "]";
  if (Log::EnableLocalLog()) banner += "\n\tVID: " + Ombrix::Profile::VID();
  banner += foundation::Format("\n\tScreen - Width: {0}, Height: {1}\n", width, height) + kRule;
  Log::Info(banner);

  // Asked once here, so a later change of the setting does not start the echo loop.
  if (Ombrix::Profile::IsEchoInput()) {
    Log::Verbose("IsEchoInput");
    EchoInputLoop().Forget();
  }
  FrameRateLoop().Forget();

  // Listeners go on after the dates are loaded, so an event finds a filled context. The flag below
  // tells the destructor that there are listeners to remove.
  ZarnPlatform::Base::ApplicationEventHelper::AddListener(this);
  ZarnPlatform::Base::ApplicationEventHelper::AddGuiListener(this);
  registered_ = true;
  Log::Verbose("zarnplatform.core :: PlatformContext Awake End");
}

void PlatformContext::OnApplicationFocus(bool) {}

void PlatformContext::OnApplicationPause(bool paused) {
  Log::Verbose(std::string("OnApplicationPause: ") + (paused ? "True" : "False") +
               " recoverPoint: " + recoverPoint.value_or(""));
  if (paused) {
    // A mobile system may end a paused app without a quit call, so the time is saved here as well.
    PlayerPrefsUtil::SetDateTime(kLastPlayed, DateTime::UtcNow());
    engine::PlayerPrefs::Save();
    return;
  }
  // The check comes before the reset, so a recover point silences one resume and the following one
  // raises the event again. The pause branch returns earlier, which lets the name survive until
  // the resume.
  if (!recoverPoint) Ombrix::Platform::InvokeOnEnterFromApplicationPause();
  recoverPoint.reset();
  Ombrix::Profile::UpdateSessionStartTime();
}

void PlatformContext::OnApplicationQuit() {
  Log::Verbose("OnApplicationQuit : recoverPoint:" + recoverPoint.value_or(""));
  PlayerPrefsUtil::SetDateTime(kLastPlayed, DateTime::UtcNow());
  engine::PlayerPrefs::Save();
}

void PlatformContext::OnGUI() {}

namespace ZarnPlatform::Core {

namespace {

std::optional<std::string> Text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  // A value that is present but not a string, such as 5, throws here;
  // PlatformContext::ConfigurationTable catches it and uses defaults for the whole table.
  return it->get<std::string>();
}

PlatformContext::StoreType StoreTypeOf(const nlohmann::json& v) {
  if (v.is_null()) return PlatformContext::StoreType::None;
  // An integer is cast directly: 6 passes and 7 throws. A number such as 2.0 is not an integer to
  // the JSON library and throws at the string read below.
  if (v.is_number_integer()) {
    const auto n = engine::JsonValueAs<int>(v);
    if (!n || *n < 0 || *n > 6) throw std::invalid_argument("storeType " + v.dump() + " is not a store type");
    return static_cast<PlatformContext::StoreType>(*n);
  }
  const std::string name = v.get<std::string>();
  // The name must equal the ToString text, case included. The upper bound 6 appears here and in
  // the integer check, so both have to follow the enum.
  for (int n = 0; n <= 6; ++n)
    if (name == ToString(static_cast<PlatformContext::StoreType>(n))) return static_cast<PlatformContext::StoreType>(n);
  throw std::invalid_argument("storeType \"" + name + "\" is not a store type");
}

}  // namespace

ConfigurationTable ConfigurationTable::FromJson(const std::string& text) {
  const auto j = nlohmann::json::parse(text);
  // An array or a bare number is valid JSON too but has no keys to look up, so it is refused.
  if (!j.is_object()) throw std::invalid_argument("the configuration is not a JSON object");
  ConfigurationTable t;
  t.helpshift_apikey = Text(j, "helpshift_apikey");
  t.storekey = Text(j, "storekey");
  t.pubid = Text(j, "pubid");
  t.helpshift_domain = Text(j, "helpshift_domain");
  t.bundle = Text(j, "bundle");
  // A missing key leaves the field's default, while an explicit null sets None.
  if (auto it = j.find("storeType"); it != j.end()) t.storeType = StoreTypeOf(*it);
  t.helpshift_appid = Text(j, "helpshift_appid");
  t.appsflyer_appid = Text(j, "appsflyer_appid");
  return t;
}

// StoreTypeOf compares configuration names with these texts, so renaming one would make
// configurations that use the old name fail to load.
const char* ToString(PlatformContext::StoreType type) {
  switch (type) {
    case PlatformContext::StoreType::None: return "None";
    case PlatformContext::StoreType::AppleStore: return "AppleStore";
    case PlatformContext::StoreType::GoogleStore: return "GoogleStore";
    case PlatformContext::StoreType::AmazonStore: return "AmazonStore";
    case PlatformContext::StoreType::MacAppStore: return "MacAppStore";
    case PlatformContext::StoreType::WindowsStore: return "WindowsStore";
    case PlatformContext::StoreType::WindowsStandAlone: return "WindowsStandAlone";
  }
  return "None";
}

const std::map<PlatformContext::StoreType, std::string>& StoreTypeExtensions::storeLabels() {
  using T = PlatformContext::StoreType;
  static const std::map<T, std::string> labels = {
      {T::None, "none"},         {T::AppleStore, "ios"},         {T::GoogleStore, "android"},
      {T::AmazonStore, "amazon"}, {T::MacAppStore, "macosx"},     {T::WindowsStore, "windows"},
      {T::WindowsStandAlone, "windowsstandalone"},
  };
  return labels;
}

// Labels differ from the ToString names, for example "ios" for AppleStore. The lookup throws
// std::out_of_range for a value without a label, so a new store type needs an entry in the map.
std::string StoreTypeExtensions::ToLabel(PlatformContext::StoreType type) { return storeLabels().at(type); }

namespace {
using T = PlatformContext::StoreType;
using P = engine::RuntimePlatform;
// Answers from the configuration, not from the device; the first call in a world may load the
// table.
bool Is(T t) { return PlatformContext::storeType() == t; }
bool RunsOn(P p) { return engine::Application::platform() == p; }
}  // namespace

bool ApplicationUtil::IsGoogleStore() { return Is(T::GoogleStore); }
bool ApplicationUtil::IsAmazonStore() { return Is(T::AmazonStore); }
bool ApplicationUtil::IsAppleStore() { return Is(T::AppleStore); }
bool ApplicationUtil::IsWindowsStore() { return Is(T::WindowsStore); }
bool ApplicationUtil::HasNotStore() { return Is(T::None); }
bool ApplicationUtil::IsRuntimeAndroid() { return RunsOn(P::Android); }
bool ApplicationUtil::IsRuntimeIOS() { return RunsOn(P::IPhonePlayer); }
bool ApplicationUtil::IsRuntimeWindows() {
  return RunsOn(P::WindowsPlayer) || RunsOn(P::WSAPlayerX86) || RunsOn(P::WSAPlayerX64) || RunsOn(P::WSAPlayerARM);
}
// The running platform and the configured store must both match: an Android player configured for
// AmazonStore gives false here and true in the next check.
bool ApplicationUtil::IsRuntimeGoogleStore() { return IsRuntimeAndroid() && IsGoogleStore(); }
bool ApplicationUtil::IsRuntimeAmazonStore() { return IsRuntimeAndroid() && IsAmazonStore(); }
bool ApplicationUtil::IsRuntimeAppleStore() { return IsRuntimeIOS() && IsAppleStore(); }
bool ApplicationUtil::IsRuntimeWindowsStore() { return IsRuntimeWindows() && IsWindowsStore(); }

}  // namespace ZarnPlatform::Core
