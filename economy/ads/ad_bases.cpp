/*
 * Builds banner, interstitial and video objects from factory lists held in one service of the
 * current world. Each Create passes its arguments to the registered factories, takes the final
 * answer, fits it with a fresh callback holder and returns it; without an answer it asserts and
 * returns null. The ToString functions turn the enums into text for logs and analytics.
 */
#include "economy/ads/ad_bases.h"

#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/type_name.h"

namespace Ombrix::Promotion {

namespace {

using Debugger = Ombrix::Diagnostics::Debugger;

struct FactoryState {
  std::vector<Banner::Factory> banner;
  std::vector<Interstitial::Factory> interstitial;
  std::vector<Video::Factory> video;
};

FactoryState& S() { return engine::World::Current().Service<FactoryState>(); }

// Every factory runs, as a multicast event does; the last one's answer counts.
template <class T, class... A>
std::shared_ptr<T> Invoke(const std::vector<std::function<std::shared_ptr<T>(A...)>>& factories, A... args) {
  // A null from a later factory replaces an earlier instance: answers {made, null} give null.
  // Empty functions are skipped and leave the answer as it is.
  std::shared_ptr<T> made;
  const auto copy = factories;  // a factory may register another
  for (const auto& f : copy)
    if (f) made = f(args...);
  return made;
}

}  // namespace

std::vector<Banner::Factory>& Banner::CreateInstance() { return S().banner; }
std::vector<Interstitial::Factory>& Interstitial::CreateInstance() { return S().interstitial; }
std::vector<Video::Factory>& Video::CreateInstance() { return S().video; }

std::shared_ptr<Banner> Banner::Create(const std::string& stype, const std::string& key1, AdSize bannerSize,
                                       bool bannerOnBottom) {
  // The argument types are spelled out because deduction would get std::string from the arguments
  // but const std::string& from the factory list, which does not compile. The factory takes the
  // bottom flag second, unlike Create.
  auto b = Invoke<Banner, const std::string&, bool, const std::string&, AdSize>(CreateInstance(), stype, bannerOnBottom,
                                                                               key1, bannerSize);
  if (!b) {
    Debugger::Assert(false, "Banner.Create Fail : UnknownType " + stype);
    return nullptr;
  }
  // Set after the factory has returned, so these replace anything the adapter's constructor put
  // there.
  b->admanagerCallback = std::make_shared<AdManagerCallbackListener>();
  b->bannerOnBottom = bannerOnBottom;
  // Banner is polymorphic, so typeid on the object names the adapter's own class.
  Debugger::Log(foundation::Demangle(typeid(*b).name()) + "] Banner.Create");
  return b;
}

std::shared_ptr<Interstitial> Interstitial::Create(const std::string& stype, const std::string& key1,
                                                   const std::vector<std::string>& pID) {
  auto i = Invoke<Interstitial, const std::string&, const std::string&, const std::vector<std::string>&>(
      CreateInstance(), stype, key1, pID);
  if (!i) {
    Debugger::Assert(false, "Interstitial.Create Fail : UnknownType " + stype);
    return nullptr;
  }
  i->admanagerCallback = std::make_shared<CallbackListener>();
  return i;
}

std::shared_ptr<Video> Video::Create(const std::string& stype, const std::string& key1,
                                     const std::vector<std::string>& pID) {
  auto v = Invoke<Video, const std::string&, const std::string&, const std::vector<std::string>&>(CreateInstance(),
                                                                                                 stype, key1, pID);
  if (!v) {
    Debugger::Assert(false, "Video.Create Fail : UnknownType " + stype);
    return nullptr;
  }
  v->admanagerCallback = std::make_shared<CallbackListener>();
  // The key doubles as the zone id, again set only once the factory is done.
  v->zoneId = key1;
  Debugger::Log(stype + ":" + key1 + "] Video.Create Done");
  return v;
}

const char* ToString(AdType type) {
  switch (type) {
    case AdType::INTERSTITIAL: return "INTERSTITIAL";
    case AdType::BANNER: return "BANNER";
    case AdType::VIDEO: return "VIDEO";
    default: return "NONE";
  }
}

const char* ToString(Interstitial::Result result) {
  // Indexed by the enum's value, so order and length must follow Result, and the bound below must
  // change with them. Values outside 0 to 4 give "?".
  static const char* const names[] = {"CLICKED", "CLOSED", "SHOW_FAILED", "NOT_POSSIBLE_TO_SHOW", "NOT_LOADED"};
  const int i = static_cast<int>(result);
  return i >= 0 && i < 5 ? names[i] : "?";
}

const char* ToString(Video::Result result) {
  static const char* const names[] = {"COMPLETE_SHOW", "USER_CANCELED", "SHOW_FAILED", "NOT_POSSIBLE_TO_SHOW"};
  const int i = static_cast<int>(result);
  return i >= 0 && i < 4 ? names[i] : "?";
}

const char* ToString(Interstitial::Status status) {
  // Follows the order of Interstitial::Status in the same way.
  static const char* const names[] = {"None", "Init", "Loading", "Loaded", "Show"};
  const int i = static_cast<int>(status);
  return i >= 0 && i < 5 ? names[i] : "?";
}

}  // namespace Ombrix::Promotion
