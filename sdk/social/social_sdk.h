#pragma once
// Stand-in of the social SDK: initialisation and app activation, login with read or publish
// permissions, the current access token, graph requests and logout. Logins answer on the next
// frame as scripted, one answer per login screen in call order, the last repeating (default:
// ok as "fb-user-1" with "fb-token-000000000001"); every ok token is issued to the cloud
// authentication's provider side. A graph request answers on the next frame. Everything is
// per world and observable through onCall.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace sdk::social {

struct AccessToken {
  std::string TokenString, UserId;
  std::string ExpirationTime;  // "yyyy-MM-dd HH:mm:ss" UTC
  std::vector<std::string> Permissions;
};

// A login's answer: none at all (the SDK's own failure), or a result that may hold a token.
struct LoginResult {
  std::optional<AccessToken> token;
  bool Cancelled = false;
  std::string Error;
  std::string RawResult;  // JSON text, with "is_logged_in"
};

struct GraphResult {
  std::string Error;  // empty on success
  std::string RawResult;
  std::map<std::string, std::string> ResultDictionary;  // flattened "data.url" style keys
};

struct ShareResult {
  std::string Error;
  bool Cancelled = false;
  std::string PostId;
};

struct FbAnswer {
  enum class Kind { Ok, Cancel, PicFail, NoResult };
  Kind kind = Kind::Ok;
  std::string user = "fb-user-1", token = "fb-token-000000000001";
};

class FB {
 public:
  static bool IsInitialized() { return S().initialized; }
  // Completes at once.
  static void Init(const std::function<void()>& onInitComplete) {
    S().initialized = true;
    if (onInitComplete) onInitComplete();
  }
  static void ActivateApp() { ++S().activations; }
  static int Activations() { return S().activations; }

  static bool IsLoggedIn() { return S().current.has_value(); }
  static std::optional<AccessToken> CurrentAccessToken() { return S().current; }
  static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                       std::function<void(std::optional<LoginResult>)> callback);
  static void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(std::optional<LoginResult>)> callback);
  // Throws std::runtime_error when scripted to fail.
  static void LogOut();
  // GET, POST (form fields) or DELETE on a graph path.
  static void API(const std::string& path, const std::string& method, std::function<void(GraphResult)> callback,
                  const std::map<std::string, std::string>& form = {});
  // The feed share dialog; answers on the next frame as scripted (default: shared).
  static void FeedShare(const std::string& linkDescription, const std::string& picture,
                        std::function<void(ShareResult)> callback);
  static ShareResult& ShareAnswer() { return S().share; }
  // The provider side: the user an ok answer of the script (or the default one) issues the
  // token to; none for another token.
  static std::optional<std::string> TokenOwner(const std::string& token);

  // Script.
  static std::vector<FbAnswer>& Answers() { return S().answers; }
  static bool& LogoutFails() { return S().logoutFails; }
  static std::function<void(const std::string&, const std::vector<std::string>&)>& OnCall() { return S().onCall; }

 private:
  struct Statics {
    bool initialized = false;
    int activations = 0;
    std::vector<FbAnswer> answers;
    size_t next = 0;
    bool logoutFails = false;
    std::optional<AccessToken> current;
    FbAnswer::Kind lastKind = FbAnswer::Kind::Ok;
    std::string lastUser;
    std::vector<std::string> granted;
    ShareResult share{"", false, "post-1"};
    std::function<void(const std::string&, const std::vector<std::string>&)> onCall;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
  static void LogIn(const std::string& op, const std::vector<std::string>& permissions,
                    std::function<void(std::optional<LoginResult>)> callback);
};

}  // namespace sdk::social
