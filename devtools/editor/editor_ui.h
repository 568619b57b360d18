#pragma once
// The editor scene's panels: the information panel (`EditorUI`), the control panel
// (`EditorControlPanel`), the colour buttons (`EditorColorBtn`), the message line
// (`EditorMessage`) and the buttons that report taps to the scene (`EditorButton`).
#include <string>

#include "engine/core/clone.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "presentation/services/omb_pool.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
}  // namespace engine

class EditorUI : public engine::Component {
 public:
  bool isActiveLineInfo = true;

  void Refresh();
  void ActivateLineInfo();
  void FixIsArtLevel();
  std::string GetPackName(int packIndex);
  std::string GetLineInfo();
  int GetShortLength(int index1, int index2);
  engine::Vector2 GetCoordiFromIdx(int index);
  // A text line of the panel by its object name ("" when absent).
  std::string Text(const std::string& child) const;

 private:
  engine::TextMesh* TextOf(const std::string& child) const;
  engine::SpriteRenderer* SpriteOf(const std::string& child) const;
};

class EditorControlPanel : public engine::Component {
 public:
  int packIdx = 0, levelIdx = 0, width = 0, height = 0;
  bool isArtLevel = false;
  std::string author;
  int prevPackIdx = -1, prevLevelIdx = -1;

  void Refresh();
  void Apply();
};

// Pooled under the template name "editorColorBtn".
class EditorColorBtn : public engine::Cloneable<EditorColorBtn, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "editorColorBtn";
  int index = 0;
  void Refresh();
  void OnClick();

 protected:
  void Awake() override;
};

class EditorMessage : public engine::Component {
 public:
  static constexpr float kShowSeconds = 1.5f;
  void Show(const std::string& text);
  void Reset();
  // The shown text while it is visible, else "".
  std::string Visible() const;

 protected:
  void Update() override;

 private:
  engine::TextMesh* Line() const;
  float hideAt_ = -1;
};

// A scene button: a tap on it (touch began and ended on its box) reaches the scene handler's
// OnClick with the object's name.
class EditorButton : public engine::Component {
 protected:
  void Awake() override;
};
