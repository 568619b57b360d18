/*
 * Fetches a user level and a list of messages from a server, shows the messages and pays their
 * items into the wallet. Fetches start when the platform finishes initializing and when the
 * application returns from pause, once BeforeSceneLoad has registered the handlers. A reply is
 * parsed, stripped of used or empty messages and delivered one by one, to a subscriber if there is
 * one and otherwise to an alert whose OK leads to UseMessage. Push messages join at the delivery
 * step. Events, the last reply, the download flag and the catalogue are per-world state, while
 * used marks live in the preference store.
 */
#include "foundation/network/control_center.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/url.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/config/configuration.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "foundation/util/format.h"

namespace Ombrix {

using Log = ZarnPlatform::Diagnostics::Debugger;
using engine::PlayerPrefs;
using ZarnPlatform::Store::Wallet;

namespace {

struct Statics {
  foundation::Event<const ControlCenter::Msg&> onMessageArrived;
  foundation::Event<ControlCenter::FetchOutcome> onFetchEnded;
  std::optional<ControlCenter::Data> data;
  std::string protocolVersion = "2.1";
  bool isDataDownLoading = false;
  ControlCenter::Catalogue catalogue;
};
Statics& S() { return engine::World::Current().Service<Statics>(); }

// Absent text reads as empty. The result refers either to the given optional or to a static
// string, so it must not outlive the optional.
const std::string& Or(const std::optional<std::string>& s) {
  static const std::string kEmpty;
  return s ? *s : kEmpty;
}
bool Empty(const std::optional<std::string>& s) { return !s || s->empty(); }

// A decimal 32-bit integer as int.Parse reads it (blanks around, an optional sign).
int ParseInt(const std::optional<std::string>& text) {
  // The exception type matters to UseMessage: text that is no number throws invalid_argument,
  // while a number beyond 32 bits, such as 3000000000, throws overflow_error.
  if (!text) throw std::invalid_argument("Value cannot be null. (Parameter 's')");
  std::string_view s(*text);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so the plus is removed first: " +12 " gives 12.
  if (s.starts_with('+')) s.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) throw std::overflow_error("Value was either too large or too small for an Int32.");
  // The whole text must be consumed, so "12a" is refused although 12 could be read from it.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty())
    throw std::invalid_argument("The input string '" + *text + "' was not in a correct format.");
  return value;
}

const ControlCenter::InventoryItem* FindInventoryItem(const std::string& id) {
  auto& c = S().catalogue;
  // The catalogue is a set of lookup callbacks. An unset callback behaves like an unknown item.
  return c.inventoryItem ? c.inventoryItem(id) : nullptr;
}
const ControlCenter::ShopItem* FindShopItem(const std::string& id) {
  auto& c = S().catalogue;
  return c.shopItem ? c.shopItem(id) : nullptr;
}

std::string Where(const ControlCenter::Msg& msg) { return "ControlCenter_" + Or(msg.idx); }

// The wallet keeps finite counts within 0..2147483646; a server's amount must fit before any
// arithmetic on it.
constexpr int64_t kLargestCount = 2147483646;

bool Fits(int64_t n) { return n >= 0 && n <= kLargestCount; }

// Whether `count` of the message's item, and each reward it grants, fit the wallet.
bool AmountFits(const ControlCenter::Msg& msg, int count) {
  // Checked for the item itself first, which also refuses negative counts.
  if (!Fits(count)) return false;
  const ControlCenter::ShopItem* shop = nullptr;
  const std::string& source = Or(msg.source);
  if (source == "shop") {
    shop = FindShopItem(Or(msg.item));
  } else if (source.empty() || source == "inventory") {
    const auto* item = FindInventoryItem(Or(msg.item));
    // Resolves a package the way HandlePackageItem does, by cutting the four characters of "_pkg",
    // so "gem_pkg" is checked against the shop item "gem". The two must stay in step, or the
    // rewards checked would differ from those granted.
    if (item && item->id.ends_with("_pkg")) shop = FindShopItem(item->id.substr(0, item->id.size() - 4));
  }
  if (shop)
    for (const auto& reward : shop->rewards)
      if (!Fits(int64_t{count} * reward.count)) return false;
  return true;
}

// The int product relies on AmountFits having passed in UseMessage. Nothing is saved here; the
// callers save once after all rewards are in.
void GainRewards(const ControlCenter::ShopItem& shop, int count, const ControlCenter::Msg& msg) {
  for (const auto& reward : shop.rewards) Wallet::Gain(reward.itemId, count * reward.count, Where(msg));
}

std::optional<std::string> TextField(const nlohmann::json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // Numbers and booleans become their JSON text, so an amount of 5 and one of "5" are treated
  // alike. An object or array throws, which rejects the whole reply.
  if (it->is_number() || it->is_boolean()) return it->dump();
  throw std::invalid_argument(std::string("Unexpected value for ") + key);
}

}  // namespace

