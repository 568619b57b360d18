/*
 * Turns JSON text into objects in a world. Parse checks only the outer shape; Build passes each
 * entry of "objects" to BuildObject, which creates the object inactive, fills its transform, has a
 * factory found by type name add each component, and recurses into the children before setting the
 * active state. Work that needs the whole tree, such as finding an object by name, is queued with
 * AfterBuild and runs once the outermost object is complete. Entries that are not objects and
 * unknown component types are logged and skipped. The type table fills itself with the built-in
 * types on first use.
 */
#include "engine/core/scene_description.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Declared ahead because Types() calls it, while its definition needs the component headers
// included near the end.
void RegisterBuiltins();

std::map<std::string, ComponentTypes::Factory>& Types() {
  static std::map<std::string, ComponentTypes::Factory> types;
  static bool builtins = false;
  if (!builtins) {
    // Set before the call: RegisterBuiltins registers through Types() again, and with the flag
    // still false that would recurse without end.
    builtins = true;
    RegisterBuiltins();
  }
  return types;
}

}  // namespace

// Types() puts the built-in types in first, so registering under a built-in name replaces that
// factory.
void ComponentTypes::Register(const std::string& type, Factory factory) { Types()[type] = std::move(factory); }

// Any lookup, even one that finds nothing, first fills in the built-in types; Members::Find relies
// on this. The pointer stays valid when other types are added, as map entries do not move.
const ComponentTypes::Factory* ComponentTypes::Find(const std::string& type) {
  auto it = Types().find(type);
  return it == Types().end() ? nullptr : &it->second;
}

// Elements that are missing keep the fallback's values: [2] with fallback (1, 1, 1) gives (2, 1,
// 1). A value that is not an array, such as the null used for an absent field, gives the whole
// fallback, and elements past the third are ignored.
Vector3 JsonVector3(const nlohmann::json& j, Vector3 fallback) {
  if (!j.is_array()) return fallback;
  Vector3 v = fallback;
  if (j.size() > 0) v.x = JsonAs<float>(j[0]);
  if (j.size() > 1) v.y = JsonAs<float>(j[1]);
  if (j.size() > 2) v.z = JsonAs<float>(j[2]);
  return v;
}

// Works as JsonVector3 does, with four channels: [1, 0, 0] keeps the fallback's alpha.
Color JsonColor(const nlohmann::json& j, Color fallback) {
  if (!j.is_array()) return fallback;
  Color c = fallback;
  if (j.size() > 0) c.r = JsonAs<float>(j[0]);
  if (j.size() > 1) c.g = JsonAs<float>(j[1]);
  if (j.size() > 2) c.b = JsonAs<float>(j[2]);
  if (j.size() > 3) c.a = JsonAs<float>(j[3]);
  return c;
}

std::optional<SceneDescription> SceneDescription::Parse(const std::string& name, const std::string& text,
                                                        std::string* error) {
  std::string why;
  auto json = ParseJson(text, &why);
  if (!json) {
    if (error) *error = "Scene description '" + name + "': " + why;
    return std::nullopt;
  }
  // A missing "objects" is accepted and builds nothing. The contains test comes first because
  // operator[] on a non-const object would insert the key.
  if (!json->is_object() || (json->contains("objects") && !(*json)["objects"].is_array())) {
    if (error) *error = "Scene description '" + name + "': expected an object with an \"objects\" array";
    return std::nullopt;
  }
  return SceneDescription(std::move(*json));
}

// Returns the top-level objects only. Entries that fail to build are left out, so positions in the
// result need not match those in the array.
std::vector<GameObject*> SceneDescription::Build(World& world) const {
  std::vector<GameObject*> out;
  if (root_.contains("objects"))
    for (auto& o : root_["objects"])
      if (auto* go = BuildObject(world, o, nullptr)) out.push_back(go);
  return out;
}

namespace {

// Kept per world. The depth counts BuildObject calls in progress, which tells the outermost one
// when to run the hooks.
struct PendingReferences {
  int depth = 0;
  std::vector<std::function<void()>> hooks;
};

// Searches depth first, a child's whole subtree before its next sibling, so a deep match under the
// first child wins over the second child itself. The root's own name is not tested.
GameObject* Below(GameObject* root, const std::string& name) {
  for (Transform* t : root->transform().children()) {
    if (t->gameObject()->name() == name) return t->gameObject();
    if (GameObject* g = Below(t->gameObject(), name)) return g;
  }
  return nullptr;
}

}  // namespace

