/*
 * Makes the UI components known by name in two ways: ComponentTypes gets a reader for each type
 * that fills a component from its JSON description, and Members gets named access to single fields
 * and properties. RegisterUITypes is the one entry point and does both. Most readers pass the
 * component's current value as the fallback, so a key left out keeps the default. References to
 * other objects are stored as paths here and looked up by the components themselves.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/members.h"
#include "engine/core/scene_description.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {

using nlohmann::json;

// Goes through the three-part reader with a z of 0 and drops the z again. A missing key is passed
// on as a null value together with the fallback.
Vector2 JsonVector2(const json& f, const char* key, Vector2 fallback) {
  const Vector3 v = JsonVector3(JsonMember(f, key, json()), {fallback.x, fallback.y, 0});
  return {v.x, v.y};
}

// Shared by the image and text readers; a template, so it works on the concrete type's own color
// and raycastTarget.
template <class G>
void GraphicFields(G& g, const json& f) {
  g.color = JsonColor(JsonMember(f, "color", json()), g.color);
  g.raycastTarget = JsonMember(f, "raycastTarget", g.raycastTarget);
}

// Takes the base class, so one function reads both the horizontal and the vertical group.
void ReadLayout(LayoutGroup& g, const json& f) {
  if (f.contains("padding")) {
    // A vector holds three numbers, so the fourth is read from the array by itself below. [4, 6,
    // 8, 2] gives left 4, right 6, top 8 and bottom 2; with three entries the bottom padding stays
    // as it was. Fractions in the first three are cut off by the cast.
    const Vector3 lr = JsonVector3(f["padding"], {});  // [left, right, top, bottom]
    g.padding.left = static_cast<int>(lr.x);
    g.padding.right = static_cast<int>(lr.y);
    g.padding.top = static_cast<int>(lr.z);
    if (f["padding"].is_array() && f["padding"].size() > 3) g.padding.bottom = JsonAs<int>(f["padding"][3]);
  }
  g.spacing = JsonMember(f, "spacing", g.spacing);
  g.childAlignment = JsonMember(f, "childAlignment", g.childAlignment);
  g.childControlWidth = JsonMember(f, "childControlWidth", g.childControlWidth);
  g.childControlHeight = JsonMember(f, "childControlHeight", g.childControlHeight);
  g.childForceExpandWidth = JsonMember(f, "childForceExpandWidth", g.childForceExpandWidth);
  g.childForceExpandHeight = JsonMember(f, "childForceExpandHeight", g.childForceExpandHeight);
}

// Field gives direct access to a data member, while Property goes through a getter and setter. Use
// Property where a write has to do more than store the value. The names are repeated for each
// concrete type, such as Shadow and Outline or the two layout groups.
void RegisterMembers() {
  Members::Field<RectTransform>("anchorMin", &RectTransform::anchorMin);
  Members::Field<RectTransform>("anchorMax", &RectTransform::anchorMax);
  Members::Field<RectTransform>("pivot", &RectTransform::pivot);
  Members::Property<RectTransform>("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
  Members::Property<RectTransform>("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
  Members::Property<RectTransform>("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin);
  Members::Property<RectTransform>("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax);
  Members::Field<Canvas>("sortingOrder", &Canvas::sortingOrder);
  Members::Field<Canvas>("planeDistance", &Canvas::planeDistance);
  // Registered with a getter alone; the scaler's member of the same name, next, is a plain field.
  Members::Property<Canvas>("scaleFactor", &Canvas::scaleFactor);
  Members::Field<CanvasScaler>("scaleFactor", &CanvasScaler::scaleFactor);
  Members::Field<CanvasScaler>("referenceResolution", &CanvasScaler::referenceResolution);
  Members::Field<CanvasScaler>("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  Members::Field<UIImage>("color", &UIImage::color);
  Members::Field<UIImage>("raycastTarget", &UIImage::raycastTarget);
  Members::Field<UIImage>("preserveAspect", &UIImage::preserveAspect);
  Members::Field<UIText>("color", &UIText::color);
  Members::Field<UIText>("raycastTarget", &UIText::raycastTarget);
  Members::Field<UIText>("text", &UIText::text);
  Members::Field<UIText>("fontSize", &UIText::fontSize);
  Members::Field<Shadow>("effectDistance", &Shadow::effectDistance);
  Members::Field<Shadow>("effectColor", &Shadow::effectColor);
  Members::Field<Outline>("effectDistance", &Outline::effectDistance);
  Members::Field<Outline>("effectColor", &Outline::effectColor);
  Members::Field<HorizontalLayoutGroup>("spacing", &HorizontalLayoutGroup::spacing);
  Members::Field<HorizontalLayoutGroup>("childAlignment", &HorizontalLayoutGroup::childAlignment);
  Members::Field<VerticalLayoutGroup>("spacing", &VerticalLayoutGroup::spacing);
  Members::Field<VerticalLayoutGroup>("childAlignment", &VerticalLayoutGroup::childAlignment);
  Members::Field<ScrollRect>("horizontal", &ScrollRect::horizontal);
  Members::Field<ScrollRect>("vertical", &ScrollRect::vertical);
  Members::Field<ScrollRect>("inertia", &ScrollRect::inertia);
  Members::Field<ScrollRect>("velocity", &ScrollRect::velocity);
  // A write goes through SetInteractable, so an active control changes its look along with the
  // flag.
  Members::Property<Button>("interactable", &Button::interactable, &Button::SetInteractable);
  Members::Property<Selectable>("interactable", &Selectable::interactable, &Selectable::SetInteractable);
}

}  // namespace

// Each reader gets the component and its JSON object. Names must match those in the scene
// descriptions, and some keys differ from the fields they fill.
void RegisterUITypes() {
  ComponentTypes::Register<RectTransform>("RectTransform", [](RectTransform& c, const json& f) {
    c.anchorMin = JsonVector2(f, "anchorMin", c.anchorMin);
    c.anchorMax = JsonVector2(f, "anchorMax", c.anchorMax);
    c.pivot = JsonVector2(f, "pivot", c.pivot);
    // Size and position go through their setters, unlike the anchors and pivot, which are plain
    // fields.
    c.SetSizeDelta(JsonVector2(f, "sizeDelta", c.sizeDelta()));
    // Left out, the anchored position is zero: the rectangle sits at its anchors.
    c.SetAnchoredPosition(JsonVector2(f, "anchoredPosition", {}));
  });
  ComponentTypes::Register<Canvas>("Canvas", [](Canvas& c, const json& f) {
    const std::string mode = JsonMember(f, "renderMode", std::string("ScreenSpaceOverlay"));
    // A mode that is missing or not recognised ends as ScreenSpaceOverlay.
    c.renderMode = mode == "WorldSpace"          ? RenderMode::WorldSpace
                   : mode == "ScreenSpaceCamera" ? RenderMode::ScreenSpaceCamera
                                                 : RenderMode::ScreenSpaceOverlay;
    c.sortingOrder = JsonMember(f, "sortingOrder", c.sortingOrder);
    c.planeDistance = JsonMember(f, "planeDistance", c.planeDistance);
  });
  ComponentTypes::Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& c, const json& f) {
    const std::string mode = JsonMember(f, "uiScaleMode", std::string("ConstantPixelSize"));
    // ScaleWithScreenSize must match exactly; other text selects ConstantPixelSize.
    c.uiScaleMode = mode == "ScaleWithScreenSize" ? CanvasScaler::ScaleMode::ScaleWithScreenSize
                                                  : CanvasScaler::ScaleMode::ConstantPixelSize;
    c.scaleFactor = JsonMember(f, "scaleFactor", c.scaleFactor);
    c.referenceResolution = JsonVector2(f, "referenceResolution", c.referenceResolution);
    c.matchWidthOrHeight = JsonMember(f, "matchWidthOrHeight", c.matchWidthOrHeight);
  });
  ComponentTypes::Register<UIImage>("UIImage", [](UIImage& c, const json& f) {
    GraphicFields(c, f);
    // Without a sprite key the image keeps the sprite it has and spriteSize is not read. With one,
    // each image gets a Sprite object of its own, whose size is 0 by 0 when spriteSize is left
    // out.
    if (f.contains("sprite")) {
      const Vector2 size = JsonVector2(f, "spriteSize", {});
      c.sprite = std::make_shared<Sprite>(Sprite{JsonAs<std::string>(f["sprite"]), size.x, size.y});
    }
    c.preserveAspect = JsonMember(f, "preserveAspect", c.preserveAspect);
  });
  ComponentTypes::Register<UIText>("UIText", [](UIText& c, const json& f) {
    GraphicFields(c, f);
    c.text = JsonMember(f, "text", c.text);
    c.fontSize = JsonMember(f, "fontSize", c.fontSize);
    c.alignment = JsonMember(f, "alignment", c.alignment);
    c.richText = JsonMember(f, "richText", c.richText);
    // The description uses shorter keys here: bestFit, minSize and maxSize stand for the three
    // resizeText fields.
    c.resizeTextForBestFit = JsonMember(f, "bestFit", c.resizeTextForBestFit);
    c.resizeTextMinSize = JsonMember(f, "minSize", c.resizeTextMinSize);
    c.resizeTextMaxSize = JsonMember(f, "maxSize", c.resizeTextMaxSize);
  });
  ComponentTypes::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", ReadLayout);
  ComponentTypes::Register<VerticalLayoutGroup>("VerticalLayoutGroup", ReadLayout);
  ComponentTypes::Register<ContentSizeFitter>("ContentSizeFitter", [](ContentSizeFitter& c, const json& f) {
    // The modes are given as numbers. Here a missing key sets 0 instead of keeping the current
    // value.
    c.horizontalFit = static_cast<ContentSizeFitter::FitMode>(JsonMember(f, "horizontalFit", 0));
    c.verticalFit = static_cast<ContentSizeFitter::FitMode>(JsonMember(f, "verticalFit", 0));
  });
  ComponentTypes::Register<ScrollRect>("ScrollRect", [](ScrollRect& c, const json& f) {
    // The keys name children, so they fill the path strings and leave the content and viewport
    // references alone.
    c.contentPath = JsonMember(f, "content", c.contentPath);
    c.viewportPath = JsonMember(f, "viewport", c.viewportPath);
    c.horizontal = JsonMember(f, "horizontal", c.horizontal);
    c.vertical = JsonMember(f, "vertical", c.vertical);
    c.inertia = JsonMember(f, "inertia", c.inertia);
    // Given as a number: 0 unrestricted, 1 elastic, 2 clamped. The current value is cast to int so
    // that the fallback has the type that is read.
    c.movementType = static_cast<ScrollRect::MovementType>(JsonMember(f, "movementType", static_cast<int>(c.movementType)));
  });
  ComponentTypes::Register<Shadow>("Shadow", [](Shadow& c, const json& f) {
    c.effectDistance = JsonVector2(f, "effectDistance", c.effectDistance);
    c.effectColor = JsonColor(JsonMember(f, "effectColor", json()), c.effectColor);
  });
  ComponentTypes::Register<Outline>("Outline", [](Outline& c, const json& f) {
    c.effectDistance = JsonVector2(f, "effectDistance", c.effectDistance);
    c.effectColor = JsonColor(JsonMember(f, "effectColor", json()), c.effectColor);
  });
  // Reads the fade time and two of the colours; the normal, selected and disabled colours keep the
  // ColorBlock defaults. The interactable flag is not read here but can be reached through
  // Members.
  ComponentTypes::Register<Button>("Button", [](Button& c, const json& f) {
    c.colors.fadeDuration = JsonMember(f, "fadeDuration", c.colors.fadeDuration);
    c.colors.pressedColor = JsonColor(JsonMember(f, "pressedColor", json()), c.colors.pressedColor);
    c.colors.highlightedColor = JsonColor(JsonMember(f, "highlightedColor", json()), c.colors.highlightedColor);
  });
  ComponentTypes::Register<Toggle>("Toggle", [](Toggle& c, const json& f) {
    c.graphicPath = JsonMember(f, "graphic", c.graphicPath);
    c.groupName = JsonMember(f, "group", c.groupName);
    // Set silently, so loading a scene does not look like a user's change. Toggle::Awake joins the
    // group named above, and there a toggle that is on gives way if the group already has one on.
    c.SetIsOnWithoutNotify(JsonMember(f, "isOn", c.isOn()));
    c.SetInteractable(JsonMember(f, "interactable", c.interactable()));
  });
  ComponentTypes::Register<ToggleGroup>("ToggleGroup", [](ToggleGroup& c, const json& f) {
    c.allowSwitchOff = JsonMember(f, "allowSwitchOff", c.allowSwitchOff);
  });
  ComponentTypes::Register<Slider>("Slider", [](Slider& c, const json& f) {
    // The range and rounding must be read before the value, because setting the value clamps it at
    // once. With a range of 0 to 100 and a value of 40, reading the value first would clamp it to
    // the default maximum of 1.
    c.minValue = JsonMember(f, "minValue", c.minValue);
    c.maxValue = JsonMember(f, "maxValue", c.maxValue);
    c.wholeNumbers = JsonMember(f, "wholeNumbers", c.wholeNumbers);
    c.fillPath = JsonMember(f, "fill", c.fillPath);
    c.handlePath = JsonMember(f, "handle", c.handlePath);
    // Silent, so onValueChanged does not run while the description is read.
    c.SetValueWithoutNotify(JsonMember(f, "value", c.value()));
    c.SetInteractable(JsonMember(f, "interactable", c.interactable()));
  });
  ComponentTypes::Register<InputField>("InputField", [](InputField& c, const json& f) {
    c.textPath = JsonMember(f, "textComponent", c.textPath);
    c.placeholderPath = JsonMember(f, "placeholder", c.placeholderPath);
    c.characterLimit = JsonMember(f, "characterLimit", c.characterLimit);
    const std::string validation = JsonMember(f, "characterValidation", std::string("None"));
    // Alphanumeric is the one validation recognised by name; other text means None.
    c.characterValidation = validation == "Alphanumeric" ? InputField::CharacterValidation::Alphanumeric
                                                         : InputField::CharacterValidation::None;
    // The text comes after the limit and validation, so both are already in place when the field
    // receives it.
    c.SetTextWithoutNotify(JsonMember(f, "text", c.text()));
    c.SetInteractable(JsonMember(f, "interactable", c.interactable()));
  });
  // Registers the member names in the same call, so callers need no second step.
  RegisterMembers();
}

}  // namespace engine
