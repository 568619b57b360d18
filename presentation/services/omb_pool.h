#pragma once
// The object pool: copies of templates, keyed by the template's name lower-cased, handed out
// and given back; a given-back copy is hidden at once and free again from the next frame's
// recycle step. Templates take part when they carry a Recycler (in practice an OmbRecycler).
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "foundation/core/singleton.h"

namespace ZarnModule::OmbPool {

struct RECYCLE_STATE {
  int32_t value = 0;
  static const RECYCLE_STATE ABANDONED;
  static const RECYCLE_STATE PREPARED;
  static const RECYCLE_STATE OCCUPIED;
  friend bool operator==(RECYCLE_STATE a, RECYCLE_STATE b) { return a.value == b.value; }
  friend bool operator==(RECYCLE_STATE a, int b) { return a.value == b; }
  bool Equals(RECYCLE_STATE other) const { return value == other.value; }
  int GetHashCode() const { return value; }
};
inline constexpr RECYCLE_STATE kAbandoned{0}, kPrepared{1}, kOccupied{2};
inline const RECYCLE_STATE RECYCLE_STATE::ABANDONED{0};
inline const RECYCLE_STATE RECYCLE_STATE::PREPARED{1};
inline const RECYCLE_STATE RECYCLE_STATE::OCCUPIED{2};

class Recycler : public engine::Component {
 public:
  RECYCLE_STATE State = RECYCLE_STATE::PREPARED;
  bool IsPrepared() const { return State == RECYCLE_STATE::PREPARED && IsRecycleable(); }

  // Free copies are inactive themselves (their own flag, not their parents').
  virtual bool IsRecycleable() const { return !gameObject()->activeSelf(); }
  virtual void Release() { gameObject()->SetActive(false); }
  virtual void Reset() { gameObject()->SetActive(true); }

 protected:
  Recycler() = default;
};

class PoolManager : public SingletonComponent<PoolManager> {
 public:
  struct PoolInfo {
    engine::Ref<engine::GameObject> template_;
    std::vector<engine::Ref<Recycler>> pooledObjects;
    // Every copy before this index is gone or not in the PREPARED state, so the search for a
    // free copy starts here. Only the pool puts a copy back to PREPARED, and it rewinds this then.
    size_t firstFree = 0;
    engine::GameObject* GetObject(PoolManager& holder);
  };

  std::map<std::string, PoolInfo> poolInfos;
  std::deque<engine::Ref<Recycler>> prepareQueue;

  bool Contains(const std::string& itemName) const;
  void WarmUpItem(const std::string& itemName, int count);
  engine::GameObject* GetItem(const std::string& itemName, engine::GameObject* parent = nullptr);
  std::vector<engine::GameObject*> GetUsingItems(const std::optional<std::string>& itemName = std::nullopt);
  void Abandon(Recycler* recycler);
  void AbandonImmediate(Recycler* recycler);
  void Clear();
  void ClearPool();

  // Registers a template object; false (asserted) when it has no Recycler or its key is taken.
  bool RegisterTemplate(engine::GameObject* tpl);
  // Registers by name from the template folder when not yet registered; false when it cannot.
  bool RegisterByName(const std::string& itemName);
  PoolInfo* GetPool(const std::string& itemName);

 protected:
  void Init() override;
  void OnDestroy() override;

 private:
  engine::Routine CoRecycle();
  void RewindFirstFree();
  int switchHook_ = 0;
};

}  // namespace ZarnModule::OmbPool

// Constants of the recycle states as plain ints.
struct RECYCLE_STATE {
  static constexpr int ABANDONED = 0;
  static constexpr int PREPARED = 1;
  static constexpr int OCCUPIED = 2;
};

// The pooled-object component of every pooled class.
class OmbRecycler : public engine::Cloneable<OmbRecycler, ZarnModule::OmbPool::Recycler> {};

// The settings asset "OmbPoolSetting" and the module's static interface.
class Pool {
 public:
  enum class CLEARFLAG { NONE = 0, DONTCLEAR = 1 };

  // Asset fields: templates registered when the holder starts (resource names), and the folder
  // from which templates not in the list are loaded by name.
  std::vector<std::string> templates;
  std::string templateFolder;

  static Pool& Instance();
  static void Initialize();
  static bool initialized();
  static CLEARFLAG clearFlag();
  static void SetClearFlag(CLEARFLAG flag);

  static bool Contains(const std::string& itemName);
  static void WarmUpItem(const std::string& itemName, int count);
  static engine::GameObject* GetItem(const std::string& itemName, engine::GameObject* parent = nullptr);
  template <class T>
  static T* GetItem(const std::string& itemName, engine::GameObject* parent = nullptr) {
    auto* go = GetItem(itemName, parent);
    return go ? go->GetComponent<T>() : nullptr;
  }
  static std::vector<engine::GameObject*> GetUsingItems(const std::optional<std::string>& itemName = std::nullopt);
  template <class T>
  static std::vector<engine::GameObject*> GetUsingItems(const std::optional<std::string>& itemName = std::nullopt) {
    std::vector<engine::GameObject*> out;
    for (auto* go : GetUsingItems(itemName))
      if (go->GetComponent<T>()) out.push_back(go);
    return out;
  }
  static void Abandon(engine::GameObject* go);
  static void AbandonImmediate(engine::GameObject* go);
  static bool IsOccupied(engine::GameObject* go);
  static void Clear(bool force = false);
  static void ClearPool(bool force = false);
};

class OmbPool {
 public:
  static bool Contains(const std::string& itemName) { return Pool::Contains(itemName); }
  static void WarmUpItem(const std::string& itemName, int count) { Pool::WarmUpItem(itemName, count); }
  static engine::GameObject* GetItem(const std::string& itemName, engine::GameObject* parent = nullptr) {
    return Pool::GetItem(itemName, parent);
  }
  template <class T>
  static T* GetItem(const std::string& itemName, engine::GameObject* parent = nullptr) {
    return Pool::GetItem<T>(itemName, parent);
  }
  static std::vector<engine::GameObject*> GetUsingItems(const std::optional<std::string>& itemName = std::nullopt) {
    return Pool::GetUsingItems(itemName);
  }
  template <class T>
  static std::vector<engine::GameObject*> GetUsingItems(const std::optional<std::string>& itemName = std::nullopt) {
    return Pool::GetUsingItems<T>(itemName);
  }
  static void Abandon(engine::GameObject* go) { Pool::Abandon(go); }
  static void Clear() { Pool::Clear(false); }
};
