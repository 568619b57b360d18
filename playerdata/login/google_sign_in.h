/*
 * Provides a scene-singleton base and, on top of it, a sign-in front that forwards to an
 * exchangeable Interface component. The singleton's state belongs to the engine world: Instance
 * finds or creates the object, Awake registers it, and Finalize takes it out again. GoogleSignIn
 * keeps one pending flag and one error, which the plug-in's messages update and its sign-in
 * routine reads.
 */
#pragma once
// Google sign-in through the maker's native plug-in. GoogleSignIn lives on the scene object
// "GoogleSignIn" for the whole run; the plug-in answers by engine messages to that object.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/task/routine.h"
#include "foundation/util/type_name.h"

// A scene singleton made on first use under the type's name and kept across scenes.
template <class T>
class SignInSingletonComponent : public engine::Component {
 public:
  static T* Instance() {
    auto& s = Shared(engine::World::Current());
    // Once the registered instance has been destroyed, callers get null instead of a new object,
    // for example during shutdown.
    if (s._IsDestory) return nullptr;
    if (!s._Instance) {
      // Catches an object already in the scene that has not registered itself yet, and initializes
      // it right away.
      if (T* found = engine::World::Current().FindObjectOfType<T>()) {
        s._Instance = found;
        found->InitializeOnce();
      }
    }
    if (!s._Instance) {
      engine::GameObject* go = engine::World::Current().CreateGameObject(foundation::TypeName<T>());
      go->AddComponent<T>();  // registers itself in Awake
    }
    return s._Instance.Get();
  }
  // Only looks; unlike Instance it never creates the object.
  static bool IsInstanced() { return static_cast<bool>(Shared(engine::World::Current())._Instance); }

  // Read once in Awake, so a change after that has no effect.
  bool _isDontDestroy = true;

 protected:
  virtual void OnInitialize() {}
  virtual void OnFinalize() {}

  void Awake() override {
    auto& s = Shared(world());
    // Holds only if T derives from SignInSingletonComponent<T>, so a subclass must pass itself as
    // the argument.
    T* self = static_cast<T*>(this);
    // The newest copy wins. Finalizing the older one empties _Instance and raises _IsDestory, so
    // the flag is lowered again here; otherwise Instance would answer null from then on.
    if (s._Instance && s._Instance.Get() != self) {
      T* other = s._Instance.Get();
      other->Finalize();
      world().Destroy(other);
      s._IsDestory = false;
    }
    s._Instance = self;
    if (_isDontDestroy) world().DontDestroyOnLoad(gameObject());
    InitializeOnce();
  }
  void OnDestroy() override { Finalize(); }

 private:
  // Nested in the template, so each T has its own set, and reached through the world rather than
  // as C++ statics.
  struct Statics {
    engine::Ref<T> _Instance;
    bool _IsSingletonInitialized = false;
    bool _IsDestory = false;
  };
  static Statics& Shared(engine::World& world) { return world.Service<Statics>(); }
  void InitializeOnce() {
    auto& s = Shared(world());
    // Both Instance and Awake come through here, so an object found before its Awake is not
    // initialized a second time.
    if (s._IsSingletonInitialized) return;
    OnInitialize();
    s._IsSingletonInitialized = true;
  }
  bool finalized_ = false;
  void Finalize() {
    // A replaced copy is finalized in Awake and again in OnDestroy; the second call must do
    // nothing.
    if (finalized_) return;
    finalized_ = true;
    auto& s = Shared(world());
    // Only the registered instance clears the shared state, so a late OnDestroy of another copy
    // leaves the current one in place.
    if (s._Instance.Get() == static_cast<T*>(this)) {
      s._Instance = nullptr;
      s._IsDestory = true;
    }
    OnFinalize();
  }
};

class GoogleSignIn : public SignInSingletonComponent<GoogleSignIn> {
 public:
  enum class STATE { SUCCEED = 0, CANCEL = 1, FAILED = 2 };
  struct Result {
    STATE state = STATE::SUCCEED;
    // Empty on success, "User Cancel" on a cancel, otherwise the plug-in's failure text.
    std::string message;
  };

  // Separates the front from the platform: the Android class calls the plug-in and the mock only
  // logs.
  class Interface : public engine::Component {
   public:
    virtual std::string Email() = 0;
    virtual std::string Id() = 0;
    virtual std::string IdToken() = 0;
    virtual std::string ServerAuthCode() = 0;
    virtual std::string DisplayName() = 0;
    virtual void SignIn() = 0;
    virtual void SignOut() = 0;
    virtual void SetDebugMode(bool isEnable) = 0;
  };

  std::string TypeName() const override { return "GoogleSignIn"; }

  void SignIn(std::function<void(Result)> callback);
  void SignOut();
  void SetDebugMode(bool isEnable);
  std::string Email();
  std::string Id();
  std::string IdToken();
  std::string ServerAuthCode();
  std::string DisplayName();
  static bool IsCurrentPlatformSupported() { return true; }
  bool IsSignIn() const { return !Error || Error->empty(); }

  // Engine messages of the native side.
  void OnSignInSuccessed();
  void OnSignInFailed(const std::string& message);
  void OnSignInUserCancel();
  Result GetResult();

  Interface* _interface = nullptr;
  // Up from the start of a sign-in until one of the three answers arrives; the routine waits on
  // it.
  bool IsConnecting = false;
  // No value means the last answer was a success or none has come yet.
  std::optional<std::string> Error;

 protected:
  void Awake() override;
  void OnInitialize() override;

 private:
  engine::Routine CoSignIn(std::function<void(Result)> callback);
};

// The native plug-in, one Java class handle per call.
class GoogleSignInAndroid : public GoogleSignIn::Interface {
 public:
  std::string Email() override;
  std::string Id() override;
  std::string IdToken() override;
  std::string ServerAuthCode() override;
  std::string DisplayName() override;
  void SignIn() override;
  void SignOut() override;
  void SetDebugMode(bool isEnable) override;
};

// Answers nothing and only logs; not attached in this build.
class GoogleSignInMock : public GoogleSignIn::Interface {
 public:
  std::string Email() override { return ""; }
  std::string Id() override { return ""; }
  std::string IdToken() override { return ""; }
  std::string ServerAuthCode() override { return ""; }
  std::string DisplayName() override { return ""; }
  void SignIn() override;
  void SignOut() override;
  void SetDebugMode(bool isEnable) override;
};
