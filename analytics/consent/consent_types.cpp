/*
 * Makes the consent module's components known by name, so that templates can create them and fill
 * their fields from JSON. Most fields hold the names of child objects, which the windows look up
 * when they need them, so a wrong name shows up there and not here.
 * OmbConsentBehaviour::Instance() runs the registration before it loads a template.
 */
#include "analytics/consent/consent_types.h"

#include "analytics/consent/consent_text.h"
#include "analytics/consent/omb_consent.h"
#include "engine/core/scene_description.h"

namespace ZarnModule::OmbConsent {

namespace {

using engine::ComponentTypes;
using engine::JsonMember;
using nlohmann::json;

// A missing key or a value that is not an array gives an empty list, and entries that are not
// strings are dropped, which moves the later ones forward.
std::vector<std::string> Names(const json& f, const char* key) {
  std::vector<std::string> out;
  if (auto it = f.find(key); it != f.end() && it->is_array())
    for (const auto& v : *it)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

}  // namespace

void RegisterConsentTypes() {
  ComponentTypes::Register<OmbConsentBehaviour>("OmbConsentBehaviour");
  ComponentTypes::Register<OmbConsentCheatView>("OmbConsentCheatView");
  ComponentTypes::Register<ConsentKR>("ConsentKR", [](ConsentKR& c, const json& f) {
    c.tosToggle = JsonMember(f, "tosToggle", c.tosToggle);
    c.privacyPolicyToggle = JsonMember(f, "privacyPolicyToggle", c.privacyPolicyToggle);
    c.targetingAdsToggle = JsonMember(f, "targetingAdsToggle", c.targetingAdsToggle);
    c.startBtnImage = JsonMember(f, "startBtnImage", c.startBtnImage);
    c.startBtn = JsonMember(f, "startBtn", c.startBtn);
    // The order matters: CheckToggleStatus uses entry 0 while the window is not ready and entry 1
    // when it is. An absent key empties the list, and the image then keeps its sprite.
    c.btnSprites = Names(f, "btnSprites");
  });
  ComponentTypes::Register<ConsentEU>("ConsentEU", [](ConsentEU& c, const json& f) {
    c.termsOfServiceToggle = JsonMember(f, "termsOfServiceToggle", c.termsOfServiceToggle);
    c.targetingAdsToggle = JsonMember(f, "targetingAdsToggle", c.targetingAdsToggle);
    c.startButtonImage = JsonMember(f, "startButtonImage", c.startButtonImage);
    c.startBtn = JsonMember(f, "startBtn", c.startBtn);
    c.buttonSprites = Names(f, "buttonSprites");
    c.termsOfServiceCompanyLabel = JsonMember(f, "termsOfServiceCompanyLabel", c.termsOfServiceCompanyLabel);
    c.personalCompanyLabel = JsonMember(f, "personalCompanyLabel", c.personalCompanyLabel);
  });
  ComponentTypes::Register<ConsentWorld>("ConsentWorld", [](ConsentWorld& c, const json& f) {
    c.termsOfServiceToggle = JsonMember(f, "termsOfServiceToggle", c.termsOfServiceToggle);
    c.startButtonImage = JsonMember(f, "startButtonImage", c.startButtonImage);
    c.startBtn = JsonMember(f, "startBtn", c.startBtn);
    c.buttonSprites = Names(f, "buttonSprites");
    c.termsOfServiceLabel = JsonMember(f, "termsOfServiceLabel", c.termsOfServiceLabel);
  });
  ComponentTypes::Register<ConsentTargetingAds>("ConsentTargetingAds", [](ConsentTargetingAds& c, const json& f) {
    c.targetingAdsToggle = JsonMember(f, "targetingAdsToggle", c.targetingAdsToggle);
    c.termsOfServiceLabel = JsonMember(f, "termsOfServiceLabel", c.termsOfServiceLabel);
    c.saveBtn = JsonMember(f, "saveBtn", c.saveBtn);
  });
  ComponentTypes::Register<ATTPrePrompt>("ATTPrePrompt", [](ATTPrePrompt& c, const json& f) {
    c.continueBtn = JsonMember(f, "continueBtn", c.continueBtn);
  });
  // The key in the JSON is spelled "prepromts". Entry 0 is the portrait prompt and entry 1 the
  // landscape one, as ShowPrePrompt picks them by index.
  ComponentTypes::Register<ATTHelper>("ATTHelper", [](ATTHelper& c, const json& f) { c.prepromptPaths = Names(f, "prepromts"); });
  ComponentTypes::Register<FindAndLocalizeAllText>("FindAndLocalizeAllText");
  ComponentTypes::Register<RichTextLinker>("RichTextLinker");
}

}  // namespace ZarnModule::OmbConsent
