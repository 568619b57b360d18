/*
 * Gets a Facebook token and hands it on as a cloud credential, asking the social SDK only when no
 * earlier login is saved. Memory (info_), the loaded_ flag and protected storage work together:
 * Info reads storage at most once until Reset, SetInfo writes both copies, and Reset clears both.
 * A new login passes through the SDK dialog and then a picture request before anything is saved.
 */
#include "playerdata/login/facebook_login_bridge.h"

#include <nlohmann/json.hpp>

#include "foundation/runtime/debugger.h"
#include "playerdata/login/login_info_store.h"
#include "sdk/social/social_sdk.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using sdk::social::FB;

}  // namespace

const std::optional<FacebookLoginBridge::LoginInfo>& FacebookLoginBridge::Info() {
  if (loaded_ || info_) return info_;
  // Set before the load, so a missing or unreadable text is not read again on every call; Reset
  // lowers it.
  loaded_ = true;
  auto text = login_info::Load(InfoKey);
  if (text) {
    try {
      const auto j = nlohmann::json::parse(*text);
      LoginInfo i;
      i.token = j.value("token", "");
      i.userId = j.value("userId", "");
      // SetInfo writes null for a missing picture, so only a string is taken here.
      if (j.contains("picture") && j["picture"].is_string()) i.picture = j["picture"].get<std::string>();
      info_ = i;
    } catch (const std::exception&) {
      Debugger::LogError("FacebookLoginBridge Info is not readable");
    }
  }
  if (!info_) Debugger::Log("FaecebookLoginBridge Info is not saved");
  return info_;
}

void FacebookLoginBridge::SetInfo(std::optional<LoginInfo> value) {
  info_ = std::move(value);
  // Setting none also counts as loaded: Info then answers none without going back to the stored
  // text, which stays in place.
  loaded_ = true;
  if (!info_) return;
  Debugger::Log("Save FacebookLoginBridge Info");
  nlohmann::json j{{"token", info_->token}, {"userId", info_->userId}};
  j["picture"] = info_->picture ? nlohmann::json(*info_->picture) : nlohmann::json(nullptr);
  login_info::Save(InfoKey, j.dump());
}

std::optional<std::string> FacebookLoginBridge::UniqueId() {
  if (!Info()) {
    Debugger::Log("FacebookLoginBridge's Info is null !!");
    return std::nullopt;
  }
  return info_->userId;
}

void FacebookLoginBridge::Login(std::function<void(bool)> callback) {
  Debugger::Assert(static_cast<bool>(callback), "callback is null");
  OnCompleteLogin = callback;
  auto done = [callback](bool ok) {
    if (callback) callback(ok);
  };
  // A saved login answers at once, inside this call, with the saved token; no dialog is shown.
  if (Info()) {
    credential_ = sdk::cloud::Credential{"facebook", info_->token};
    done(true);
    return;
  }
  FB::LogInWithReadPermissions({"public_profile", "email"}, [this, done](std::optional<sdk::social::LoginResult> result) {
    if (!result) {
      done(false);
      Debugger::Log("User cancelled login");
      return;
    }
    if (!result->token) {
      done(false);
      Debugger::Log("result.AccessToken is NULL");
      return;
    }
    // Copied because the picture request's callback needs it after this one has returned.
    const sdk::social::AccessToken token = *result->token;
    Debugger::Log("FacebookLoginBridge access token received, expires " + token.ExpirationTime);
    if (!FB::IsLoggedIn()) {
      done(false);
      Debugger::Log("User cancelled login");
      return;
    }
    FB::API(PictureRequest, "GET", [this, token, done](sdk::social::GraphResult graph) {
      if (!graph.Error.empty()) {
        done(false);
        return;
      }
      Debugger::Log("FacebookLoginBridge _ UserId : " + token.UserId);
      LoginInfo i{token.TokenString, token.UserId, std::nullopt};
      // A reply without "data.url" only leaves the picture empty, while an error in the reply
      // fails the login.
      if (auto it = graph.ResultDictionary.find("data.url"); it != graph.ResultDictionary.end()) i.picture = it->second;
      SetInfo(i);
      // Set before done(true), because the login helper reads the credential inside that callback.
      credential_ = sdk::cloud::Credential{"facebook", i.token};
      done(true);
    });
  });
}

void FacebookLoginBridge::Logout() {
  Debugger::Log("FacebookLoginBridge :: Logout !!");
  Reset();
  FB::LogOut();
}

void FacebookLoginBridge::Reset() {
  Debugger::Log("FacebookLoginBridge :: Reset");
  info_.reset();
  loaded_ = false;
  // The stored copy must go too, or the next Info would load it back and Login would reuse it.
  if (login_info::IsStored(InfoKey)) {
    Debugger::Log("Remove FacebookLoginBridge Info");
    login_info::Remove(InfoKey);
  }
}
