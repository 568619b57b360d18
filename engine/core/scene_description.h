#pragma once
// Scene descriptions: object trees as JSON, built into the world through registered component
// types. The form of one object:
//   {"name": "cam", "active": true, "position": [0, 0, -10], "scale": [1, 1, 1], "rotationZ": 0,
//    "layer": 0, "tag": "MainCamera",
//    "components": [{"type": "Camera", "orthographicSize": 5, "depth": 1}], "children": [...]}
// A scene is {"objects": [<object>, ...]}; a prefab is one object.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/json_read.h"

namespace engine {

// Component types known to scene descriptions, by name. Process-wide like the classes themselves.
class ComponentTypes {
 public:
  using Factory = std::function<Component*(GameObject& go, const nlohmann::json& fields)>;
  static void Register(const std::string& type, Factory factory);
  // Adds a T and hands the fields to `configure` (may be empty).
  template <class T>
  static void Register(const std::string& type, std::function<void(T&, const nlohmann::json&)> configure = {}) {
    Register(type, [configure](GameObject& go, const nlohmann::json& fields) -> Component* {
      T* c = go.AddComponent<T>();
      if (configure) configure(*c, fields);
      return c;
    });
  }
  static const Factory* Find(const std::string& type);
};

class SceneDescription {
 public:
  // `error` gets a text naming the description, the reader's message and the line and column.
  static std::optional<SceneDescription> Parse(const std::string& name, const std::string& text, std::string* error);
  explicit SceneDescription(nlohmann::json root) : root_(std::move(root)) {}

  // Makes the described top-level objects; returns them.
  std::vector<GameObject*> Build(World& world) const;
  // Makes one described object (and its subtree) under `parent`.
  static GameObject* BuildObject(World& world, const nlohmann::json& object, GameObject* parent);
  // Runs once the outermost object being built exists with its whole subtree, before it wakes:
  // loaders set references to other objects of the description there.
  static void AfterBuild(std::function<void()> fn);
  // The nearest object of that name to `from`: itself or under it, else under each ancestor in
  // turn; none for an empty name.
  static GameObject* FindNearest(GameObject* from, const std::string& name);

  const nlohmann::json& json() const { return root_; }

 private:
  nlohmann::json root_;
};

Vector3 JsonVector3(const nlohmann::json& j, Vector3 fallback);
Color JsonColor(const nlohmann::json& j, Color fallback);

}  // namespace engine
