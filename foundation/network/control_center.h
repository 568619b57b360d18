#pragma once
// The maker's control center steers one installation: after start-up and on every resume it
// fetches the player's profile over the enciphered channel, applies the user level it sends and
// presents its messages (granting wallet items once accepted, never twice). Push messages become
// the same messages. The service address is the typed setting "controlcenter_url".
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "economy/store/wallet.h"
#include "engine/task/task.h"
#include "foundation/core/event.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/network/ombrix_request.h"

namespace Ombrix {

class ControlCenter {
 public:
  using InventoryItem = ZarnPlatform::Store::InventoryItem;
  using ShopItem = ZarnPlatform::Store::ShopItem;

  static constexpr const char* kUrlSetting = "controlcenter_url";
  static constexpr const char* kDeepLinkUserLvSetting = "deeplink_userlv";
  static constexpr const char* kUsedPrefix = "ControlCenter.used.";
  static constexpr const char* kPath = "/api/v1/profile?data=";

  struct Msg {
    std::optional<std::string> idx, title, desc, source, item, amount, needAck, url;
    // idx_title : desc (source:item amountEA)
    std::string ToString() const;
  };
  struct Data {
    int32_t userLv = 0;
    std::optional<std::vector<Msg>> message;
  };
  // How one fetch ended: offline, busy, region (steps that send nothing), empty (no answer),
  // applied or invalid (the answer parsed or not), failed (an exception).
  enum class FetchOutcome { Offline, Busy, Region, Empty, Applied, Invalid, Failed };
  // The store module's catalogue, registered by the composition root; empty: nothing is found.
  struct Catalogue {
    std::function<const InventoryItem*(const std::string&)> inventoryItem;
    std::function<const ShopItem*(const std::string&)> shopItem;
  };

  // Subscribers present messages themselves (then call UseMessage); none: a native alert.
  static foundation::Event<const Msg&>& OnMessageArrived();
  static foundation::Event<FetchOutcome>& OnFetchEnded();
  static const std::optional<Data>& data();
  static const std::string& protocolVersion();
  static bool isDataDownLoading();
  static Catalogue& catalogue();

  // Load hook before the first scene (after the deep link was offered to OnDeepLink).
  static void BeforeSceneLoad();
  // "UserLv" sets the user level only when the setting "deeplink_userlv" is on and the value
  // is a whole 32-bit number; otherwise a warning.
  static void OnDeepLink(const std::string& host, const std::map<std::string, std::string>& queryParams);
  static engine::Task<> OnCompleteInitialize(engine::Progress progress);
  static void OnEnterFromApplicationPause();
  static engine::Task<FetchOutcome> GetControlCenterInfo();
  static Parameters CreateRequestParam();
  static std::optional<Data> ParseControlCenterInfo(const std::string& json);
  static void ValidateMessage(Data& data);
  static void InvokeMessageCallback(const Msg& msg);
  static void ShowAlert(const Msg& msg);
  static void UseMessage(const Msg& msg);
  static void GainInventoryItem(const Msg& msg, int count);
  static void GainShopItem(const Msg& msg, int count);
  static bool HandlePackageItem(const InventoryItem* item, int count, const Msg* msg);
  static void OnFIRMessageReceived(const void* sender, const ZarnPlatform::FirebaseMessageArgs& e);

  // Used marks: int 1 under kUsedPrefix + idx; a bare idx key holding int 1 (older builds) also
  // counts as used, but is never written.
  static std::string UsedKey(const std::string& idx);
  static bool IsUsed(const std::string& idx);
  static void MarkUsed(const std::string& idx);
};

}  // namespace Ombrix
