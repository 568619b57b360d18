/*
 * Fills the engine's component type registry, so that a description can name a component by string
 * and set its fields from JSON. Each registration pairs a name with a type and, where fields can
 * be set, a loader that receives the component and its JSON. Loaders mostly pass a field's present
 * value as the default, so an absent key leaves it as the class set it up. References to other
 * objects go through Refer, which resolves them later. RegisterComponentTypes is the entry point
 * and runs RegisterOnce, which calls RegisterKit before adding its own types.
 */
#include "presentation/component_types.h"

#include <type_traits>

#include "engine/core/scene_description.h"
#include "presentation/director/button_tween.h"
#include "presentation/director/chain_pop_builder.h"
#include "presentation/director/gui_scene_spotlight.h"
#include "presentation/director/popup_animation.h"
#include "engine/render/sprite.h"
#include "presentation/legacy_kit/anchors.h"
#include "presentation/legacy_kit/input_manager.h"
#include "presentation/legacy_kit/ios_switch.h"
#include "presentation/legacy_kit/render_texture_camera.h"
#include "presentation/spritekit/color_button.h"
#include "presentation/widgets/scene_object_helpers.h"
#include "presentation/legacy_kit/scroll_view.h"
#include "presentation/spritekit/audio_observer.h"
#include "presentation/spritekit/sprite_button.h"
#include "presentation/spritekit/sprite_mesh.h"
#include "presentation/spritekit/ui_color_up_down.h"
#include "presentation/services/omb_pool.h"
#include "presentation/widgets/button_effects.h"
#include "presentation/widgets/indicator_with_message.h"
#include "presentation/widgets/plane_mesh_object.h"
#include "presentation/widgets/scrollbar_ext.h"
#include "presentation/widgets/safe_area.h"
#include "presentation/widgets/scroll_rect_level.h"