std::string ControlCenter::Msg::ToString() const {
  return Or(idx) + "_" + Or(title) + " : " + Or(desc) + " (" + Or(source) + ":" + Or(item) + " " + Or(amount) + "EA)";
}

foundation::Event<const ControlCenter::Msg&>& ControlCenter::OnMessageArrived() { return S().onMessageArrived; }
foundation::Event<ControlCenter::FetchOutcome>& ControlCenter::OnFetchEnded() { return S().onFetchEnded; }
const std::optional<ControlCenter::Data>& ControlCenter::data() { return S().data; }
const std::string& ControlCenter::protocolVersion() { return S().protocolVersion; }
bool ControlCenter::isDataDownLoading() { return S().isDataDownLoading; }
ControlCenter::Catalogue& ControlCenter::catalogue() { return S().catalogue; }

std::string ControlCenter::UsedKey(const std::string& idx) { return kUsedPrefix + idx; }

bool ControlCenter::IsUsed(const std::string& idx) {
  // A mark counts under the prefixed key or under the bare idx, though MarkUsed writes only the
  // prefixed one.
  return PlayerPrefs::GetInt(UsedKey(idx), 0) == 1 ||
         (PlayerPrefs::HasKey(idx) && PlayerPrefs::GetInt(idx, 0) == 1);
}

void ControlCenter::MarkUsed(const std::string& idx) {
  PlayerPrefs::SetInt(UsedKey(idx), 1);
  // Saved at once, so the mark does not depend on a later save of the preferences.
  PlayerPrefs::Save();
}

void ControlCenter::BeforeSceneLoad() {
  Platform::OnCompleteInitialize().Add(
      {{nullptr, "ControlCenter.OnCompleteInitialize"}, "Ombrix.ControlCenter.OnCompleteInitialize",
       [](engine::Progress p) { return OnCompleteInitialize(std::move(p)); }});
  Platform::OnEnterFromApplicationPause().Add({nullptr, "ControlCenter.OnEnterFromApplicationPause"},
                                             [] { OnEnterFromApplicationPause(); });
  ZarnPlatform::FirebaseInitializer::OnMessageReceived().Add(
      {nullptr, "ControlCenter.OnFIRMessageReceived"},
      [](const void* sender, const ZarnPlatform::FirebaseMessageArgs& e) { OnFIRMessageReceived(sender, e); });
}

void ControlCenter::OnDeepLink(const std::string&, const std::map<std::string, std::string>& queryParams) {
  auto it = queryParams.find("UserLv");
  if (it == queryParams.end()) return;
  // The setting defaults to off, so a link changes the user level only where the configuration
  // allows it.
  if (!ZarnModule::ConfigurationSystem::Configuration::Get<bool>(kDeepLinkUserLvSetting, false)) {
    Log::Warning("ControlCenter.OnDeepLink: UserLv ignored, the setting \"deeplink_userlv\" is off");
    return;
  }
  int value = 0;
  const std::string& text = it->second;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stricter than ParseInt: blanks and a plus sign are refused as well, so "+5", " 5" and "5x"
  // leave the level unchanged, while "-5" is accepted.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    Log::Warning("ControlCenter.OnDeepLink: UserLv is not a whole 32-bit number: " + text);
    return;
  }
  Profile::SetUserLv(value);
  Log::Verbose(foundation::Format("ControlCenter.OnDeepLink userLv:{0}", value));
}

engine::Task<> ControlCenter::OnCompleteInitialize(engine::Progress progress) {
  engine::Stopwatch watch(engine::World::Current().clock());
  watch.Start();
  // The fetch is not awaited, so initialization does not wait for the server. The time logged
  // below therefore does not measure the whole download.
  GetControlCenterInfo().Forget();
  Log::Verbose(foundation::Format("ControlCenter.OnCompleteInitialize: END {0}",
                                  foundation::TimeSpan::FromSeconds(watch.ElapsedSeconds())));
  if (progress) progress(1);
  co_return;
}

void ControlCenter::OnEnterFromApplicationPause() { GetControlCenterInfo().Forget(); }

