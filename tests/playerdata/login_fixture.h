/*
 * Runs the game's login stack against scripted SDKs and writes what happens into one ordered list
 * of text lines, the trace. Start closes the world before it, opens a new one over the same folder
 * and authentication device, and hooks the SDK calls, analytics and login events to the trace.
 * Login, LoginAndWait and Delete then drive the facade, while Run and Settle let frames pass.
 * Because the folder and the device outlive a world, a second Start acts as a restart of the game
 * with its saved data and its signed-in account.
 */
#pragma once
// A device for the login tests: worlds over one data folder and one authentication device, the
// cloud SDK's check run as at start-up, the game's login back end and bridges, and a recorder of
// what the stand-ins were asked and what the facade raised.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "playerdata/login/facebook_login_bridge.h"
#include "playerdata/login/firebase_login_helper_instance.h"
#include "playerdata/login/google_login_bridge.h"
#include "playerdata/login/login_helper.h"
#include "sdk/android/google_sign_in_plugin.h"
#include "sdk/cloud/auth.h"
#include "sdk/social/social_sdk.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace logintest {

// Turns an analytics event into one trace line, its parameters appended as key=value, such as
// "analytics login method=FACEBOOK".
class Recorder : public IAnalyticsSender {
 public:
  explicit Recorder(std::vector<std::string>* trace) : trace_(trace) {}
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& p) override {
    // Tests compare whole traces, so an event that does not come from a login would break them.
    if (name == "devicetoken") return;  // the cloud start-up's own
    std::string line = "analytics " + name;
    for (auto& [k, v] : p.ToStringDictionary()) line += " " + k + "=" + v;
    trace_->push_back(line);
  }

 private:
  // Not owned. It points at the fixture's trace, which has to outlive the sender.
  std::vector<std::string>* trace_;
};

class LoginDevice : public ::testing::Test {
 protected:
  std::filesystem::path dir = fixtures::FreshTestDir("login");
  // Held by the fixture and not by a world: a test can put an account in it before Start, and the
  // account is still there after a restart.
  std::shared_ptr<sdk::cloud::AuthDevice> device = std::make_shared<sdk::cloud::AuthDevice>();
  std::unique_ptr<engine::World> world;
  std::shared_ptr<FirebaseLoginHelperInstance> backEnd;
  std::vector<std::string> trace;
  testutil::LogCapture log;
  std::unique_ptr<PlatformContext> context;

  LoginDevice() {
    std::filesystem::create_directories(dir / "res");
    // The resource files have to exist before Start, which hands their folder to the new world.
    std::ofstream(dir / "res" / "zarnmodule.configuration") << R"({"protected_storage_key": "a test key"})";
    std::ofstream(dir / "res" / "zarnplatform.configuration")
        << R"({"bundle": "com.ombrix.pipepuzzle", "storeType": "GoogleStore"})";
  }
  ~LoginDevice() override {
    // End still saves preferences into the folder, so it has to run before the folder is removed.
    End();
    std::filesystem::remove_all(dir);
  }