// Hooks go to the current world, while BuildObject runs those of the world it is given, so a build
// needs its own world to be current. A hook queued outside a build waits for the next one.
void SceneDescription::AfterBuild(std::function<void()> fn) {
  World::Current().Service<PendingReferences>().hooks.push_back(std::move(fn));
}

GameObject* SceneDescription::FindNearest(GameObject* from, const std::string& name) {
  if (name.empty()) return nullptr;
  // The search widens one ancestor at a time, so the nearest match wins: from a Button under Panel
  // under Root it covers Button's subtree, then Panel's, then Root's. Going up repeats the part
  // already searched.
  for (GameObject* g = from; g; g = g->parent()) {
    if (g->name() == name) return g;
    if (GameObject* found = Below(g, name)) return found;
  }
  return nullptr;
}

GameObject* SceneDescription::BuildObject(World& world, const nlohmann::json& object, GameObject* parent) {
  auto& pending = world.Service<PendingReferences>();
  ++pending.depth;
  // Lowers the depth on every way out, including the early return and exceptions. A depth left too
  // high would keep later builds from reaching 1, and their hooks would never run.
  struct Leave {
    PendingReferences& p;
    ~Leave() { --p.depth; }
  } leave{pending};
  if (!object.is_object()) {
    Log::Error("Scene description: an object entry is not a JSON object");
    return nullptr;
  }
  const auto nameField = object.find("name");
  // A missing name, or one that is not a string, becomes "GameObject" instead of throwing.
  const std::string name =
      nameField != object.end() && nameField->is_string() ? nameField->get<std::string>() : std::string("GameObject");
  GameObject* go = world.CreateGameObject(name, parent);
  // Build inactive so that components wake only once the whole subtree exists.
  go->SetActive(false);
  // A JSON exception ends only this block: values assigned before it stay, later ones keep what
  // the new object had, and components and children are still built.
  try {
    go->transform().localPosition = JsonVector3(JsonMember(object, "position", nlohmann::json()), {0, 0, 0});
    go->transform().localScale = JsonVector3(JsonMember(object, "scale", nlohmann::json()), {1, 1, 1});
    go->transform().localRotationZ = JsonMember(object, "rotationZ", 0.0f);
    go->layer = JsonMember(object, "layer", 0);
    go->tag = JsonMember(object, "tag", std::string("Untagged"));
  } catch (const nlohmann::json::exception& e) {
    Log::Error("Scene description: bad transform of '" + name + "': " + e.what());
  }
  if (object.contains("components"))
    for (auto& c : object["components"]) {
      // The tests guard each access, so an entry without a string "type" is reported below as an
      // unknown type instead of throwing.
      const std::string type =
          c.is_object() && c.contains("type") && c["type"].is_string() ? c["type"].get<std::string>() : std::string();
      const auto* factory = ComponentTypes::Find(type);
      if (!factory) {
        Log::Error("Scene description: unknown component type '" + type + "' on '" + name + "'");
        continue;
      }
      try {
        // The factory gets the whole entry, so a component's fields stand beside "type" and not in
        // an object of their own.
        Component* comp = (*factory)(*go, c);
        // Applied after the fields; when the factory throws, "enabled" is not read.
        if (comp && c.contains("enabled")) comp->SetEnabled(JsonAs<bool>(c["enabled"]));
      } catch (const nlohmann::json::exception& e) {
        Log::Error("Scene description: bad fields of " + type + " on '" + name + "': " + e.what());
      }
    }
  // Children come after this object's components, so a factory cannot find them yet and must use
  // AfterBuild or keep a name. Each child sets its own active state, but stays inactive in the
  // hierarchy while this object is off.
  if (object.contains("children"))
    for (auto& k : object["children"]) BuildObject(world, k, go);
  // A missing "active", or one that is not a boolean, means active.
  bool active = true;
  if (object.contains("active") && object["active"].is_boolean()) active = object["active"].get<bool>();
  // Only the outermost call runs the hooks, when all children exist and before SetActive, so that
  // references are in place when components wake. The exchange empties the list first: a hook that
  // calls AfterBuild queues for a later build instead of changing the vector being walked. Objects
  // built inside a hook are at depth 2, so their hooks wait too.
  if (pending.depth == 1)
    for (auto& hook : std::exchange(pending.hooks, {})) hook();
  go->SetActive(active);
  return go;
}

}  // namespace engine

// Built-in engine component types.
#include "engine/anim/animator.h"
#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_kit.h"
#include "engine/ui/ui_types.h"