Parameters ControlCenter::CreateRequestParam() {
  return {{"protocolVer", protocolVersion()}, {"vid", Profile::VID()}};
}

engine::Task<ControlCenter::FetchOutcome> ControlCenter::GetControlCenterInfo() {
  auto& s = S();
  // Each co_return goes through this helper, so listeners of onFetchEnded also hear about fetches
  // that were skipped.
  auto end = [&](FetchOutcome outcome) {
    s.onFetchEnded.Invoke(outcome);
    return outcome;
  };
  if (engine::NetworkSettings::Current().internetReachability == engine::NetworkReachability::NotReachable)
    co_return end(FetchOutcome::Offline);
  if (s.isDataDownLoading) {
    Log::Verbose("ControlCenter.GetControlCenterInfo::isDataDownLoading");
    co_return end(FetchOutcome::Busy);
  }
  if (Platform::IsNeedTargetingAdsAgree()) {
    // In this case no request is sent, and the level is set locally instead of coming from a
    // reply.
    Profile::SetUserLv(1024);
    engine::Log::Info("ControlCenter.GetControlCenterInfo::set default profile for eu");
    co_return end(FetchOutcome::Region);
  }
  // Stays set through the download and the delivery of messages. Resuming the application during
  // that time gives Busy instead of a second request.
  s.isDataDownLoading = true;
  // Remains the outcome when the server answers with an empty text; the data of an earlier reply
  // is then kept.
  FetchOutcome outcome = FetchOutcome::Empty;
  try {
    const std::string base = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(kUrlSetting, "");
    // Thrown inside the try, so a missing address ends as Failed with an error line and the flag
    // is still cleared.
    if (base.empty()) throw std::runtime_error("Setting \"controlcenter_url\" is not set: the service stays off");
    auto request = OmbrixRequest::GetAsync(base + kPath, CreateRequestParam());
    const std::string text = co_await request;
    if (!text.empty()) {
      // A reply that cannot be parsed replaces earlier data with none, whereas a request that
      // throws leaves it in place.
      s.data = ParseControlCenterInfo(text);
      outcome = s.data ? FetchOutcome::Applied : FetchOutcome::Invalid;
      if (s.data) {
        const Data reply = *s.data;  // a message callback may start another fetch
        // Set before delivery, so message handlers already see the new level.
        Profile::SetUserLv(reply.userLv);
        if (reply.message)
          for (const auto& msg : *reply.message) InvokeMessageCallback(msg);
      }
    }
  } catch (const std::exception& e) {
    // Also catches what a message handler throws: the remaining messages are then skipped and the
    // outcome is Failed, but the new data and level stay.
    Log::Error(std::string("ControlCenter.GetControlCenterInfo failed: ") + e.what());
    outcome = FetchOutcome::Failed;
  }
  // Cleared before the outcome is announced, so a listener of onFetchEnded can start the next
  // fetch without getting Busy.
  s.isDataDownLoading = false;
  co_return end(outcome);
}

std::optional<ControlCenter::Data> ControlCenter::ParseControlCenterInfo(const std::string& json) {
  Log::Assert(!json.empty(), "ControlCenter.ParseControlCenterInfo - json is NullOrEmpty");
  std::optional<Data> result;
  try {
    const auto j = nlohmann::json::parse(json);
    if (j.is_object()) {
      Data d;
      // A missing or null level keeps the initial value of Data. A value of another kind, such as
      // text, throws and rejects the reply.
      if (auto it = j.find("userLv"); it != j.end() && !it->is_null()) {
        const auto v = it->get<int64_t>();
        // Read as 64 bits and then checked, so 3000000000 is refused and not wrapped into a
        // negative level.
        if (v < INT32_MIN || v > INT32_MAX) throw std::out_of_range("userLv is out of the 32-bit range");
        d.userLv = static_cast<int32_t>(v);
      }
      if (auto it = j.find("message"); it != j.end() && it->is_array()) {
        // An empty array gives an empty list, while a missing or non-array member leaves the list
        // absent.
        d.message.emplace();
        for (const auto& m : *it) {
          // One malformed entry rejects the reply as a whole, its user level included.
          if (!m.is_object()) throw std::invalid_argument("a message is not an object");
          // The values are matched by position, so their order must follow that of Msg.
          d.message->push_back({TextField(m, "idx"), TextField(m, "title"), TextField(m, "desc"),
                                TextField(m, "source"), TextField(m, "item"), TextField(m, "amount"),
                                TextField(m, "needAck"), TextField(m, "url")});
        }
      }
      result = std::move(d);
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("ControlCenter::ParseControlCenterInfo JsonReaderException: ") + e.what());
    return std::nullopt;
  }
  Log::Assert(result.has_value(), "ControlCenter.ParseControlCenterInfo json parse fail : " + json);
  if (!result) return result;
  // Filtering happens before the data is stored, so neither delivery nor readers of data() see the
  // dropped messages.
  ValidateMessage(*result);
  return result;
}