  // A new world on the device: the cloud check as at start-up, then the back end and the
  // bridges as the binder registers them. With `context`, the platform context starts first
  // (its first-run flag comes from the store).
  void Start(bool withContext = false) {
    // The old world must have saved and gone before a new one opens the same prefs.db.
    End();
    engine::World::Options o;
    o.resourcesRoot = dir / "res";
    o.prefsPath = dir / "prefs.db";
    world = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();  // this thread is the main one
    ZarnPlatform::Diagnostics::Debugger::SetEnableLocalLog(true);
    // The authentication object is fetched again for the new world and given the lasting device,
    // before anything can ask who is signed in.
    sdk::cloud::FirebaseAuth::DefaultInstance().UseDevice(device);
    sdk::cloud::FirebaseAuth::DefaultInstance().onCall = [this](const std::string& op, const std::vector<std::string>& a) {
      Record("auth." + op, a);
    };
    sdk::social::FB::OnCall() = [this](const std::string& op, const std::vector<std::string>& a) { Record(op, a); };
    sdk::android::GoogleSignInPlugin::Current().onMessage = [this](const std::string&, const std::string& m,
                                                                   const std::string& arg) {
      trace.push_back("message " + m + (arg.empty() ? "" : " " + arg));
    };
    // The sender shares the trace, so analytics lines keep their place among the SDK calls and
    // events.
    AnalyticsHelper::AddSender(std::make_shared<Recorder>(&trace));
    if (withContext) {
      context = std::make_unique<PlatformContext>();
      context->Initialize();
    }
    ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
    Ombrix::Platform::InitBAAS().Invoke();
    backEnd = std::make_shared<FirebaseLoginHelperInstance>();
    LoginHelper::SetInstance(backEnd);
    LoginHelper::AddLoginBridge(std::make_shared<FacebookLoginBridge>());
    LoginHelper::AddLoginBridge(std::make_shared<GoogleLoginBridge>());
    LoginHelper::OnSuccessLogin().Add({this, "login"}, [this](std::string n, std::string id) {
      trace.push_back("OnSuccessLogin " + n + " " + id);
    });
    LoginHelper::OnSuccessLogout().Add({this, "logout"}, [this] { trace.push_back("OnSuccessLogout"); });
    LoginHelper::OnInitWithLoggedIn().Add({this, "init"}, [this](std::string n, std::string id) {
      // The suffix shows whether the event came before or after the end of the start-up check; a
      // line without it was raised before.
      trace.push_back("OnInitWithLoggedIn " + n + " " + id + (LoginHelper::IsFinishedInitialize() ? " finished" : ""));
    });
  }
  void End() {
    // Makes a second call harmless, as when a test calls End itself and the destructor follows.
    if (!world) return;
    if (context) context->OnApplicationQuit();  // records the last-played time
    // Saved after the context has quit, so that what it recorded is included, and before the
    // objects and their world are released.
    engine::PlayerPrefs::Save();
    context.reset();
    backEnd.reset();
    world.reset();
  }
  // Joins the call and its arguments with spaces, for example "fb.login public_profile email".
  void Record(const std::string& op, const std::vector<std::string>& args) {
    std::string line = op;
    for (auto& a : args) line += " " + a;
    trace.push_back(line);
  }
  void Run(int frames = 1) {
    // A frame is a sixtieth of a second, so 60 frames make one second of game time.
    for (int i = 0; i < frames; ++i) world->Tick(1.0f / 60);
  }
  // Runs until the start-up check has ended.
  void Settle() { ASSERT_TRUE(world->TickUntil([] { return LoginHelper::IsFinishedInitialize(); }, 2000)); }

  struct Answer {
    bool done = false, ok = false;
  };
  // The answer is shared with the callback, so a late callback still has a valid place to write.
  // It may already be done on return, when the facade answers within the call.
  std::shared_ptr<Answer> Login(LoginBridge::TYPE type) {
    auto a = std::make_shared<Answer>();
    LoginHelper::Login(type, [this, a](bool ok) {
      *a = {true, ok};
      trace.push_back(std::string("callback ") + (ok ? "true" : "false"));
    });
    return a;
  }
  bool LoginAndWait(LoginBridge::TYPE type) {
    auto a = Login(type);
    world->TickUntil([a] { return a->done; }, 3000);
    // Not fatal: if no answer came within the limit, the test is marked as failed and false is
    // returned.
    EXPECT_TRUE(a->done);
    return a->ok;
  }
  LoginHelper::ErrorReason Delete() {
    auto task = LoginHelper::DeleteUser();
    world->TickUntil([&task] { return task.IsDone(); }, 3000);
    EXPECT_TRUE(task.IsDone());
    return task.Result();
  }
  // Looks in the plain preferences alone; protected values are asked for through ProtectedPrefs.
  static bool Stored(const char* key) { return engine::PlayerPrefs::HasKey(key); }
  bool Has(const std::string& part) const {
    // Matches part of a line, so "auth.signIn" finds the call whatever its arguments were.
    for (auto& t : trace)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace logintest
