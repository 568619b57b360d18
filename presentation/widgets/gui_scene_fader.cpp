/*
 * Covers the screen with a colour whose alpha is tweened. FadeIn and FadeOut just start a tween on
 * fadeColor; OnGUI reads that colour on each pass and draws while alpha is above 0.
 */
#include "presentation/widgets/gui_scene_fader.h"

#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "presentation/widgets/ombtool.h"

void GUISceneFader::Start() {
  background = ZarnModule::Core::OmbTool::CreateDummyTexture(32, 32, engine::Color32{0, 0, 0, 255});
}

void GUISceneFader::FadeIn(float sec) {
  // Starts from the present colour, so a fade can begin part-way through another.
  engine::TweenEngine::Get().To([this] { return fadeColor; }, [this](engine::Color c) { fadeColor = c; },
                                engine::Color{0, 0, 0, 0}, sec);
}

void GUISceneFader::FadeOut(float sec, float alpha) {
  engine::TweenEngine::Get().To([this] { return fadeColor; }, [this](engine::Color c) { fadeColor = c; },
                                engine::Color{0, 0, 0, alpha}, sec);
}

void GUISceneFader::OnGUI() {
  drawnLastPass = fadeColor.a > 0;
  if (!drawnLastPass) return;
  // The rectangle starts 10 outside the top left corner; on an 800 wide screen it spans -10 to
  // 800.
  lastRect = {-10, -10, static_cast<float>(engine::Screen::width() + 10), static_cast<float>(engine::Screen::height() + 10)};
  // The style's background texture tinted by the colour, in front of other GUI drawing.
  engine::Color tint = fadeColor;
  // One pixel stands for the whole texture, which is a single colour.
  if (background && background->width() > 0) {
    const engine::Color32 t = background->GetPixel(0, 0);
    tint = {fadeColor.r * t.r / 255, fadeColor.g * t.g / 255, fadeColor.b * t.b / 255, fadeColor.a * t.a / 255};
  }
  engine::GUI::DrawRect(lastRect, tint, -1000);
}