void ControlCenter::ValidateMessage(Data& data) {
  if (!data.message) return;
  std::vector<Msg> kept;
  for (auto& msg : *data.message) {
    // A message needs something to give or something to say; one of the two is enough.
    if (Empty(msg.item) && Empty(msg.desc)) {
      Log::Assert(false, "ControlCenter.ValidateMessage item or desc is null");
      continue;
    }
    if (IsUsed(Or(msg.idx))) {
      Log::Verbose("ControlCenter.ValidateMessage already use message - " + Or(msg.idx));
      continue;
    }
    kept.push_back(std::move(msg));
  }
  data.message = std::move(kept);
}

void ControlCenter::InvokeMessageCallback(const Msg& msg) {
  auto& event = S().onMessageArrived;
  // A subscriber replaces the alert. Nothing is granted or marked on that path until someone calls
  // UseMessage.
  if (!event.Empty()) event.Invoke(msg);
  else ShowAlert(msg);
}

void ControlCenter::ShowAlert(const Msg& msg) {
  if (Empty(msg.item) && Empty(msg.desc)) {
    Log::Assert(false, "ControlCenter.ShowMessage item and desc is null");
    return;
  }
  Log::Verbose("ControlCenter.ShowMessage - " + Or(msg.idx));
  std::string body = engine::UnEscapeURL(Or(msg.desc));
  if (!Empty(msg.item)) {
    int count = 0;
    try {
      // A missing amount is shown as 0, but malformed text stops the alert, and the message stays
      // unused.
      count = msg.amount ? ParseInt(msg.amount) : 0;
    } catch (const std::exception& e) {
      Log::Error(std::string("ControlCenter.ShowMessage ") + e.what());
      return;
    }
    Log::Assert(count > 0, "ControlCenter.ShowMessage amount is Zero");
    std::string name;
    const std::string& source = Or(msg.source);
    // This name is chosen before the source is looked at, so no catalogue entry is needed to show
    // it.
    if (*msg.item == "gamemoney") {
      name = "coin";
    } else if (source.empty() || source == "inventory") {
      const auto* entry = FindInventoryItem(*msg.item);
      if (!entry) {
        Log::Assert(false, "ControlCenter.Showmessage inventory item not found " + *msg.item);
        return;
      }
      name = entry->name.empty() ? entry->id : entry->name;
    } else if (source == "shop") {
      const auto* entry = FindShopItem(*msg.item);
      if (!entry) {
        Log::Assert(false, "ControlCenter.Showmessage shop item not found " + *msg.item);
        return;
      }
      name = entry->name.empty() ? entry->id : entry->name;
    } else {
      Log::Error("ControlCenter.UseMessage _ UnSupported source : " + source);
    }
    // The line break only separates a description from the item: "Hi" with 3 of "Gem" gives "Hi",
    // then "Gem x 3" on the next line.
    body += (Empty(msg.desc) ? "" : "\n") + name + " x " + std::to_string(count);
  }
  // The message is captured by value, because the answer may come after the caller's copy is gone.
  // An answer other than OK leaves it unused, so a later fetch can show it again.
  NativeInterface::ShowAlert(engine::UnEscapeURL(Or(msg.title)), body, "OK", [msg](bool ok) {
    if (ok) UseMessage(msg);
  });
}

