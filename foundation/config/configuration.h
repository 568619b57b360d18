#pragma once
// Build-time settings by key with a typed default, read once from the JSON text resource
// "zarnmodule.configuration" (a missing resource means every key takes its default). Values of
// another JSON type are converted to the requested one where a conversion exists.
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/task/task.h"
#include "foundation/data/json_record.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "foundation/util/type_name.h"

namespace ZarnModule::ConfigurationSystem {

class Configuration {
 public:
  static constexpr const char* kResourceName = "zarnmodule.configuration";

  // Loads the resource on first use. An unreadable resource gives an error line and the default,
  // and the next lookup reads it again.
  template <class T>
  static T Get(const std::string& key, T defaultValue) {
    if (!IsTypeValid<T>()) return defaultValue;
    if (!IsLoaded()) {
      try {
        LoadOrCreate();
      } catch (const std::exception&) {
        return defaultValue;  // SetDictionaryFromJson has written the error line
      }
    }
    return Lookup(key, std::move(defaultValue));
  }

  // Loads the resource asynchronously on first use; an unreadable resource fails the task.
  template <class T>
  static engine::Task<T> GetAsync(std::string key, T defaultValue) {
    if (!IsTypeValid<T>()) co_return defaultValue;
    const double start = RealTime();
    if (!IsLoaded()) co_await LoadOrCreateAsync();
    Ombrix::Diagnostics::Debugger::Log(foundation::Format("Configuration LoadTime : {0}", RealTime() - start));
    co_return Lookup(key, std::move(defaultValue));
  }

  // Settings are read-only: nothing is stored.
  template <class T>
  static T Set(const std::string&, T) {
    return T{};
  }

  static void LoadOrCreate();
  static engine::Task<void> LoadOrCreateAsync();
  static std::string LoadJson();
  static std::string GetTextOrDefault(const std::optional<engine::TextAsset>& asset);
  // Throws (after an error line) when the text is not a JSON object; the settings stay unloaded.
  static void SetDictionaryFromJson(const std::string& json);

  template <class T>
  static bool IsTypeValid() {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string>) {
      return true;
    } else {
      engine::Log::Error(foundation::TypeName<T>() + "는 지원되지 않습니다! Dictionary의 기본 타입만 쓸 수 있습니다");
      return false;
    }
  }

  static bool IsLoaded();
  static const OrderedJson* dictionary();  // none until loaded

 private:
  static double RealTime();
  static bool Lookup(const std::string& key, bool defaultValue);
  static int Lookup(const std::string& key, int defaultValue);
  static float Lookup(const std::string& key, float defaultValue);
  static std::string Lookup(const std::string& key, std::string defaultValue);
  template <class T>
  static T Lookup(const std::string&, T defaultValue) {
    return defaultValue;  // unsupported types never get here
  }
};

}  // namespace ZarnModule::ConfigurationSystem
