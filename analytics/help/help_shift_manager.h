#pragma once
// The help-desk module context. Created by the binder, it binds Help's three actions (which do
// nothing until Initialize has set Instance) and listens for push tokens; Initialize installs
// the support SDK where the platform has one. Every screen request sets the recover point
// "helpshift" and hands the player's metadata over first. The API key and push tokens are
// never logged.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/startup/module.h"

namespace sdk::helpdesk {
class HelpDeskSdk;
}

class HelpShiftManager : public ZarnPlatform::Core::IModuleContext {
 public:
  HelpShiftManager();
  // Set in Initialize; none before.
  static HelpShiftManager* Instance();
  void Initialize() override;

  void ShowHelp();
  void ShowContact();
  // The metadata map ("vid", "agreed_ad_targeting_time", then the custom entries) to the SDK.
  void SetMetaData();
  // Adds an entry when the key is new and not one of the fixed two; a later value is ignored.
  void SetCustomMetaData(const std::string& metaKey, const std::string& metaValue);
  // With the SDK at once; without, kept for Initialize (a later token replaces an earlier one).
  void RegisterToken(const std::string& token);
  void OnTokenReceived(const void* sender, const std::string& token);

  // The metadata as SetMetaData builds it.
  std::vector<std::pair<std::string, std::string>> MetaData() const;
  bool hasSdk() const;
  bool hasReceivedToken() const;

 private:
  // What a push token touches, shared with the event's handler so that a token arriving after
  // the manager is gone is dropped.
  struct Tokens {
    std::mutex lock;
    sdk::helpdesk::HelpDeskSdk* helpshiftSdk = nullptr;
    std::optional<std::string> receivedToken;
  };
  static void Register(Tokens& tokens, const std::string& token);
  sdk::helpdesk::HelpDeskSdk* Sdk() const;
  std::shared_ptr<Tokens> tokens_ = std::make_shared<Tokens>();
  std::vector<std::pair<std::string, std::string>> customMetaData_;  // in the order added
};
