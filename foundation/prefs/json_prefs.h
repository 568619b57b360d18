#pragma once
// A JSON value kept under one preference key, and a JSON resource loader. T converts with
// nlohmann-json (to_json / from_json found by argument lookup); bools and numbers only from values
// that fit T (engine::JsonAs).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/resources.h"
#include "foundation/runtime/colored_debug.h"

namespace json_prefs_detail {
inline void RedLine(const std::string& text) {
  ZarnPlatform::Diagnostics::ColoredDebug::Log(text, ZarnPlatform::Diagnostics::DebugColor::Red);
}
}  // namespace json_prefs_detail

template <class T>
class JsonPlayerPrefs {
 public:
  explicit JsonPlayerPrefs(std::string key) : key(std::move(key)) {}

  // The cached value; else the stored text parsed (and cached); the default for a missing key
  // or a text that is not a T (logged, not cached, the stored text kept).
  T Get(const T& defaultValue) {
    if (cache) return *cache;
    const std::string text = engine::PlayerPrefs::GetString(key);
    if (text.empty()) return defaultValue;
    try {
      cache = engine::JsonAs<T>(nlohmann::json::parse(text));
    } catch (const std::exception& e) {
      engine::Log::Error("JsonPlayerPrefs " + key + " parse failed: " + e.what());
      return defaultValue;
    }
    return *cache;
  }
  void Set(const T& value) {
    engine::PlayerPrefs::SetString(key, nlohmann::json(value).dump());
    cache = value;
  }

  std::string key;
  std::optional<T> cache;
};

template <class T>
class JsonTextAssetLoader {
 public:
  JsonTextAssetLoader(std::string path, T defaultInstance)
      : path(std::move(path)), defaultInstance(std::move(defaultInstance)) {}

  bool TryLoad(T& instance) const {
    instance = defaultInstance;
    auto asset = engine::Resources::Load(path);
    if (!asset) return false;
    try {
      instance = engine::JsonAs<T>(nlohmann::json::parse(asset->text()));
      return true;
    } catch (const std::exception&) {
      instance = defaultInstance;
      json_prefs_detail::RedLine("Json 전환에 실패했습니다. " + asset->text());
      return false;
    }
  }
  // Resources are read-only at run time.
  void Save(const T&) const { json_prefs_detail::RedLine("JsonTextAssetLoader.Save works only inside the editor."); }

  std::string path;
  T defaultInstance;
};
