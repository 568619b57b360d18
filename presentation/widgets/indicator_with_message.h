#pragma once
// The full-screen waiting indicator: an invisible or darkening curtain that catches touches,
// a message and a spinner. Made from the template resource "IndicatorWithMessage".
#include <string>

#include "engine/core/clone.h"
#include "engine/ui/graphics.h"

namespace ZarnModule::Core {

class IndicatorWithMessage : public engine::Cloneable<IndicatorWithMessage> {
 public:
  static constexpr const char* kTemplate = "IndicatorWithMessage";

  engine::Ref<engine::UIImage> curtain;
  engine::Ref<engine::UIText> message;
  engine::Ref<engine::GameObject> indicator;
  engine::Ref<engine::GameObject> boxCollider;
  // Child names the references are found by when a template sets them by name.
  std::string curtainPath = "curtain", messagePath = "message", indicatorPath = "indicator",
              boxColliderPath = "collider";

  // The shared indicator of the core screen lock.
  static IndicatorWithMessage* instance();
  static void Show(bool enableCurtain, const std::string& message);
  static void Hide();
  static void Initialize();
  static std::string Text();
  static void SetText(const std::string& text);
  // A new copy of the template, or none (logged) when the template is missing.
  static IndicatorWithMessage* CreateFromTemplate();

  void ShowInternal(bool enableCurtain, const std::string& showMessage);
  void HideInternal();
  std::string InternalText() const;
  void SetInternalText(const std::string& text);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  void ResolveReferences();
};

}  // namespace ZarnModule::Core
