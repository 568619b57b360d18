#include "playerdata/login/login_helper.h"

#include <stdexcept>

#include "engine/core/world.h"

namespace {

struct LoginHelperState {
  std::shared_ptr<LoginHelperInstance> instance;
  std::map<LoginBridge::TYPE, std::shared_ptr<LoginBridge>> loginBridges;
  LoginBridge::TYPE loggedInType = LoginBridge::TYPE::NONE;
};

LoginHelperState& S() { return engine::World::Current().Service<LoginHelperState>(); }

}  // namespace

void LoginHelper::SetInstance(std::shared_ptr<LoginHelperInstance> instance) {
  S().instance = instance;
  if (instance) instance->Initialize(&LoginHelper::OnSuccessLogin);
}

void LoginHelper::AddLoginBridge(std::shared_ptr<LoginBridge> bridge) {
  auto [it, added] = S().loginBridges.emplace(bridge->Type(), bridge);
  if (!added)
    throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                bridge->BridgeName());
}

LoginHelperInstance* LoginHelper::instance() { return S().instance.get(); }

LoginBridge* LoginHelper::GetLoginBridge(LoginBridge::TYPE type) {
  if (type == LoginBridge::TYPE::NONE) return nullptr;
  auto& bridges = S().loginBridges;
  auto it = bridges.find(type);
  return it == bridges.end() ? nullptr : it->second.get();
}

const std::map<LoginBridge::TYPE, std::shared_ptr<LoginBridge>>& LoginHelper::loginBridges() {
  return S().loginBridges;
}

void LoginHelper::OnSuccessLogin() {}

bool LoginHelper::IsLogin() { return S().instance && S().instance->IsLogin(); }

LoginBridge::TYPE LoginHelper::LoggedInType() { return S().loggedInType; }
void LoginHelper::SetLoggedInType(LoginBridge::TYPE type) { S().loggedInType = type; }

std::string LoginHelper::LoggedInBridgeName() {
  auto* bridge = GetLoginBridge(LoggedInType());
  return bridge ? bridge->BridgeName() : "";
}

std::string LoginHelper::LoggedInUniqueId() { return S().instance ? S().instance->UniqueId() : ""; }

engine::Task<LoginHelperInstance::ErrorReason> LoginHelper::DeleteUser() {
  using Reason = LoginHelperInstance::ErrorReason;
  auto instance = S().instance;
  if (!instance || !instance->IsLogin()) co_return Reason::Fail("Not Logined");
  if (LoggedInType() == LoginBridge::TYPE::NONE && !instance->IsAnonymous()) co_return Reason::Fail("None LoginType");
  auto answer = co_await instance->DeleteUser();
  co_return answer;
}

void LoginHelper::Logout() {
  S().loggedInType = LoginBridge::TYPE::NONE;
  if (S().instance) S().instance->SignOut();
}
