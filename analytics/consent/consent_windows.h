#pragma once
// The consent module's windows as the current world created them: the consent and opt-out
// windows, the tracking pre-prompts and the account-deletion pop-ups each add their root here
// when they are made, so reports and tools find them in creation order.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace ZarnModule::OmbConsent {

// A window's own state for reports: keys such as "sprite", "agree", "toggles".
class IConsentWindowReport {
 public:
  virtual ~IConsentWindowReport() = default;
  virtual nlohmann::ordered_json Report() const = 0;
};

struct ConsentWindowEntry {
  std::string templateName;
  engine::Ref<engine::GameObject> root;
};

class ConsentWindows {
 public:
  static void Add(const std::string& templateName, engine::GameObject* root);
  // Every window created, destroyed ones included, in creation order.
  static const std::vector<ConsentWindowEntry>& All();
  // The live windows active in the hierarchy, bottom first.
  static std::vector<ConsentWindowEntry> Shown();
  // The last shown window's report component, or none.
  static const IConsentWindowReport* TopReport();
};

}  // namespace ZarnModule::OmbConsent
