#pragma once
// The full-screen colour fader of the fade transition: a tween of `fadeColor`, drawn in the
// GUI pass over the whole screen while its alpha is above 0 (headless: recorded, not drawn).
#include <memory>

#include "engine/render/texture.h"
#include "foundation/core/singleton.h"

class GUISceneFader : public SingletonComponent<GUISceneFader> {
 public:
  engine::Color fadeColor{0, 0, 0, 0.3f};
  // The background of the GUI style: a 32 x 32 opaque black texture made on the first frame.
  std::shared_ptr<engine::Texture2D> background;
  // Whether the last GUI pass drew the overlay.
  bool drawnLastPass = false;
  engine::Rect lastRect;

  void FadeIn(float sec);
  void FadeOut(float sec, float alpha);

 protected:
  void Start() override;
  void OnGUI() override;
};
