/*
 * Serves a single notification object whose calls are checked, recorded and then answered as
 * scripted. Both operations follow the same order: argument checks, an entry in calls, the
 * scripted answer, and a change to the scheduled map only when that answer is true. The object and
 * its records live in the LocalNotification service.
 */
#include "sdk/android/local_notification.h"

#include "engine/core/world.h"

namespace sdk::android {

using engine::android::JavaArgs;
using engine::android::JavaClassDef;
using engine::android::JavaClassRegistry;
using engine::android::JavaException;
using engine::android::JavaObject;
using engine::android::JavaValue;

namespace {

// Only an explicit Java null becomes nullopt; an index past the end goes on to ArgString like any
// other value.
std::optional<std::string> ArgOptionalString(const JavaArgs& args, size_t i) {
  if (i < args.size() && std::holds_alternative<std::monostate>(args[i])) return std::nullopt;
  return engine::android::ArgString(args, i);
}

// Accepts only the 32-bit integer type, without conversion: a missing argument, a 64-bit integer
// or a text throws.
int32_t ArgInt(const JavaArgs& args, size_t i) {
  if (i < args.size())
    if (auto* v = std::get_if<int32_t>(&args[i])) return *v;
  throw JavaException("java.lang.IllegalArgumentException: argument " + std::to_string(i) + " is not an int");
}

bool Answer(LocalNotification& n, const std::string& method) {
  if (n.answer == LocalNotification::Answer::Throw)
    throw JavaException("java.lang.RuntimeException: " + method + " failed");
  return n.answer == LocalNotification::Answer::True;
}

class LocalNotificationObject : public JavaObject {
 public:
  LocalNotificationObject() : JavaObject(kLocalNotificationClass) {}

  JavaValue Call(const std::string& method, const JavaArgs& a) override {
    auto& n = LocalNotification::Current();
    if (method == "registNotification") {
      using engine::android::ArgBool;
      using engine::android::ArgString;
      if (a.size() != 8) throw JavaException("java.lang.NoSuchMethodError: registNotification takes 8 arguments");
      // The initialiser follows the field order of Call, not the Java order, so index comes from
      // argument 4 and message from argument 0. Reordering the fields of Call means reordering
      // this list.
      LocalNotification::Call c{method,          ArgInt(a, 4),     ArgString(a, 0),
                                ArgString(a, 1), ArgString(a, 2),  ArgBool(a, 3),
                                ArgBool(a, 5),   ArgOptionalString(a, 6), ArgOptionalString(a, 7)};
      // Recorded before Answer, which may throw, so a call scripted to fail still appears in
      // calls. One with a wrong argument count does not.
      n.calls.push_back(c);
      const bool ok = Answer(n, method);
      // Scheduling an index again replaces the earlier entry.
      if (ok) n.scheduled[c.index] = {c.title, c.message, c.date};
      return ok;
    }
    if (method == "unregistNotification") {
      if (a.size() != 1) throw JavaException("java.lang.NoSuchMethodError: unregistNotification takes 1 argument");
      LocalNotification::Call c;
      c.method = method;
      c.index = ArgInt(a, 0);
      n.calls.push_back(c);
      const bool ok = Answer(n, method);
      if (ok) n.scheduled.erase(c.index);
      return ok;
    }
    return JavaObject::Call(method, a);
  }
};

void Install(JavaClassRegistry& registry) {
  JavaClassDef def;
  def.staticMethods["instance"] = [](const JavaArgs&) -> JavaValue { return LocalNotification::Current().Instance(); };
  registry.Register(kLocalNotificationClass, std::move(def));
}

[[maybe_unused]] const bool installed = JavaClassRegistry::AddInstaller(&Install);

}  // namespace

engine::android::JavaObjectPtr LocalNotification::Instance() {
  if (!instance_) instance_ = std::make_shared<LocalNotificationObject>();
  return instance_;
}

// Subtracts the service's own reference: a use count of 3 means 2 outside holders. Before the
// object is made the result is 0.
long LocalNotification::Handles() const { return instance_ ? instance_.use_count() - 1 : 0; }

LocalNotification& LocalNotification::Current() { return engine::World::Current().Service<LocalNotification>(); }

}  // namespace sdk::android
