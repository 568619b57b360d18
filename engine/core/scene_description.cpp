#include "engine/core/scene_description.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

void RegisterBuiltins();

std::map<std::string, ComponentTypes::Factory>& Types() {
  static std::map<std::string, ComponentTypes::Factory> types;
  static bool builtins = false;
  if (!builtins) {
    builtins = true;
    RegisterBuiltins();
  }
  return types;
}

}  // namespace

TextPosition PositionOfByte(const std::string& text, size_t byte) {
  TextPosition pos;
  const size_t end = byte == 0 ? 0 : std::min(byte - 1, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++pos.line;
      pos.column = 1;
    } else {
      ++pos.column;
    }
  }
  return pos;
}

std::optional<nlohmann::json> ParseJsonWithPosition(const std::string& text, std::string* error) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    if (error) {
      const TextPosition p = PositionOfByte(text, e.byte);
      *error = std::string(e.what()) + " on Line:" + std::to_string(p.line) + "  Col:" + std::to_string(p.column);
    }
    return std::nullopt;
  }
}

void ComponentTypes::Register(const std::string& type, Factory factory) { Types()[type] = std::move(factory); }

const ComponentTypes::Factory* ComponentTypes::Find(const std::string& type) {
  auto it = Types().find(type);
  return it == Types().end() ? nullptr : &it->second;
}

Vector3 JsonVector3(const nlohmann::json& j, Vector3 fallback) {
  if (!j.is_array()) return fallback;
  Vector3 v = fallback;
  if (j.size() > 0) v.x = j[0].get<float>();
  if (j.size() > 1) v.y = j[1].get<float>();
  if (j.size() > 2) v.z = j[2].get<float>();
  return v;
}

std::optional<SceneDescription> SceneDescription::Parse(const std::string& name, const std::string& text,
                                                        std::string* error) {
  std::string why;
  auto json = ParseJsonWithPosition(text, &why);
  if (!json) {
    if (error) *error = "Scene description '" + name + "': " + why;
    return std::nullopt;
  }
  if (!json->is_object() || (json->contains("objects") && !(*json)["objects"].is_array())) {
    if (error) *error = "Scene description '" + name + "': expected an object with an \"objects\" array";
    return std::nullopt;
  }
  return SceneDescription(std::move(*json));
}

std::vector<GameObject*> SceneDescription::Build(World& world) const {
  std::vector<GameObject*> out;
  if (root_.contains("objects"))
    for (auto& o : root_["objects"])
      if (auto* go = BuildObject(world, o, nullptr)) out.push_back(go);
  return out;
}

GameObject* SceneDescription::BuildObject(World& world, const nlohmann::json& object, GameObject* parent) {
  if (!object.is_object()) {
    Log::Error("Scene description: an object entry is not a JSON object");
    return nullptr;
  }
  const std::string name = object.value("name", std::string("GameObject"));
  GameObject* go = world.CreateGameObject(name, parent);
  // Build inactive so that components wake only once the whole subtree exists.
  go->SetActive(false);
  try {
    go->transform().localPosition = JsonVector3(object.value("position", nlohmann::json()), {0, 0, 0});
    go->transform().localScale = JsonVector3(object.value("scale", nlohmann::json()), {1, 1, 1});
    go->transform().localRotationZ = object.value("rotationZ", 0.0f);
    go->layer = object.value("layer", 0);
    go->tag = object.value("tag", std::string("Untagged"));
  } catch (const nlohmann::json::exception& e) {
    Log::Error("Scene description: bad transform of '" + name + "': " + e.what());
  }
  if (object.contains("components"))
    for (auto& c : object["components"]) {
      const std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
      const auto* factory = ComponentTypes::Find(type);
      if (!factory) {
        Log::Error("Scene description: unknown component type '" + type + "' on '" + name + "'");
        continue;
      }
      try {
        Component* comp = (*factory)(*go, c);
        if (comp && c.contains("enabled")) comp->SetEnabled(c["enabled"].get<bool>());
      } catch (const nlohmann::json::exception& e) {
        Log::Error("Scene description: bad fields of " + type + " on '" + name + "': " + e.what());
      }
    }
  if (object.contains("children"))
    for (auto& k : object["children"]) BuildObject(world, k, go);
  bool active = true;
  if (object.contains("active") && object["active"].is_boolean()) active = object["active"].get<bool>();
  go->SetActive(active);
  return go;
}

}  // namespace engine

