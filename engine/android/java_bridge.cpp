/*
 * Lets C++ code use Java classes by name through a registry whose definitions hold static fields,
 * static methods and constructors as C++ callables. AndroidJavaClass and AndroidJavaObject find a
 * definition or object there and forward to it, and failed lookups throw a JavaException worded
 * like the matching Java error. Each world has its own registry, filled at construction by
 * installers from one process-wide list, so an installer must be added before the registry is
 * built.
 */
#include "engine/android/java_bridge.h"

#include <mutex>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::android {

namespace {

struct Installers {
  std::mutex mutex;
  std::vector<JavaClassRegistry::Installer> list;
};

// A function-local static is built on first use, so static initialisers of other source files can
// add installers in whatever order they run.
Installers& AllInstallers() {
  static Installers installers;
  return installers;
}

}  // namespace

JavaValue JavaObject::Call(const std::string& method, const JavaArgs&) {
  throw JavaException("java.lang.NoSuchMethodError: no method " + method + " in " + className_);
}

JavaValue JavaObject::Get(const std::string& field) {
  throw JavaException("java.lang.NoSuchFieldError: no field " + field + " in " + className_);
}

JavaClassRegistry::JavaClassRegistry() {
  JavaClassDef player;
  // The field is evaluated at each read, so a later change of currentActivity is seen. The lambda
  // holds this, so the registry must stay at its address.
  player.staticFields["currentActivity"] = [this]() -> JavaValue {
    if (!currentActivity) return std::monostate{};
    return currentActivity;
  };
  Register(kPlayerClass, std::move(player));
  std::vector<Installer> list;
  {
    auto& all = AllInstallers();
    // The list is copied under the lock and run after its release, so an installer that calls
    // AddInstaller does not deadlock; its addition reaches only registries built later.
    std::lock_guard lock(all.mutex);
    list = all.list;
  }
  for (auto* install : list) install(*this);
}

JavaClassRegistry& JavaClassRegistry::Current() { return World::Current().Service<JavaClassRegistry>(); }

// The constant true lets a namespace-scope variable be initialised by this call.
bool JavaClassRegistry::AddInstaller(Installer installer) {
  auto& all = AllInstallers();
  std::lock_guard lock(all.mutex);
  all.list.push_back(installer);
  return true;
}

// The pointer refers to the registry's own entry, which must stay in place while an
// AndroidJavaClass holds it.
const JavaClassDef* JavaClassRegistry::Find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

// The lookup reads name_ because className has been moved from, which requires name_ to be
// declared before def_. Past the check def_ is never null, so the other methods use it unchecked.
AndroidJavaClass::AndroidJavaClass(std::string className)
    : name_(std::move(className)), def_(JavaClassRegistry::Current().Find(name_)) {
  if (!def_) throw JavaException("java.lang.ClassNotFoundException: " + name_);
}

JavaValue AndroidJavaClass::CallStaticValue(const std::string& method, const JavaArgs& args) const {
  auto it = def_->staticMethods.find(method);
  if (it == def_->staticMethods.end())
    throw JavaException("java.lang.NoSuchMethodError: no static method " + method + " in " + name_);
  return it->second(args);
}

JavaValue AndroidJavaClass::GetStaticValue(const std::string& field) const {
  auto it = def_->staticFields.find(field);
  if (it == def_->staticFields.end())
    throw JavaException("java.lang.NoSuchFieldError: no static field " + field + " in " + name_);
  return it->second();
}

JavaObjectPtr AndroidJavaObject::Construct(const std::string& className, const JavaArgs& args) {
  // Built for its check: an unknown class throws here, so def below cannot be null.
  AndroidJavaClass cls(className);
  const auto* def = JavaClassRegistry::Current().Find(className);
  if (!def->construct) throw JavaException("java.lang.NoSuchMethodError: no constructor of " + className);
  auto obj = def->construct(args);
  // A constructor callable that yields null is turned into an exception, so callers always receive
  // an object.
  if (!obj) throw JavaException("java.lang.InstantiationException: " + className);
  return obj;
}

// An empty wrapper stands for Java null: using it throws instead of dereferencing a null pointer.
JavaValue AndroidJavaObject::CallValue(const std::string& method, const JavaArgs& args) const {
  if (!object_) throw JavaException("java.lang.NullPointerException: call of " + method + " on null");
  return object_->Call(method, args);
}

JavaValue AndroidJavaObject::GetValue(const std::string& field) const {
  if (!object_) throw JavaException("java.lang.NullPointerException: read of " + field + " on null");
  return object_->Get(field);
}

std::string AndroidJavaObject::ClassName() const {
  if (!object_) throw JavaException("java.lang.NullPointerException: class of null");
  return object_->className();
}

namespace detail {

void ThrowType(const std::string& what, const char* wanted) {
  throw JavaException("java.lang.ClassCastException: " + what + " did not give a " + wanted);
}

}  // namespace detail

namespace {

// Indexes count from 0, so asking for argument 2 of a two-argument call throws.
const JavaValue& Arg(const JavaArgs& args, size_t i) {
  if (i >= args.size()) throw JavaException("java.lang.IllegalArgumentException: missing argument " + std::to_string(i));
  return args[i];
}

}  // namespace

std::string ArgString(const JavaArgs& args, size_t i) { return detail::FromJava<std::string>(Arg(args, i), "argument"); }
int64_t ArgLong(const JavaArgs& args, size_t i) { return detail::FromJava<int64_t>(Arg(args, i), "argument"); }
bool ArgBool(const JavaArgs& args, size_t i) { return detail::FromJava<bool>(Arg(args, i), "argument"); }

// A Java null gives nullptr, whereas an absent argument or another type throws, so callers need to
// handle only null.
ProxyPtr ArgProxy(const JavaArgs& args, size_t i) {
  const auto& v = Arg(args, i);
  if (std::holds_alternative<std::monostate>(v)) return nullptr;
  if (auto* p = std::get_if<ProxyPtr>(&v)) return *p;
  throw JavaException("java.lang.ClassCastException: argument " + std::to_string(i) + " is not a proxy");
}

// Follows the same rules as ArgProxy; a proxy is a separate alternative of the variant and is
// refused here.
JavaObjectPtr ArgObject(const JavaArgs& args, size_t i) {
  const auto& v = Arg(args, i);
  if (std::holds_alternative<std::monostate>(v)) return nullptr;
  if (auto* p = std::get_if<JavaObjectPtr>(&v)) return *p;
  throw JavaException("java.lang.ClassCastException: argument " + std::to_string(i) + " is not an object");
}

void SendMessageToObject(const std::string& objectName, const std::string& method, const std::string& arg) {
  // The strings are captured by value because the job may run after the caller's references have
  // ended. The target is looked up when the job runs, so an object removed in between gives a
  // warning.
  World::Current().Post([objectName, method, arg] {
    GameObject* target = World::Current().Find(objectName);
    if (!target) {
      Log::Warning("SendMessage: no object " + objectName + " for " + method);
      return;
    }
    target->SendMessage(method, arg);
  });
}

}  // namespace engine::android