// Grants the item, if there is one, and then marks the message as used; a message with only a
// description is just marked. Returning early is what keeps a message available for a later fetch.
void ControlCenter::UseMessage(const Msg& msg) {
  Log::Assert(!(Empty(msg.item) && Empty(msg.desc)), "ControlCenter.UseMessage item or desc is null");
  Log::Verbose("ControlCenter::UseMessage - " + msg.ToString());
  if (Empty(msg.item) && Empty(msg.desc)) return;
  if (!Empty(msg.item)) {
    try {
      const int count = ParseInt(msg.amount);
      Log::Assert(count > 0, "ControlCenter.UseMessage amount is Zero");
      // A zero amount grants nothing and leaves the message unused.
      if (count == 0) return;
      // Must come before any grant, since a package pays out several rewards and a refusal halfway
      // would leave some of them in the wallet. A negative amount ends here too.
      if (!AmountFits(msg, count)) {
        // Kept unused: nothing is granted, and a later fetch may bring it corrected.
        Log::Error("ControlCenter.UseMessage amount out of the wallet's range : " + Or(msg.amount) + " of " +
                   Or(msg.item));
        return;
      }
      const std::string& source = Or(msg.source);
      if (source.empty() || source == "inventory") GainInventoryItem(msg, count);
      else if (source == "shop") GainShopItem(msg, count);
      else Log::Error("ControlCenter.UseMessage _ UnSupported source : " + source);
    } catch (const std::overflow_error& e) {
      Log::Error(std::string("ControlCenter.UseMessage ") + e.what());
      return;  // out of range: kept unused, as above
    } catch (const std::exception& e) {
      // Execution continues to the mark below, so a message whose amount is missing or not a
      // number is not offered again.
      Log::Error(std::string("ControlCenter.UseMessage ") + e.what());
    }
  }
  MarkUsed(Or(msg.idx));
}

void ControlCenter::GainInventoryItem(const Msg& msg, int count) {
  const auto* item = FindInventoryItem(Or(msg.item));
  if (!item) {
    Log::Assert(false, "ControlCenter.Showmessage inventory item not found " + Or(msg.item));
    return;
  }
  // The item itself is gained only when it was not unpacked, which includes a "_pkg" item without
  // a matching shop entry.
  if (!HandlePackageItem(item, count, &msg)) Wallet::Gain(Or(msg.item), count, Where(msg));
  Wallet::Save();
}

bool ControlCenter::HandlePackageItem(const InventoryItem* item, int count, const Msg* msg) {
  Log::Assert(item != nullptr, "ControlCenter.HandlePackageItem item is null");
  Log::Assert(count > 0, "ControlCenter.HandlePackageItem count is zero or minus");
  Log::Assert(msg != nullptr, "ControlCenter.HandlePackageItem msg is null");
  // False tells the caller that nothing was granted and that it should handle the item itself.
  if (!item || !msg || count <= 0 || !item->id.ends_with("_pkg")) return false;
  const std::string shopId = item->id.substr(0, item->id.size() - 4);
  Log::Verbose("shopItem: " + shopId);
  const auto* shop = FindShopItem(shopId);
  if (!shop) return false;
  // The count multiplies each reward: 2 of "gem_pkg", whose shop item grants 100 of something,
  // gives 200.
  GainRewards(*shop, count, *msg);
  return true;
}

void ControlCenter::GainShopItem(const Msg& msg, int count) {
  const auto* shop = FindShopItem(Or(msg.item));
  if (!shop) {
    Log::Assert(false, "ControlCenter.Showmessage shop item not found " + Or(msg.item));
    return;
  }
  // The rewards are gained, not the shop item itself, and one save covers them all.
  GainRewards(*shop, count, msg);
  Wallet::Save();
}

void ControlCenter::OnFIRMessageReceived(const void*, const ZarnPlatform::FirebaseMessageArgs& e) {
  Log::Verbose("ControlCenter::OnFIRMessageReceived - Message Received !!");
  Msg msg;
  // A fallback for pushes without an idx, so that UseMessage has a key to mark; an idx in the
  // payload replaces it.
  msg.idx = "fbmessage";
  if (!e.Data.empty()) {
    auto take = [&](const char* key, std::optional<std::string>& field) {
      // An absent key leaves the field as it was, which preserves the fallback idx.
      if (auto it = e.Data.find(key); it != e.Data.end()) field = it->second;
    };
    take("idx", msg.idx);
    take("title", msg.title);
    take("desc", msg.desc);
    take("source", msg.source);
    take("item", msg.item);
    take("amount", msg.amount);
    take("url", msg.url);
    // With a data payload, title and description must be present but may be empty; without one,
    // the notification's title and body must both hold text.
    if (!msg.title || !msg.desc) return;
  } else {
    if (e.NotificationTitle.empty() || e.NotificationBody.empty()) return;
    msg.title = e.NotificationTitle;
    msg.desc = e.NotificationBody;
  }
  // Goes straight to delivery without ValidateMessage, so the used mark is not consulted and a
  // second push with the idx "fbmessage" is delivered too.
  InvokeMessageCallback(msg);
}

}  // namespace Ombrix