// Built-in engine component types.
#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"

namespace engine {
namespace {

Color JsonColor(const nlohmann::json& j, Color fallback) {
  if (!j.is_array()) return fallback;
  Color c = fallback;
  if (j.size() > 0) c.r = j[0].get<float>();
  if (j.size() > 1) c.g = j[1].get<float>();
  if (j.size() > 2) c.b = j[2].get<float>();
  if (j.size() > 3) c.a = j[3].get<float>();
  return c;
}

void RegisterBuiltins() {
  ComponentTypes::Register<Camera>("Camera", [](Camera& c, const nlohmann::json& f) {
    c.orthographicSize = f.value("orthographicSize", c.orthographicSize);
    c.depth = f.value("depth", c.depth);
    if (f.contains("aspect")) c.SetAspect(f["aspect"].get<float>());
    c.nearClipPlane = f.value("nearClipPlane", c.nearClipPlane);
    c.farClipPlane = f.value("farClipPlane", c.farClipPlane);
    if (f.contains("rect")) {
      auto& r = f["rect"];
      c.rect = {r.at(0).get<float>(), r.at(1).get<float>(), r.at(2).get<float>(), r.at(3).get<float>()};
    }
  });
  ComponentTypes::Register<SpriteKitCamera>("SpriteKitCamera", [](SpriteKitCamera& c, const nlohmann::json& f) {
    c.nativeResolutionWidth = f.value("nativeResolutionWidth", c.nativeResolutionWidth);
    c.nativeResolutionHeight = f.value("nativeResolutionHeight", c.nativeResolutionHeight);
    const std::string origin = f.value("origin", std::string("Center"));
    c.origin = origin == "BottomLeft" ? SpriteKitCamera::Origin::BottomLeft : SpriteKitCamera::Origin::Center;
  });
  ComponentTypes::Register<BoxCollider>("BoxCollider", [](BoxCollider& c, const nlohmann::json& f) {
    c.size = JsonVector3(f.value("size", nlohmann::json()), c.size);
    c.center = JsonVector3(f.value("center", nlohmann::json()), c.center);
  });
  ComponentTypes::Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& c, const nlohmann::json& f) {
    c.spriteName = f.value("sprite", c.spriteName);
    c.size = JsonVector3(f.value("size", nlohmann::json()), c.size);
    c.color = JsonColor(f.value("color", nlohmann::json()), c.color);
  });
  ComponentTypes::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& c, const nlohmann::json& f) {
    c.sortingOrder = f.value("sortingOrder", c.sortingOrder);
    c.size = JsonVector3(f.value("size", nlohmann::json()), c.size);
  });
  ComponentTypes::Register<TextMesh>("TextMesh", [](TextMesh& c, const nlohmann::json& f) {
    c.text = f.value("text", c.text);
    c.color = JsonColor(f.value("color", nlohmann::json()), c.color);
  });
  ComponentTypes::Register<RichText>("RichText", [](RichText& c, const nlohmann::json& f) {
    c.text = f.value("text", c.text);
    c.fontAsset = f.value("font", c.fontAsset);
  });
  ComponentTypes::Register<UIImage>("UIImage", [](UIImage& c, const nlohmann::json& f) {
    c.color = JsonColor(f.value("color", nlohmann::json()), c.color);
  });
  ComponentTypes::Register<UIText>("UIText", [](UIText& c, const nlohmann::json& f) { c.text = f.value("text", c.text); });
}

}  // namespace
}  // namespace engine
