#pragma once
// A saved record of type T kept as one compact JSON text under the holder's key (through the
// installed JsonFileSystem). The record is read on first access and written only on SaveContext.
// Every live holder is listed in ContextPool, so all records can be reloaded or saved at once.
// The pool is the current world's; a holder made with no world current is in no pool.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "foundation/core/event.h"
#include "foundation/data/json_file_system.h"
#include "foundation/data/json_record.h"
#include "foundation/util/type_name.h"

class ContextHolderBase;
namespace detail {
struct HolderList;
}

// What the pool needs of a holder.
class ContextHolderBase {
 public:
  virtual ~ContextHolderBase();
  virtual bool LoadContext() = 0;
  virtual void SaveContext(bool ignoreOnSaveContext = false) = 0;
  // The holder's key; empty when it has none. Holder types return their `key` field.
  virtual std::string GetKey() const { return {}; }

 protected:
  ContextHolderBase();
  // A copy is a new holder; a move takes the source's place in the pool.
  ContextHolderBase(const ContextHolderBase&);
  ContextHolderBase(ContextHolderBase&&) noexcept;
  ContextHolderBase& operator=(const ContextHolderBase&) { return *this; }
  ContextHolderBase& operator=(ContextHolderBase&&) noexcept { return *this; }

 private:
  friend class ContextPool;
  friend struct detail::HolderList;
  // The pool the holder joined; it may end (with its world) before the holder does.
  std::weak_ptr<detail::HolderList> pool_;
  // Where the holder is listed in its pool, so that leaving it takes constant time.
  std::size_t slot_ = 0;
};

// Every constructed holder in construction order; a holder leaves the list when it is
// destroyed or the pool is reset. Joining and leaving take constant time (amortized).
class ContextPool {
 public:
  static void Reset();
  static void Add(ContextHolderBase* holder);
  static void Remove(ContextHolderBase* holder);
  static const std::vector<ContextHolderBase*>& list();
  // Replaces every in-memory record by the stored one.
  static void LoadAllContext();
  // Saves every loaded record; records never read write nothing.
  static void SaveAllContext();
};

class ContextPoolAdapter {
 public:
  static void Reset() { ContextPool::Reset(); }
};

struct JsonWriterSettings {
  bool prettyPrint = true;
};

template <class T>
class ContextHolder : public ContextHolderBase {
 public:
  foundation::Event<std::string> OnSaveContext;
  JsonWriterSettings writerSetting;

  ContextHolder() = default;
  ContextHolder(const ContextHolder& o) : ContextHolderBase(o), writerSetting(o.writerSetting), _cntx(o._cntx) {}
  ContextHolder(ContextHolder&& o) noexcept
      : ContextHolderBase(std::move(o)), writerSetting(o.writerSetting), _cntx(std::move(o._cntx)) {}
  ContextHolder& operator=(const ContextHolder& o) {
    writerSetting = o.writerSetting;
    _cntx = o._cntx;
    return *this;
  }
  ContextHolder& operator=(ContextHolder&& o) noexcept {
    writerSetting = o.writerSetting;
    _cntx = std::move(o._cntx);
    return *this;
  }

  // The record, loaded on first access.
  T& record() {
    if (!_cntx) LoadContext();
    return *_cntx;
  }
  // Replaces the in-memory record without saving it.
  void SetRecord(T value) { _cntx = std::move(value); }
  bool IsLoaded() const { return _cntx.has_value(); }

  bool LoadContext() override {
    const std::string key = GetKey();
    if (key.empty()) {
      engine::Log::Warning("ContextHolder key is null for Type : " + foundation::TypeName<T>());
      _cntx.emplace();
      return true;
    }
    return LoadContextFromJson(JsonFileSystem::LoadContext(key));
  }

  // A text that does not parse as a T gives a fresh record and an error line; the stored text
  // stays as it is until the record is saved.
  bool LoadContextFromJson(const std::string& json) {
    if (json.empty()) {
      _cntx.emplace();
      return false;
    }
    try {
      const auto parsed = OrderedJson::parse(json);
      // A stored null means no record: start from the initial values.
      _cntx = parsed.is_null() ? T{} : parsed.template get<T>();
      return true;
    } catch (const std::exception& e) {
      engine::Log::Error("ContextHolder could not read the record under key " + GetKey() + " (" +
                         foundation::TypeName<T>() + "): " + e.what());
      _cntx.emplace();
      return false;
    }
  }

  void SaveContext(bool ignoreOnSaveContext = false) override {
    if (!_cntx) return;
    const std::string key = GetKey();
    if (key.empty()) {
      // All keyless records would share one entry; refuse instead of mixing them.
      engine::Log::Error("ContextHolder has no key to save Type : " + foundation::TypeName<T>());
      return;
    }
    writerSetting.prettyPrint = false;
    const OrderedJson json = *_cntx;
    const std::string text = json.dump(writerSetting.prettyPrint ? 2 : -1);
    JsonFileSystem::SaveContext(key, text);
    if (!ignoreOnSaveContext && !OnSaveContext.Empty()) OnSaveContext.Invoke(text);
  }

 protected:
  std::optional<T> _cntx;
};
