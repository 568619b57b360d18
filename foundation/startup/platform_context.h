#pragma once
// The first module context: first-run detection, install and last-played dates, the platform
// configuration table with its store type, the start banner, and the recover point that decides
// whether a resume raises Platform::OnEnterFromApplicationPause.
#include <map>
#include <optional>
#include <string>

#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/module.h"
#include "foundation/util/date_time.h"

namespace ZarnPlatform::Core {
struct ConfigurationTable;
}

class PlatformContext : public ZarnPlatform::Core::IModuleContext,
                        public ZarnPlatform::Base::IApplicationEventListener,
                        public ZarnPlatform::Base::IOnGUIListener {
 public:
  enum class StoreType : int {
    None = 0,
    AppleStore = 1,
    GoogleStore = 2,
    AmazonStore = 3,
    MacAppStore = 4,
    WindowsStore = 5,
    WindowsStandAlone = 6,
  };

  PlatformContext() = default;
  ~PlatformContext() override;

  // The initialised context; none until Initialize has run.
  static PlatformContext* Instance();
  // The platform configuration from the resource "zarnplatform.configuration", read once per
  // world; an empty table when it is missing or unreadable (logged once).
  static const ZarnPlatform::Core::ConfigurationTable& ConfigurationTable();
  static StoreType storeType();
  // Preference "PC_DATETIME_COMPLETED_MIGRATION"; the setter saves the store.
  static bool IsCompletedMigration();
  static void SetIsCompletedMigration(bool value);

  // The text after the last "." of the configured bundle (all of it without a dot).
  std::string appID() const;
  std::string appDisplayName() const;

  void Initialize() override;
  int callbackOrder() const override { return 0; }
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnGUI() override;
  std::string FullName() const override { return "PlatformContext"; }

  std::string revision, sharedRevision;
  bool isFirstRun = false;
  std::optional<std::string> recoverPoint;
  foundation::DateTime lastPlayed;  // UTC
  foundation::DateTime installed;   // UTC

 private:
  bool registered_ = false;
};

namespace ZarnPlatform::Core {

struct ConfigurationTable {
  std::optional<std::string> helpshift_apikey;
  std::optional<std::string> storekey;
  std::optional<std::string> pubid;
  std::optional<std::string> helpshift_domain;
  std::optional<std::string> bundle;
  PlatformContext::StoreType storeType = PlatformContext::StoreType::None;
  std::optional<std::string> helpshift_appid;
  std::optional<std::string> appsflyer_appid;

  // Keys are the field names; storeType is the member's number or name. Throws on a text that
  // is not such a table.
  static ConfigurationTable FromJson(const std::string& text);
};

class ApplicationUtil {
 public:
  static bool IsGoogleStore();
  static bool IsAmazonStore();
  static bool IsAppleStore();
  static bool IsWindowsStore();
  static bool HasNotStore();
  static bool IsRuntimeAndroid();
  static bool IsRuntimeIOS();
  static bool IsRuntimeWindows();
  static bool IsRuntimeGoogleStore();
  static bool IsRuntimeAmazonStore();
  static bool IsRuntimeAppleStore();
  static bool IsRuntimeWindowsStore();
  static constexpr bool IsIOS = false;  // this is the Android build
};

class StoreTypeExtensions {
 public:
  static const std::map<PlatformContext::StoreType, std::string>& storeLabels();
  static std::string ToLabel(PlatformContext::StoreType type);
};

class Constants {
 public:
  static const std::map<PlatformContext::StoreType, std::string>& storeLabels() {
    return StoreTypeExtensions::storeLabels();
  }
};

const char* ToString(PlatformContext::StoreType type);

}  // namespace ZarnPlatform::Core
