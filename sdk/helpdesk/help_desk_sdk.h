#pragma once
// Stand-in of the customer-support SDK: install (API key, domain, app id, configuration), push
// token registration, the metadata map, the FAQ and conversation screens. Every operation is
// recorded in call order; the API key and the push tokens stay inside and never appear in a
// record. Push tokens may be registered from another thread.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sdk::helpdesk {

class HelpDeskSdk {
 public:
  struct Call {
    std::string op;  // "install", "token", "metadata", "faq", "conversation"
    std::vector<std::string> args;                                  // install: domain, app id
    std::map<std::string, std::string> config;                      // install
    std::vector<std::pair<std::string, std::string>> metadata;      // metadata
  };

  // Whether the SDK is on the device (the platform's getInstance gives none otherwise).
  bool available = true;

  // The SDK's instance, or none when it is not available.
  static HelpDeskSdk* getInstance();
  static HelpDeskSdk& Current();

  void install(const std::string& apiKey, const std::string& domainName, const std::string& appId,
               const std::map<std::string, std::string>& config);
  void registerPushToken(const std::string& token);
  void updateMetaData(const std::vector<std::pair<std::string, std::string>>& metadata);
  void showFAQs();
  void showConversation();

  std::vector<Call> calls() const;
  std::vector<Call> TakeCalls();
  bool installed() const;
  bool hasApiKey() const;
  // The push tokens registered so far, oldest first (for checks; never printed).
  std::vector<std::string> tokens() const;

 private:
  void Record(Call call);
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<std::string> tokens_;
  std::string apiKey_;
  bool installed_ = false;
};

}  // namespace sdk::helpdesk
