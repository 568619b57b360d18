#pragma once
// The authentication back end that the login facade drives.
#include <functional>

class LoginHelperInstance {
 public:
  virtual ~LoginHelperInstance() = default;
  // Starts the start-up check; onSuccessLogin runs when a signed-in account is found.
  virtual void Initialize(std::function<void()> onSuccessLogin) = 0;
};

// The cloud authentication back end.
class FirebaseLoginHelperInstance : public LoginHelperInstance {
 public:
  void Initialize(std::function<void()> onSuccessLogin) override {
    onSuccessLogin_ = std::move(onSuccessLogin);
  }

 private:
  std::function<void()> onSuccessLogin_;
};
