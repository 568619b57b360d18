#pragma once
// The attribution SDK's scene component: initialises and starts the SDK when the engine starts
// it, and receives the SDK's four conversion-data callbacks as named messages. The custom
// script answers the same callbacks with the same log lines and stores nothing.
#include <string>

#include "engine/core/clone.h"

class AppsFlyerObjectScript : public engine::Cloneable<AppsFlyerObjectScript> {
 public:
  AppsFlyerObjectScript();
  std::string TypeName() const override { return "AppsFlyerObjectScript"; }

  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);

  std::string devKey;
  std::string appID;
  std::string UWPAppID;
  bool isDebug = false;
  bool getConversionData = false;

 protected:
  void Start() override;
};

class CustomAppsFlyerObjectScript : public engine::Cloneable<CustomAppsFlyerObjectScript> {
 public:
  CustomAppsFlyerObjectScript();
  std::string TypeName() const override { return "CustomAppsFlyerObjectScript"; }

  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);
};

// Makes both scripts known to scene descriptions (once per process).
void RegisterAttributionComponentTypes();