namespace presentation {

namespace {

// Reads a colour written as an array of three or four numbers. [1, 0.5, 0] gives alpha 1, and [1,
// 0.5, 0, 0.25] gives alpha 0.25. The fallback serves only for an absent key; an array with fewer
// than three entries makes at() throw.
engine::Color ColorField(const nlohmann::json& f, const char* key, engine::Color fallback) {
  if (!f.contains(key)) return fallback;
  // The contains test above has to come first, because operator[] on a const json must not be
  // given a missing key.
  auto& c = f[key];
  return {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f};
}

void RegisterKit() {
  using engine::ComponentTypes;
  using nlohmann::json;
  ComponentTypes::Register<BannerAnchor>("BannerAnchor", [](BannerAnchor& c, const json& f) {
    // The present value doubles as the default here and in most loaders. A key that is present
    // with an incompatible JSON type is not ignored: value() throws.
    c.offsetMilli = f.value("offsetMilli", c.offsetMilli);
  });
  ComponentTypes::Register<GUIAnchor2>("GUIAnchor2", [](GUIAnchor2& c, const json& f) {
    // Only queues the lookup, so the field is not yet usable while the loader runs. Refer keeps
    // the field's address and checks just the owner before writing, so the field must be a member
    // of that same component.
    Refer(c, f, "viewCamera", c.viewCamera);
    // An absent range arrives as a null json and fails the array test. Anything but exactly two
    // entries leaves the present range untouched.
    if (auto r = f.value("range", json()); r.is_array() && r.size() == 2) c.range = {r[0].get<float>(), r[1].get<float>()};
    // Unlike the other fields, the anchor is replaced as a whole. With no "anchor" object all four
    // sides become false, and {"left": true} sets left and clears the other three.
    const json a = f.value("anchor", json::object());
    c.anchor = {a.value("left", false), a.value("right", false), a.value("top", false), a.value("bottom", false)};
    const std::string scale = f.value("scale", std::string("NONE"));
    const std::pair<const char*, GUIAnchor2::eScaleType> scales[] = {
        {"ALL", GUIAnchor2::eScaleType::ALL}, {"HORIZON", GUIAnchor2::eScaleType::HORIZON},
        {"ORTH_ALL", GUIAnchor2::eScaleType::ORTH_ALL}, {"ORTH_HORIZON", GUIAnchor2::eScaleType::ORTH_HORIZON}};
    // "NONE" is not in the table, so it matches nothing and leaves c.scale at its present value,
    // as an unknown name does.
    for (auto& [n, v] : scales)
      if (scale == n) c.scale = v;
    c.rate = f.value("rate", c.rate);
    c._aspect = f.value("aspect", c._aspect);
  });
  ComponentTypes::Register<Stretcher>("Stretcher", [](Stretcher& c, const json& f) {
    Refer(c, f, "cam", c.cam);
    const std::string side = f.value("side", std::string("BOTH"));
    // The comparison is exact, including the spelling "VIRTICAL". Any other text, like an absent
    // key, selects BOTH and replaces the present side.
    c.side = side == "VIRTICAL" ? Stretcher::STRETCH_SIDE::VIRTICAL
             : side == "HORIZONTAL" ? Stretcher::STRETCH_SIDE::HORIZONTAL
                                    : Stretcher::STRETCH_SIDE::BOTH;
    c.rateMaintain = f.value("rateMaintain", c.rateMaintain);
  });
  ComponentTypes::Register<IOSSwitch>("IOSSwitch", [](IOSSwitch& c, const json& f) {
    c.canButtonBeHeldDown = f.value("canButtonBeHeldDown", c.canButtonBeHeldDown);
    Refer(c, f, "bgFront", c.bgFront);
    Refer(c, f, "bgBack", c.bgBack);
    Refer(c, f, "handler", c.handler);
    Refer(c, f, "cam", c.cam);
    Refer(c, f, "uiItem", c.uiItem);
    c.frontBgColor = ColorField(f, "frontBgColor", c.frontBgColor);
    c.bgBackOffColor = ColorField(f, "bgBackOffColor", c.bgBackOffColor);
    c.bgBackOnColor = ColorField(f, "bgBackOnColor", c.bgBackOnColor);
    c.showOffScaleTween = f.value("showOffScaleTween", c.showOffScaleTween);
    c.useOnOverlay = f.value("useOnOverlay", c.useOnOverlay);
    c.handlerMovingTweenSec = f.value("handlerMovingTweenSec", c.handlerMovingTweenSec);
    c.handlerOffsetX = f.value("handlerOffsetX", c.handlerOffsetX);
    // An absent key sets the flag to false here instead of keeping the present value.
    c.InternalSetUseOnReleaseInsteadOfOnUp(f.value("useOnReleaseInsteadOfOnUp", false));
  });
  ComponentTypes::Register<InputManager>("InputManager", [](InputManager&, const json& f) {
    // The interval sits behind a static accessor and not in the component, which is why the
    // component parameter is unnamed. A description that gives the key changes the value for
    // whoever reads that accessor; one without it writes the old value back.
    InputManager::timeEscapeInterval() = f.value("timeEscapeInterval", InputManager::timeEscapeInterval());
  });
  ComponentTypes::Register<InputPatternManager>("InputPatternManager", [](InputPatternManager& c, const json& f) {
    Refer(c, f, "viewCamera", c.viewCamera);
  });
  ComponentTypes::Register<ColorButton>("ColorButton", [](ColorButton& c, const json& f) {
    Refer(c, f, "button", c.button);
    Refer(c, f, "targetObject", c.targetObject);
    // A plain value, not a colour array as the neighbouring fields are, so it is read without
    // ColorField.
    c.upColorOriginal = f.value("upColorOriginal", c.upColorOriginal);
    c.downColor = ColorField(f, "downColor", c.downColor);
    c.upColor = ColorField(f, "upColor", c.upColor);
    c.randomColor = f.value("randomColor", c.randomColor);
  });
  using ZarnModule::Utility::SpriteCacheManager;
  // "sprites": the loose sprites by name, [name, width, height] each.
  ComponentTypes::Register<SpriteCacheManager>("SpriteCacheManager", [](SpriteCacheManager& c, const json& f) {
    // Entries that are not arrays of three are skipped, while a well-sized entry with wrong
    // element types throws. ["coin", 32, 48] makes a sprite named "coin", 32 wide and 48 high.
    // Sprites are appended, so any already in the list stay in front.
    for (const json& s : f.value("sprites", json::array()))
      if (s.is_array() && s.size() == 3)
        c.sprites.push_back(std::make_shared<engine::Sprite>(engine::Sprite{s[0].get<std::string>(), s[1].get<float>(), s[2].get<float>()}));
  });
}

// Must run once per process; the static in RegisterComponentTypes sees to that. The order of the
// registrations carries no meaning within this function, as no loader runs while they are being
// made.
void RegisterOnce() {
  using engine::ComponentTypes;
  using nlohmann::json;
  RegisterKit();
  // Registered without a loader, so this registration maps no JSON keys to fields.
  ComponentTypes::Register<SpotlightPlane>("SpotlightPlane");
  ComponentTypes::Register<ButtonTween>("ButtonTween", [](ButtonTween& c, const json& f) {
    // An absent key is passed on as a null json, with the present scale as the second argument to
    // fall back on.
    c.onDownScale = engine::JsonVector3(f.value("onDownScale", json()), c.onDownScale);
    c.tweenDuration = f.value("tweenDuration", c.tweenDuration);
    c.InternalSetUseOnReleaseInsteadOfOnUp(f.value("useOnReleaseInsteadOfOnUp", false));
  });
  // "cam", "target" and "bg" name the pop-up's children; "gatherBody" makes the body.
  ComponentTypes::Register<PopupAnimation>("PopupAnimation", [](PopupAnimation& c, const json& f) {
    // Turns a direction name into its enumerator. Absent, unknown or differently cased names
    // return d, the present direction: "LEFT" gives LEFT, but "left" gives d. "NONE" is in the
    // table, so it is a real choice that overrides d.
    auto direction = [&](const char* key, PopupAnimation::DIRECTION d) {
      const std::string n = f.value(key, std::string());
      const std::pair<const char*, PopupAnimation::DIRECTION> names[] = {
          {"NONE", PopupAnimation::DIRECTION::NONE}, {"UP", PopupAnimation::DIRECTION::UP},
          {"DOWN", PopupAnimation::DIRECTION::DOWN}, {"LEFT", PopupAnimation::DIRECTION::LEFT},
          {"RIGHT", PopupAnimation::DIRECTION::RIGHT}, {"RANDOM", PopupAnimation::DIRECTION::RANDOM}};
      for (auto& [name, value] : names)
        if (n == name) return value;
      return d;
    };
    c.showDirection = direction("showDirection", c.showDirection);
    c.closeDirection = direction("closeDirection", c.closeDirection);
    c.showDuration = f.value("showDuration", c.showDuration);
    c.closeDuration = f.value("closeDuration", c.closeDuration);
    // An absent key looks up the empty name. The ease is replaced only when the lookup yields a
    // value, so the dereference is never reached without one.
    if (auto e = engine::EaseFromName(f.value("showEase", std::string()))) c.showEase = *e;
    if (auto e = engine::EaseFromName(f.value("closeEase", std::string()))) c.closeEase = *e;
    c.camName = f.value("cam", c.camName);
    c.targetName = f.value("target", c.targetName);
    c.bgName = f.value("bg", c.bgName);
    c.gatherBody = f.value("gatherBody", c.gatherBody);
  });
  ComponentTypes::Register<PuddingAnimation>("PuddingAnimation", [](PuddingAnimation& c, const json& f) {
    c.playOnce = f.value("playOnce", c.playOnce);
    c.duration = f.value("duration", c.duration);
    c.yDelay = f.value("yDelay", c.yDelay);
  });
  ComponentTypes::Register<ChainPopBuilder>("ChainPopBuilder", [](ChainPopBuilder& c, const json& f) {
    // Only "UP" has an effect. "DOWN" and any other text leave the present direction alone and do
    // not set it.
    if (f.value("direction", std::string("DOWN")) == "UP") c.direction = ChainPopBuilder::Y_DIRECTION::UP;
    c.delaySecOnStart = f.value("delaySecOnStart", c.delaySecOnStart);
    c.popIntervalSec = f.value("popIntervalSec", c.popIntervalSec);
  });
  ComponentTypes::Register<UIColorUpDown>("UIColorUpDown", [](UIColorUpDown& c, const json& f) {
    c.isChildTween = f.value("isChildTween", c.isChildTween);
    c.tweenDuration = f.value("tweenDuration", c.tweenDuration);
    c.upColor = ColorField(f, "upColor", c.upColor);
    c.downColor = ColorField(f, "downColor", c.downColor);
  });
  ComponentTypes::Register<OmbRecycler>("OmbRecycler");
  using ZarnModule::SpriteKit::SpriteButton;
  ComponentTypes::Register<SpriteButton>("SpriteButton", [](SpriteButton& c, const json& f) {
    c.buttonDownSprite = f.value("buttonDownSprite", c.buttonDownSprite);
    c.buttonUpSprite = f.value("buttonUpSprite", c.buttonUpSprite);
    c.buttonPressedSprite = f.value("buttonPressedSprite", c.buttonPressedSprite);
    c.messageName = f.value("messageName", c.messageName);
    c.targetScale = f.value("targetScale", c.targetScale);
    c.scaleTime = f.value("scaleTime", c.scaleTime);
    c.pressedWaitTime = f.value("pressedWaitTime", c.pressedWaitTime);
  });
  using ZarnModule::SpriteKit::SpriteProgress;
  ComponentTypes::Register<SpriteProgress>("SpriteProgress", [](SpriteProgress& c, const json& f) {
    // Only the exact text "ePORTRATE" switches the style; other text keeps the style the class
    // starts with.
    if (f.value("eStyle", std::string("eLANDSCAPE")) == "ePORTRATE") c.eStyle = SpriteProgress::Style::ePORTRATE;
    // The three numbers are read independently, so a description giving only "value" keeps the
    // present min and max.
    c.min = f.value("min", c.min);
    c.max = f.value("max", c.max);
    c.value = f.value("value", c.value);
  });
  ComponentTypes::Register<ZarnModule::SpriteKit::SpriteExpand>("SpriteExpand");
  ComponentTypes::Register<ScrollbarExt>("ScrollbarExt");
  ComponentTypes::Register<ZarnModule::Core::IndicatorWithMessage>(
      "IndicatorWithMessage", [](ZarnModule::Core::IndicatorWithMessage& c, const json& f) {
        // The JSON keys leave off the "Path" ending of the fields: "curtain" fills curtainPath.
        // Renaming a field is therefore harmless to existing descriptions, while renaming a key is
        // not.
        c.curtainPath = f.value("curtain", c.curtainPath);
        c.messagePath = f.value("message", c.messagePath);
        c.indicatorPath = f.value("indicator", c.indicatorPath);
        c.boxColliderPath = f.value("boxCollider", c.boxColliderPath);
      });
  ComponentTypes::Register<ZarnModule::HorizontalScrollRectSnap>(
      "HorizontalScrollRectSnap", [](ZarnModule::HorizontalScrollRectSnap& c, const json& f) {
        // The keys of this component start with capitals, as its fields do. JSON keys are
        // case-sensitive, so "snapSpeed" would be passed over and the present speed kept.
        c.UseScreenSpacing = f.value("UseScreenSpacing", c.UseScreenSpacing);
        c.SnapSpeed = f.value("SnapSpeed", c.SnapSpeed);
        c.UseSwipeBySpeed = f.value("UseSwipeBySpeed", c.UseSwipeBySpeed);
        c.SwipeThresholdTime = f.value("SwipeThresholdTime", c.SwipeThresholdTime);
        c.SwipeSensitivity = f.value("SwipeSensitivity", c.SwipeSensitivity);
        // Refer takes the component type to look for from the type of the field, so changing that
        // type also changes what the named object must carry.
        Refer(c, f, "EventListener", c.EventListener);
      });
  ComponentTypes::Register<ZarnModule::ScrollRectLevel>(
      "ScrollRectLevel", [](ZarnModule::ScrollRectLevel& c, const json& f) { Refer(c, f, "EventListener", c.EventListener); });
  ComponentTypes::Register<ZarnModule::SelectableEffectShadow>("SelectableEffectShadow");
  ComponentTypes::Register<ZarnModule::ButtonGraphics>("ButtonGraphics", [](ZarnModule::ButtonGraphics& c, const json& f) {
    // Only the fade time inside colors can be set from a description; the rest of colors stays as
    // the component has it.
    c.colors.fadeDuration = f.value("fadeDuration", c.colors.fadeDuration);
  });
  ComponentTypes::Register<AudioObserver>("AudioObserver", [](AudioObserver& c, const json& f) {
    c.sfx = f.value("sfx", c.sfx);
  });
  ComponentTypes::Register<RenderTextureCamera>("RenderTextureCamera", [](RenderTextureCamera& c, const json& f) {
    c.useFullScreen = f.value("useFullScreen", c.useFullScreen);
    c.width = f.value("width", c.width);
    c.height = f.value("height", c.height);
    c.useMipMap = f.value("useMipMap", c.useMipMap);
  });
  ComponentTypes::Register<ZarnModule::Utility::ExtensibleSafeArea>(
      "ExtensibleSafeArea", [](ZarnModule::Utility::ExtensibleSafeArea& c, const json& f) {
        c.fakeNotch = f.value("fakeNotch", c.fakeNotch);
      });
  ComponentTypes::Register<ZarnModule::Utility::PortraitSafeArea>(
      "PortraitSafeArea", [](ZarnModule::Utility::PortraitSafeArea& c, const json& f) {
        c.maxScreenWidth = f.value("maxScreenWidth", c.maxScreenWidth);
        c.maxScreenHeight = f.value("maxScreenHeight", c.maxScreenHeight);
      });
  ComponentTypes::Register<ZarnModule::Utility::IosNotchOffsetSafeAreaExtension>(
      "IosNotchOffsetSafeAreaExtension", [](ZarnModule::Utility::IosNotchOffsetSafeAreaExtension& c, const json& f) {
        c.topRatioOffset = f.value("topRatioOffset", c.topRatioOffset);
        c.bottomRatioOffset = f.value("bottomRatioOffset", c.bottomRatioOffset);
        c.fakeDevice = f.value("fakeDevice", c.fakeDevice);
      });
  ComponentTypes::Register<ZarnModule::Core::PlaneMeshObject>(
      "PlaneMeshObject", [](ZarnModule::Core::PlaneMeshObject& c, const json& f) {
        c.scale = engine::JsonVector3(f.value("scale", json()), c.scale);
        // ColorField looks a colour up by key, so each bare array is wrapped in a one-key object
        // first. With "c" always present the empty fallback is never used. [[1, 0, 0], [0, 0, 1,
        // 0.5]] appends an opaque red and a half-transparent blue, in that order.
        for (const json& entry : f.value("colors", json::array()))
          c.colors.push_back(ColorField(json{{"c", entry}}, "c", {}));
      });
  ComponentTypes::Register<ZarnModule::Core::PlaneRoundSpotObject>(
      "PlaneRoundSpotObject", [](ZarnModule::Core::PlaneRoundSpotObject& c, const json& f) {
        c.divideCount = f.value("divideCount", c.divideCount);
        c.innerRadius = f.value("innerRadius", c.innerRadius);
        c.outerRadius = f.value("outerRadius", c.outerRadius);
        c.innerColor = ColorField(f, "innerColor", c.innerColor);
        c.outerColor = ColorField(f, "outerColor", c.outerColor);
      });
  // The registered name omits the namespace: descriptions say "ScrollView", not
  // "OmbCommon::ScrollView". The same holds for the other namespaced types registered here.
  ComponentTypes::Register<OmbCommon::ScrollView>("ScrollView", [](OmbCommon::ScrollView& c, const json& f) {
    c.haveExpendSlot = f.value("haveExpendSlot", c.haveExpendSlot);
    c.margin = f.value("margin", c.margin);
    c.scrollSensitivity = f.value("scrollSensitivity", c.scrollSensitivity);
    c.bounceBackSpeed = f.value("bounceBackSpeed", c.bounceBackSpeed);
    c.bounceBackRate = f.value("bounceBackRate", c.bounceBackRate);
    c.currentIndex = f.value("currentIndex", c.currentIndex);
    c.messageScrollBegin = f.value("messageScrollBegin", c.messageScrollBegin);
    c.messageScroll = f.value("messageScroll", c.messageScroll);
    c.messageScrollEnd = f.value("messageScrollEnd", c.messageScrollEnd);
    // These three are looked up separately once the description is built. An omitted key queues
    // nothing and keeps the field, whereas a name that finds no object sets the field to null.
    Refer(c, f, "viewCamera", c.viewCamera);
    Refer(c, f, "itemRoot", c.itemRoot);
    Refer(c, f, "targetObject", c.targetObject);
  });
}

}  // namespace

// The work hangs on the initialisation of a function-local static: concurrent first callers wait
// until it is finished, and later calls do nothing more. Should RegisterOnce throw, the static
// stays uninitialised and the next call starts over. The comma expression merely supplies a value
// for the bool.
void RegisterComponentTypes() {
  // The type registry is the process's; a thread-safe once keeps every world from re-registering.
  [[maybe_unused]] static const bool done = (RegisterOnce(), true);
}

}  // namespace presentation
