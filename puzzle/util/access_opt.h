#pragma once
// Small game helpers: child look-up by name, list equality, a once-only preference flag, the
// next level to play, jagged-array copies, the direction between two cells, debug prints.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "puzzle/board/dir.h"
#include "puzzle/util/extensions.h"

class AccessOpt {
 public:
  // The object itself or its first descendant (inactive ones included, depth first) named
  // `name`; none when no name matches.
  static engine::GameObject* GetChildOrNull(engine::GameObject* object, const std::string& name);
  // The T of that object; none when it has none or no name matches.
  template <class T>
  static T* GetChildComponentOrDefault(engine::GameObject* object, const std::string& name) {
    auto* found = GetChildOrNull(object, name);
    return found ? found->GetComponent<T>() : nullptr;
  }

  // The same set of values: duplicates and order ignored.
  template <class T>
  static bool IsSameList(const std::vector<T>& l1, const std::vector<T>& l2) {
    return Extensions::Except(l1, l2).empty() && Extensions::Except(l2, l1).empty();
  }

  // True only while the preference store holds no int under key; stores 1 in every case
  // (not flushed).
  static bool OnlyOnce(const std::string& key);

  // (pack index, level index) of the level after levelIdx in the game data: the next level of
  // the pack, else the first level of the next pack that has levels (after the last pack, the
  // first one). Never a level that does not exist; without any level the input comes back with
  // an error line.
  static engine::Vector2 GetSafeNextLevel(int packIdx, int levelIdx);

  static std::vector<std::vector<uint8_t>> CopyJagged(const std::vector<std::vector<uint8_t>>& rows);

  // Direction of the step between neighbouring cells; row wrap is not checked.
  static DIR GetDirTo(int prevIdx, int nextIdx, int width);

  // One engine-log line: each row's values followed by a blank, then a newline.
  static void Print(const std::vector<std::vector<uint8_t>>& rows);
  // One engine-log line: each vector as " /x y/ ", a newline after each row.
  static void Print(const std::vector<std::vector<engine::Vector2>>& rows);
};
