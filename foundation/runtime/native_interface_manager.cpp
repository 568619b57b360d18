/*
 * Turns calls that arrive from Java as a method name plus arguments into C++ events and log lines.
 * Each proxy's Invoke compares the name, converts the arguments by position and passes them on; a
 * name it does not know becomes a Java NoSuchMethodError. The memory side also registers itself:
 * StartReporting stores the proxy in the current world's ReporterState and hands it to the Android
 * application object, after which notices come back through MemoryReporter::Invoke.
 */
#include "foundation/runtime/native_interface_manager.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/util/format.h"

using engine::android::JavaArgs;
using engine::android::JavaValue;

// The names are matched exactly, case included. A known name without subscribers is accepted
// silently, and its arguments are not even read, because the conversion sits behind the Empty
// check.
JavaValue NativeInterfaceManager::Invoke(const std::string& method, const JavaArgs& args) {
  using namespace engine::android;
  if (method == "alertButtonClicked") {
    if (!onAlertButtonClicked.Empty()) onAlertButtonClicked.Invoke(ArgString(args, 0));
  } else if (method == "alertButtonCanceled") {
    if (!onAlertButtonCanceled.Empty()) onAlertButtonCanceled.Invoke();
  } else if (method == "showShareClosed") {
    if (!onShareClosed.Empty()) onShareClosed.Invoke(ArgBool(args, 0));
  } else if (method == "takePhotoSucceeded") {
    if (!onTakePhotoSucceeded.Empty()) onTakePhotoSucceeded.Invoke(ArgString(args, 0));
  } else if (method == "takePhotoCanceled") {
    if (!onTakePhotoCanceled.Empty()) onTakePhotoCanceled.Invoke();
  } else if (method == "selectAlbumSucceeded") {
    if (!onSelectAlbumSucceeded.Empty()) onSelectAlbumSucceeded.Invoke(ArgString(args, 0));
  } else if (method == "selectAlbumCanceled") {
    if (!onSelectAlbumCanceled.Empty()) onSelectAlbumCanceled.Invoke();
  } else if (method == "OnPermissionGranted") {
    if (!onPermissionGranted.Empty()) onPermissionGranted.Invoke(static_cast<int>(ArgLong(args, 0)));
  } else {
    throw JavaException("java.lang.NoSuchMethodError: " + method + " of " + javaInterface());
  }
  return {};
}

namespace {

struct ReporterState {
  std::shared_ptr<MemoryReporter> mr;
};

}  // namespace

std::shared_ptr<MemoryReporter> MemoryReporter::mr() { return engine::World::Current().Service<ReporterState>().mr; }

void MemoryReporter::StartReporting() {
  auto& s = engine::World::Current().Service<ReporterState>();
  if (s.mr) {
    engine::Log::Warning("MemoryReporter aleady running...");
    return;
  }
  // Stored before the Java calls because the proxy is built from this pointer. If any of them
  // throws, the catch block clears it again, so a later start is not turned away as already
  // running.
  s.mr = std::make_shared<MemoryReporter>();
  try {
    engine::android::AndroidJavaClass player(engine::android::kPlayerClass);
    auto activity = player.GetStatic<engine::android::AndroidJavaObject>("currentActivity");
    activity.Call<engine::android::AndroidJavaObject>("getApplication")
        .Call("SetListener", engine::android::ProxyPtr(s.mr));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("MemoryReporter.StartReporting failed: ") + e.what());
    s.mr.reset();
  }
}

void MemoryReporter::onTrimMemory(int level, const std::string& pss) {
  // With pss "312" and a memory size of 3800, used is "312/3800" and the line for level 15 ends in
  // "(15) : 312/3800mb".
  const std::string used = foundation::Format("{0}/{1}", pss, engine::Application::systemMemorySize());
  engine::Log::Info(foundation::Format("MemoryReporter.OnTrimMemory({0}) : {1}mb", level, used));
}

JavaValue MemoryReporter::Invoke(const std::string& method, const JavaArgs& args) {
  if (method != "onTrimMemory")
    throw engine::android::JavaException("java.lang.NoSuchMethodError: " + method + " of " + javaInterface());
  onTrimMemory(static_cast<int>(engine::android::ArgLong(args, 0)), engine::android::ArgString(args, 1));
  return {};
}
