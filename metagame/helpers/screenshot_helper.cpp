/*
 * Runs a small per-frame state machine over the keyboard. The Space press returns before the
 * append at the end of Update, so it is never typed into the name. Leaving the mode drops whatever
 * was typed, and each finished capture starts the next name from nothing.
 */
#include "metagame/helpers/screenshot_helper.h"

#include <cctype>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"

using Ombrix::Diagnostics::Debugger;

namespace {
// Held as a service of the current world, so the count lives with that world and not in a global.
struct CaptureCount {
  int n = 0;
};
}  // namespace

int& ScreenshotHelper::Captures() { return engine::World::Current().Service<CaptureCount>().n; }

std::string ScreenshotHelper::SafeName(const std::string& typed) {
  std::string out;
  // The unsigned type matters: std::isalnum is undefined for negative values. Dots and slashes are
  // dropped, so "../my shot" becomes "myshot".
  for (unsigned char c : typed)
    if (std::isalnum(c) || c == '_' || c == '-') out += static_cast<char>(c);
  return out;
}

void ScreenshotHelper::Update() {
  if (!Ombrix::Profile::IsEnableCheat()) return;
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::Space)) {
    isScMode = !isScMode;
    Debugger::Error(std::string("State : ") + (isScMode ? "True" : "False"));
    if (!isScMode) name.clear();
    return;
  }
  if (!isScMode || !Input::anyKeyDown()) return;
  if (Input::GetKeyDown(KeyCode::Return)) {
    const std::string file = SafeName(name);
    // Cleared before the checks, so a refused or failed capture also starts afresh.
    name.clear();
    const auto& prefs = world().options().prefsPath;
    if (file.empty() || prefs.empty()) return;
    const auto dir = prefs.parent_path() / "CustomScreenshot";
    Debugger::Error("!!! Saved CustomScreenshot/" + file + ".png !!!");
    // With an error code the call does not throw; a missing folder then shows up as SavePng's
    // error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error;
    if (engine::render::SavePng(world(), (dir / (file + ".png")).string(), engine::Screen::width(),
                                engine::Screen::height(), error))
      ++Captures();
    else
      Debugger::Error("ScreenshotHelper: " + error);
    return;
  }
  name += Input::inputString();
}
