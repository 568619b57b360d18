#pragma once
// The bridge to named Java classes. On this platform the "Java side" is a registry of C++
// stand-in classes (provided by sdk/): a class has an optional constructor, static methods and
// static fields; its objects answer instance calls by method name. Native objects are handed to
// the Java side as interface proxies whose methods the stand-ins call back by name.
// A missing class, method or field throws JavaException, as the platform's bridge does.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine::android {

class JavaObject;
class AndroidJavaProxy;
using JavaObjectPtr = std::shared_ptr<JavaObject>;
using ProxyPtr = std::shared_ptr<AndroidJavaProxy>;

// One argument or result of a bridge call. std::monostate is Java null (and void).
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaObjectPtr, ProxyPtr>;
using JavaArgs = std::vector<JavaValue>;

class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object living on the Java side (a stand-in instance).
class JavaObject {
 public:
  explicit JavaObject(std::string className) : className_(std::move(className)) {}
  virtual ~JavaObject() = default;
  const std::string& className() const { return className_; }
  // Instance call by name; the default knows no method.
  virtual JavaValue Call(const std::string& method, const JavaArgs& args);
  virtual JavaValue Get(const std::string& field);

 private:
  std::string className_;
};

// A native object that implements a Java interface; the Java side calls Invoke by method name.
class AndroidJavaProxy {
 public:
  explicit AndroidJavaProxy(std::string javaInterface) : javaInterface_(std::move(javaInterface)) {}
  virtual ~AndroidJavaProxy() = default;
  const std::string& javaInterface() const { return javaInterface_; }
  virtual JavaValue Invoke(const std::string& method, const JavaArgs& args) = 0;

 private:
  std::string javaInterface_;
};

struct JavaClassDef {
  std::function<JavaObjectPtr(const JavaArgs&)> construct;  // empty: the class has no public constructor
  std::map<std::string, std::function<JavaValue(const JavaArgs&)>> staticMethods;
  std::map<std::string, std::function<JavaValue()>> staticFields;
};

// The classes known to the Java side of the current world. Installers (the sdk's stand-ins)
// fill every new registry.
class JavaClassRegistry {
 public:
  using Installer = void (*)(JavaClassRegistry&);

  JavaClassRegistry();
  static JavaClassRegistry& Current();
  // Adds an installer run for every registry made afterwards; returns true for static registration.
  static bool AddInstaller(Installer installer);

  void Register(const std::string& name, JavaClassDef def) { classes_[name] = std::move(def); }
  void Unregister(const std::string& name) { classes_.erase(name); }
  const JavaClassDef* Find(const std::string& name) const;

  // The running activity, read through the engine player class's static field.
  JavaObjectPtr currentActivity;

 private:
  std::map<std::string, JavaClassDef> classes_;
};

// The engine's Java player class; its static field "currentActivity" is the running activity.
inline constexpr const char* kPlayerClass = "com.pipeengine.player.EnginePlayer";

namespace detail {

template <class T>
JavaValue ToJava(T&& v);

template <class R>
R FromJava(JavaValue v, const std::string& what);

}  // namespace detail

class AndroidJavaObject;

class AndroidJavaClass {
 public:
  // Throws JavaException when no class of that name exists.
  explicit AndroidJavaClass(std::string className);
  const std::string& className() const { return name_; }

  template <class R = void, class... A>
  R CallStatic(const std::string& method, A&&... args) const {
    return detail::FromJava<R>(CallStaticValue(method, {detail::ToJava(std::forward<A>(args))...}),
                               name_ + "." + method);
  }
  template <class R>
  R GetStatic(const std::string& field) const {
    return detail::FromJava<R>(GetStaticValue(field), name_ + "." + field);
  }
  JavaValue CallStaticValue(const std::string& method, const JavaArgs& args) const;
  JavaValue GetStaticValue(const std::string& field) const;

 private:
  std::string name_;
  const JavaClassDef* def_;
};

