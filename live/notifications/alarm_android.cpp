/*
 * Turns a schedule or a cancel into a call on the Java notification object and its outcome into a
 * bool. Both paths go through CallInstance, which fetches the object anew for each call and turns
 * exceptions into a logged false. Register reports that result directly, while Unregister calls
 * once per entry and counts the failures.
 */
#include "live/notifications/alarm_android.h"

#include <exception>

#include "engine/android/java_bridge.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"

namespace Ombrix {

using engine::android::AndroidJavaClass;
using engine::android::AndroidJavaObject;
using engine::android::JavaArgs;
using engine::android::JavaValue;
using Log = ZarnPlatform::Diagnostics::Debugger;

namespace {

// An absent text becomes the empty alternative of the Java value, which keeps it distinct from an
// empty string.
JavaValue OrNull(const std::optional<std::string>& text) {
  if (!text) return std::monostate{};
  return *text;
}

// One call on the class's single object; the class and the object go out of scope on return,
// also when the call throws. A missing class or a thrown call answers false.
bool CallInstance(const char* what, const std::string& method, const JavaArgs& args) {
  try {
    AndroidJavaClass cls(AlarmAndroid::ClassName);
    const auto instance = cls.CallStatic<AndroidJavaObject>("instance");
    // The Java method's own answer is passed on, so false can also mean that the call ran and
    // declined.
    return engine::android::detail::FromJava<bool>(instance.CallValue(method, args), method);
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " : " + e.what());
    return false;
  }
}

}  // namespace

std::string AlarmAndroid::DateText(foundation::DateTime date) {
  // For example, five past six in the evening on 24 December 2018 gives "12/24/2018 18:05:00". The
  // invariant format keeps the device's language from changing the text.
  return foundation::FormatInvariant(date, "MM/dd/yyyy HH:mm:ss");
}

bool AlarmAndroid::Register(int index, const std::string& title, const std::string& message,
                            foundation::DateTime date, bool isSoundEnabled, bool bigText,
                            const std::optional<std::string>& pictureName,
                            const std::optional<std::string>& background) {
  const std::string dateText = DateText(date);
  const bool ok = CallInstance("AlarmAndroid.Register", "registNotification",
                               {message, title, dateText, isSoundEnabled, static_cast<int32_t>(index), bigText,
                                OrNull(pictureName), OrNull(background)});
  Log::Verbose(std::string("AlarmRegister : ") + (ok ? "Success" : "Fail") + "  (" + title + " - " + dateText + ")");
  return ok;
}

int AlarmAndroid::Unregister(const std::vector<Alarm::Entry>& entries, int) {
  int failCnt = 0;
  // A failed cancel does not stop the loop, so the remaining entries are still tried.
  for (const auto& entry : entries) {
    const bool ok = CallInstance("AlarmAndroid.Unregister", "unregistNotification", {static_cast<int32_t>(entry.index)});
    Log::Verbose(std::string("AlarmUnregister : ") + (ok ? "Success" : "Fail"));
    if (!ok) ++failCnt;
  }
  if (failCnt > 0) Log::Verbose(foundation::Format("AlarmUnregister failCnt : {0}", failCnt));
  return failCnt;
}

}  // namespace Ombrix