namespace engine {
namespace {

// The factories mostly pass a component's present value as the default, so a field absent from the
// JSON leaves the component's own default in place.
void RegisterBuiltins() {
  ComponentTypes::Register<Camera>("Camera", [](Camera& c, const nlohmann::json& f) {
    c.orthographicSize = JsonMember(f, "orthographicSize", c.orthographicSize);
    c.depth = JsonMember(f, "depth", c.depth);
    // Set only when given; there is no default to pass, and calling SetAspect anyway would
    // override the camera's own.
    if (f.contains("aspect")) c.SetAspect(JsonAs<float>(f["aspect"]));
    c.nearClipPlane = JsonMember(f, "nearClipPlane", c.nearClipPlane);
    c.farClipPlane = JsonMember(f, "farClipPlane", c.farClipPlane);
    c.cullingMask = JsonMember(f, "cullingMask", c.cullingMask);
    c.backgroundColor = JsonColor(JsonMember(f, "backgroundColor", nlohmann::json()), c.backgroundColor);
    if (f.contains("rect")) {
      auto& r = f["rect"];
      // at() throws on fewer than four elements or a value that is not an array. BuildObject logs
      // that; rect is then unchanged, while the fields read above keep their new values.
      c.rect = {JsonAs<float>(r.at(0)), JsonAs<float>(r.at(1)), JsonAs<float>(r.at(2)), JsonAs<float>(r.at(3))};
    }
  });
  ComponentTypes::Register<SpriteKitCamera>("SpriteKitCamera", [](SpriteKitCamera& c, const nlohmann::json& f) {
    c.nativeResolutionWidth = JsonMember(f, "nativeResolutionWidth", c.nativeResolutionWidth);
    c.nativeResolutionHeight = JsonMember(f, "nativeResolutionHeight", c.nativeResolutionHeight);
    const std::string origin = JsonMember(f, "origin", std::string("Center"));
    // Any text other than "BottomLeft" means Center.
    c.origin = origin == "BottomLeft" ? SpriteKitCamera::Origin::BottomLeft : SpriteKitCamera::Origin::Center;
  });
  ComponentTypes::Register<BoxCollider>("BoxCollider", [](BoxCollider& c, const nlohmann::json& f) {
    // Cleared even when no size is given: a described collider keeps its own size and is not
    // fitted.
    c.fitToRenderer = false;
    c.size = JsonVector3(JsonMember(f, "size", nlohmann::json()), c.size);
    c.center = JsonVector3(JsonMember(f, "center", nlohmann::json()), c.center);
  });
  ComponentTypes::Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& c, const nlohmann::json& f) {
    c.spriteName = JsonMember(f, "sprite", c.spriteName);
    c.size = JsonVector3(JsonMember(f, "size", nlohmann::json()), c.size);
    c.color = JsonColor(JsonMember(f, "color", nlohmann::json()), c.color);
    c.sortingOrder = JsonMember(f, "sortingOrder", c.sortingOrder);
    // "drawMode": "Sliced" keeps the corners of a stretched panel.
    if (JsonMember(f, "drawMode", std::string()) == "Sliced") c.drawMode = SpriteRenderer::DrawMode::Sliced;
    c.sliceBorder = JsonMember(f, "sliceBorder", c.sliceBorder);
  });
  ComponentTypes::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& c, const nlohmann::json& f) {
    c.sortingOrder = JsonMember(f, "sortingOrder", c.sortingOrder);
    c.size = JsonVector3(JsonMember(f, "size", nlohmann::json()), c.size);
    if (f.contains("color")) {
      // A new material for this renderer, so the colour does not tint others that share one.
      // Without "color" the existing material stays.
      c.sharedMaterial = std::make_shared<Material>();
      c.sharedMaterial->color() = JsonColor(f["color"], Color{});
    }
  });
  // "mesh": "quad" is a unit square around the object in the vertex colour "color".
  ComponentTypes::Register<MeshFilter>("MeshFilter", [](MeshFilter& c, const nlohmann::json& f) {
    // Any other mesh name, or none, leaves the filter's mesh as it was.
    if (JsonMember(f, "mesh", std::string()) != "quad") return;
    const Color color = JsonColor(JsonMember(f, "color", nlohmann::json()), Color{});
    c.mesh = std::make_shared<Mesh>();
    c.mesh->name = "Quad";
    // Lower left, upper left, upper right, lower right. The uv and colour lists follow the same
    // order, one entry per vertex.
    c.mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    c.mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    c.mesh->colors.assign(4, color);
    // Two triangles share the diagonal from 0 to 2, both clockwise with x to the right and y up;
    // keep the winding the same if the vertices are reordered.
    c.mesh->triangles = {0, 1, 2, 0, 2, 3};
  });
  ComponentTypes::Register<SpriteKitSprite>("SpriteKitSprite", [](SpriteKitSprite& c, const nlohmann::json& f) {
    c.spriteName = JsonMember(f, "sprite", c.spriteName);
    c.size = JsonVector3(JsonMember(f, "size", nlohmann::json()), c.size);
    c.color = JsonColor(JsonMember(f, "color", nlohmann::json()), c.color);
    c.sortingOrder = JsonMember(f, "sortingOrder", c.sortingOrder);
  });
  ComponentTypes::Register<SpriteKitTextMesh>("SpriteKitTextMesh", [](SpriteKitTextMesh& c, const nlohmann::json& f) {
    c.text = JsonMember(f, "text", c.text);
    c.color = JsonColor(JsonMember(f, "color", nlohmann::json()), c.color);
    c.color2 = JsonColor(JsonMember(f, "color2", nlohmann::json()), c.color2);
    c.useGradient = JsonMember(f, "useGradient", c.useGradient);
    c.maxChars = JsonMember(f, "maxChars", c.maxChars);
  });
  ComponentTypes::Register<SpriteKitUIItem>("SpriteKitUIItem");
  // "content" and "background" name the children holding the content and the background item.
  ComponentTypes::Register<SpriteKitScrollableArea>("SpriteKitScrollableArea", [](SpriteKitScrollableArea& c,
                                                                                   const nlohmann::json& f) {
    // Only "YAxis" selects vertical scrolling; other text, or no field, sets XAxis.
    c.scrollAxes = JsonMember(f, "scrollAxes", std::string("XAxis")) == "YAxis" ? SpriteKitScrollableArea::Axes::YAxis
                                                                               : SpriteKitScrollableArea::Axes::XAxis;
    c.visibleAreaLength = JsonMember(f, "visibleAreaLength", c.visibleAreaLength);
    c.contentLength = JsonMember(f, "contentLength", c.contentLength);
    c.dragThreshold = JsonMember(f, "dragThreshold", c.dragThreshold);
    c.inertia = JsonMember(f, "inertia", c.inertia);
    c.bounceBack = JsonMember(f, "bounceBack", c.bounceBack);
    c.autoScrollBar = JsonMember(f, "autoScrollBar", c.autoScrollBar);
    // Only the names are stored, since the children they refer to are built after the components.
    c.contentContainerName = JsonMember(f, "content", c.contentContainerName);
    c.backgroundUIItemName = JsonMember(f, "background", c.backgroundUIItemName);
  });
  ComponentTypes::Register<TextMesh>("TextMesh", [](TextMesh& c, const nlohmann::json& f) {
    c.text = JsonMember(f, "text", c.text);
    c.color = JsonColor(JsonMember(f, "color", nlohmann::json()), c.color);
    c.fontSize = JsonMember(f, "fontSize", c.fontSize);
    c.characterSize = JsonMember(f, "characterSize", c.characterSize);
    c.richText = JsonMember(f, "richText", c.richText);
    // Borrows the vector reader for a two-number box and drops z: [200] changes the width and
    // keeps the height.
    const Vector3 box = JsonVector3(JsonMember(f, "box", nlohmann::json()), {c.box.x, c.box.y, 0});
    c.box = {box.x, box.y};
    c.bestFit = JsonMember(f, "bestFit", c.bestFit);
    // The index is cast to TextAnchor below, so this order must match the enumerators:
    // "MiddleCenter" is index 4.
    static constexpr const char* kAnchors[] = {"UpperLeft",  "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                               "MiddleRight", "LowerLeft",  "LowerCenter", "LowerRight"};
    const std::string anchor = JsonMember(f, "anchor", std::string());
    // A name that matches nothing leaves the anchor unchanged.
    for (int i = 0; i < 9; ++i)
      if (anchor == kAnchors[i]) c.anchor = static_cast<TextAnchor>(i);
  });
  ComponentTypes::Register<RichText>("RichText", [](RichText& c, const nlohmann::json& f) {
    c.text = JsonMember(f, "text", c.text);
    c.fontAsset = JsonMember(f, "font", c.fontAsset);
    c.fontMaterial = JsonMember(f, "fontMaterial", c.fontMaterial);
  });
  // Animator reads its fields in its own Configure function instead of a lambda here.
  ComponentTypes::Register<Animator>("Animator", &Animator::Configure);
  RegisterUITypes();
}

}  // namespace
}  // namespace engine