class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  explicit AndroidJavaObject(JavaObjectPtr object) : object_(std::move(object)) {}
  // Creates an object of the named class; throws JavaException when the class is missing or
  // has no constructor.
  template <class... A>
  explicit AndroidJavaObject(const std::string& className, A&&... args)
      : AndroidJavaObject(Construct(className, {detail::ToJava(std::forward<A>(args))...})) {}

  explicit operator bool() const { return object_ != nullptr; }
  const JavaObjectPtr& object() const { return object_; }

  template <class R = void, class... A>
  R Call(const std::string& method, A&&... args) const {
    return detail::FromJava<R>(CallValue(method, {detail::ToJava(std::forward<A>(args))...}), method);
  }
  template <class R>
  R Get(const std::string& field) const {
    return detail::FromJava<R>(GetValue(field), field);
  }
  // Static calls through the object's class.
  template <class R = void, class... A>
  R CallStatic(const std::string& method, A&&... args) const {
    return AndroidJavaClass(ClassName()).CallStatic<R>(method, std::forward<A>(args)...);
  }
  JavaValue CallValue(const std::string& method, const JavaArgs& args) const;
  JavaValue GetValue(const std::string& field) const;
  std::string ClassName() const;

 private:
  JavaObjectPtr object_;
  static JavaObjectPtr Construct(const std::string& className, const JavaArgs& args);
};

namespace detail {

template <class T>
JavaValue ToJava(T&& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, JavaValue>) return v;
  else if constexpr (std::is_same_v<D, bool>) return v;
  else if constexpr (std::is_same_v<D, int32_t> || std::is_same_v<D, int16_t> || std::is_same_v<D, int8_t>)
    return static_cast<int32_t>(v);
  else if constexpr (std::is_integral_v<D>) return static_cast<int64_t>(v);
  else if constexpr (std::is_same_v<D, float>) return v;
  else if constexpr (std::is_same_v<D, double>) return v;
  else if constexpr (std::is_same_v<D, std::nullptr_t>) return std::monostate{};
  else if constexpr (std::is_same_v<D, AndroidJavaObject>) {
    if (!v.object()) return std::monostate{};
    return v.object();
  } else if constexpr (std::is_convertible_v<D, ProxyPtr>) {
    ProxyPtr p = v;
    if (!p) return std::monostate{};
    return p;
  } else if constexpr (std::is_convertible_v<D, JavaObjectPtr>) {
    JavaObjectPtr p = v;
    if (!p) return std::monostate{};
    return p;
  } else return std::string(v);
}

[[noreturn]] void ThrowType(const std::string& what, const char* wanted);

template <class R>
R FromJava(JavaValue v, const std::string& what) {
  if constexpr (std::is_void_v<R>) {
    (void)v;
    (void)what;
  } else if constexpr (std::is_same_v<R, JavaValue>) {
    return v;
  } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
    if (std::holds_alternative<std::monostate>(v)) return AndroidJavaObject();
    if (auto* o = std::get_if<JavaObjectPtr>(&v)) return AndroidJavaObject(*o);
    ThrowType(what, "object");
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    ThrowType(what, "string");
  } else if constexpr (std::is_same_v<R, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    ThrowType(what, "boolean");
  } else if constexpr (std::is_integral_v<R>) {
    if (auto* i = std::get_if<int32_t>(&v)) return static_cast<R>(*i);
    if (auto* l = std::get_if<int64_t>(&v)) return static_cast<R>(*l);
    ThrowType(what, "integer");
  } else if constexpr (std::is_floating_point_v<R>) {
    if (auto* f = std::get_if<float>(&v)) return static_cast<R>(*f);
    if (auto* d = std::get_if<double>(&v)) return static_cast<R>(*d);
    ThrowType(what, "floating point");
  } else {
    static_assert(!sizeof(R*), "unsupported bridge result type");
  }
}

}  // namespace detail

// The Java side's message to a scene object, as the engine player delivers it: queued for the
// start of the current world's next frame, then sent to the active object of that exact name
// with the text argument; an object that is not there drops it with a warning line.
void SendMessageToObject(const std::string& objectName, const std::string& method, const std::string& arg);

// Argument helpers for stand-in classes.
std::string ArgString(const JavaArgs& args, size_t i);
int64_t ArgLong(const JavaArgs& args, size_t i);
bool ArgBool(const JavaArgs& args, size_t i);
ProxyPtr ArgProxy(const JavaArgs& args, size_t i);
JavaObjectPtr ArgObject(const JavaArgs& args, size_t i);

}  // namespace engine::android
