/*
 * Gets a Google ID token and hands it on as a cloud credential, starting the native sign-in only
 * when no earlier login is saved. Info fills info_ from protected storage on first use, SetInfo
 * updates memory and storage, and Reset empties both. After a native sign-in the account's values
 * are read from the GoogleSignIn singleton, saved and turned into the credential.
 */
#include "playerdata/login/google_login_bridge.h"

#include <nlohmann/json.hpp>

#include "foundation/runtime/debugger.h"
#include "playerdata/login/google_sign_in.h"
#include "playerdata/login/login_info_store.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;

}  // namespace

const std::optional<GoogleLoginBridge::LoginInfo>& GoogleLoginBridge::Info() {
  if (loaded_ || info_) return info_;
  // Set before the load, so a failed read is not repeated until Reset lowers it.
  loaded_ = true;
  if (auto text = login_info::Load(InfoKey)) {
    try {
      const auto j = nlohmann::json::parse(*text);
      auto field = [&j](const char* name) {
        // The contains test must come first: on a const json, operator[] needs the key to exist. A
        // missing or non-string field becomes an empty string.
        return j.contains(name) && j[name].is_string() ? j[name].get<std::string>() : std::string();
      };
      info_ = LoginInfo{field("email"), field("id"), field("idToken"), field("serverAuthCode"), field("displayName")};
    } catch (const std::exception&) {
      Debugger::LogError("GoogleLoginBridge Info is not readable");
    }
  }
  if (!info_) Debugger::Log("GoogleLoginBridge Info is not saved");
  return info_;
}

void GoogleLoginBridge::SetInfo(std::optional<LoginInfo> value) {
  info_ = std::move(value);
  // With none given, Info keeps answering none from here on, although the stored text is not
  // removed.
  loaded_ = true;
  if (!info_) return;
  Debugger::Log("Save GoogleLoginBridge Info");
  const nlohmann::json j{{"email", info_->email},
                         {"id", info_->id},
                         {"idToken", info_->idToken},
                         {"serverAuthCode", info_->serverAuthCode},
                         {"displayName", info_->displayName}};
  login_info::Save(InfoKey, j.dump());
}

std::optional<std::string> GoogleLoginBridge::UniqueId() {
  if (!Info()) {
    Debugger::Log("GoogleLoginBridge's Info is null !!");
    return std::nullopt;
  }
  return info_->id;
}

void GoogleLoginBridge::Login(std::function<void(bool)> callback) {
  Debugger::Assert(static_cast<bool>(callback), "callback is null");
  // A saved login completes inside this call, using the saved ID token.
  if (Info()) {
    credential_ = sdk::cloud::Credential{"google", info_->idToken};
    if (callback) callback(true);
    return;
  }
  GoogleSignIn::Instance()->SignIn([this, callback](GoogleSignIn::Result result) {
    if (result.state != GoogleSignIn::STATE::SUCCEED) {
      if (callback) callback(false);
      return;
    }
    // The result carries only a state and a message, so the account's values are fetched from the
    // singleton, and only after SUCCEED.
    auto* g = GoogleSignIn::Instance();
    LoginInfo i{g->Email(), g->Id(), g->IdToken(), g->ServerAuthCode(), g->DisplayName()};
    Debugger::Log("GoogleSignIn::Login::email " + i.email);
    Debugger::Log("GoogleSignIn::Login::id " + i.id);
    Debugger::Log("GoogleSignIn::Login::displayName " + i.displayName);
    SetInfo(i);
    // Must precede the callback, in which the login helper reads the credential.
    credential_ = sdk::cloud::Credential{"google", i.idToken};
    if (callback) callback(true);
  });
}

void GoogleLoginBridge::Logout() {
  Debugger::Log("GoogleLoginBridge :: Logout !!");
  Reset();
  GoogleSignIn::Instance()->SignOut();
}

// Forgets the login in memory and storage without signing out of Google; Logout does both. The
// login helper calls it when the cloud refuses the credential.
void GoogleLoginBridge::Reset() {
  Debugger::Log("GoogleLoginBridge :: Reset");
  info_.reset();
  loaded_ = false;
  if (login_info::IsStored(InfoKey)) {
    Debugger::Log("Remove GoogleLoginBridge Info");
    login_info::Remove(InfoKey);
  }
}
