#pragma once
// Press feedback for a toolkit UI item: on its down event the target's sprites and texts tween
// to the press colour (parts of other objects to the press colour times their rest colour), on
// its up event back to their rest colours.
#include <vector>

#include "engine/render/sprite_kit.h"

class UIColorUpDown : public engine::Cloneable<UIColorUpDown> {
 public:
  struct ColorSpriteEntry {
    engine::Ref<engine::SpriteKitSprite> sprite;
    engine::Color upColor;
  };
  struct ColorSpriteTextEntry {
    engine::Ref<engine::SpriteKitTextMesh> textMesh;
    engine::Color upColor, upBottomColor;
  };
  struct ColorTextMesh {
    engine::Ref<engine::TextMesh> textMesh;
    engine::Color upColor;
  };

  engine::Ref<engine::GameObject> target;  // none: this object
  engine::Ref<engine::SpriteKitSprite> buttonSprite;
  bool isChildTween = false;
  float tweenDuration = 0.2f;
  engine::Color upColor{1, 1, 1, 1};
  engine::Color downColor{1, 1, 1, 1};
  std::vector<ColorSpriteEntry> spriteEntries;
  std::vector<ColorSpriteTextEntry> spriteTextEntries;
  std::vector<ColorTextMesh> textMeshs;

  engine::Color UpColor() const { return upColor; }
  void SetUpColor(engine::Color c) { upColor = c; }
  // Re-reads the rest colours; parts on the target itself take upColor at once.
  void OnChangeTheme();
  void OnDown(engine::SpriteKitUIItem* item);
  void OnUp(engine::SpriteKitUIItem* item);
  // The rest colours are read again on the copy's first frame.
  void OnCloned(const engine::CloneMap& map) override {
    target = map.MapRef(target);
    buttonSprite = map.MapRef(buttonSprite);
    spriteEntries.clear();
    spriteTextEntries.clear();
    textMeshs.clear();
  }

 protected:
  void Start() override { OnChangeTheme(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::GameObject* Target();
  void TweenAll(bool down);
};
