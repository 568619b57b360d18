// The desktop back end's window events, on SDL's offscreen video driver (no display needed):
// the left button is touch 0 in the engine's screen (origin bottom left, letterbox undone), a
// click within one frame still presses and releases, Escape is the back key, closing is a quit
// request, focus loss and return are the focus and pause events; the window follows the engine
// screen's size and full-screen changes at its next frame; the synthesized effects; and a sound
// device opens without lines of its own on stderr.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/world.h"
#include "engine/desktop/sound.h"
#include "engine/desktop/window.h"
#include "engine/render/screen.h"
#include "tests/engine/sdl_events.h"

namespace {

using engine::Input;
using engine::TouchPhase;

struct AppEvents : engine::Component {
  std::vector<std::string> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "unfocus"); }
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window_ = engine::desktop::Window::Open(540, 960, 1080, 1920, false, error);
    ASSERT_TRUE(window_) << error;
    id_ = SDL_GetWindowID(window_->sdlWindow());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    window_.reset();
    unsetenv("SDL_VIDEODRIVER");
  }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Button(Uint32 type, int x, int y) { Push(testutil::LeftButton(id_, type, x, y)); }
  void Key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id_;
    e.key.keysym.sym = k;
    Push(e);
  }
  void Frame() {
    window_->PumpEvents(world_);
    world_.Tick(1.0f / 60);
  }

  engine::World world_;
  std::unique_ptr<engine::desktop::Window> window_;
  Uint32 id_ = 0;
};

TEST_F(DesktopWindow, TheLeftButtonIsTouchZeroInEngineScreenCoordinates) {
  Button(SDL_MOUSEBUTTONDOWN, 270, 0);  // the window's top middle
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The pixel's centre, half a pixel of the window = one logical pixel right of its left edge.
  EXPECT_EQ(Input::GetTouch(0).position, (engine::Vector2{541, 1919}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  // The window made wide: the logical screen stands in the middle, half size.
  SDL_SetWindowSize(window_->sdlWindow(), 1080, 960);
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.windowID = id_;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 1080;
  resized.window.data2 = 960;
  Push(resized);
  Button(SDL_MOUSEBUTTONUP, 270 + 270, 959);  // bottom middle
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 540, 2);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 0, 2);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(DesktopWindow, TheRightButtonIsButtonOneAndNoTouch) {
  SDL_Event e = testutil::LeftButton(id_, SDL_MOUSEBUTTONDOWN, 270, 480);
  e.button.button = SDL_BUTTON_RIGHT;
  Push(e);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(1)) << "held until released";
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  Push(e);
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

TEST_F(DesktopWindow, AClickWithinOneFrameStillPressesAndReleases) {
  Button(SDL_MOUSEBUTTONDOWN, 100, 100);
  Button(SDL_MOUSEBUTTONUP, 100, 100);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(DesktopWindow, EscapeIsTheBackKey) {
  Key(SDL_KEYDOWN, SDLK_ESCAPE);
  Frame();
  EXPECT_FALSE(Input::BackKeyReleased());
  Key(SDL_KEYUP, SDLK_ESCAPE);
  Frame();
  EXPECT_TRUE(Input::BackKeyReleased());
  Frame();
  EXPECT_FALSE(Input::BackKeyReleased());
}

TEST_F(DesktopWindow, TheEditorsKeysArePressedAndReleased) {
  using engine::KeyCode;
  const std::pair<SDL_Keycode, KeyCode> keys[] = {
      {SDLK_RIGHTBRACKET, KeyCode::RightBracket}, {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
      {SDLK_RIGHT, KeyCode::RightArrow},          {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_BACKSPACE, KeyCode::Backspace},       {SDLK_l, KeyCode::L}, {SDLK_s, KeyCode::S}, {SDLK_w, KeyCode::W},
      {SDLK_q, KeyCode::Q}, {SDLK_r, KeyCode::R}, {SDLK_p, KeyCode::P}, {SDLK_g, KeyCode::G}, {SDLK_d, KeyCode::D},
      {SDLK_f, KeyCode::F}, {SDLK_c, KeyCode::C}, {SDLK_v, KeyCode::V}, {SDLK_b, KeyCode::B}};
  for (const auto& [sdl, key] : keys) {
    SCOPED_TRACE(SDL_GetKeyName(sdl));
    Key(SDL_KEYDOWN, sdl);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(key));
    EXPECT_TRUE(Input::GetKey(key));
    Key(SDL_KEYUP, sdl);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(key));
    EXPECT_FALSE(Input::GetKey(key));
  }
  // A key nothing reads changes nothing; neither does an auto-repeat of a held one.
  Key(SDL_KEYDOWN, SDLK_x);
  Frame();
  for (const auto& [sdl, key] : keys) EXPECT_FALSE(Input::GetKey(key)) << SDL_GetKeyName(sdl);
  Key(SDL_KEYDOWN, SDLK_l);
  Frame();
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.windowID = id_;
  repeat.key.keysym.sym = SDLK_l;
  repeat.key.repeat = 1;
  Push(repeat);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::L));
  EXPECT_TRUE(Input::GetKey(engine::KeyCode::L));
}

TEST_F(DesktopWindow, FollowsTheEngineScreenAtItsNextFrame) {
  using Mode = engine::desktop::Window::Mode;
  auto size = [this] {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
    return std::make_pair(w, h);
  };
  Frame();
  EXPECT_EQ(window_->mode(), (Mode{540, 960, false})) << "the screen it opened over is no change";
  EXPECT_EQ(size(), std::make_pair(540, 960));

  // A window the user resized keeps its size while the screen stays.
  SDL_SetWindowSize(window_->sdlWindow(), 700, 900);
  Frame();
  EXPECT_EQ(size(), std::make_pair(700, 900));

  struct Case {
    Mode screen;
    const char* what;
  } cases[] = {
      {{90, 160, false}, "the batch window"},
      {{1080, 1920, true}, "full screen"},
      {{540, 960, false}, "windowed again"},
  };
  for (const auto& c : cases) {
    engine::Screen::SetResolution(c.screen.width, c.screen.height, c.screen.fullScreen);
    EXPECT_NE(window_->mode(), c.screen) << c.what << ": not before the next frame";
    Frame();
    EXPECT_EQ(window_->mode(), c.screen) << c.what;
    const bool full = (SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    EXPECT_EQ(full, c.screen.fullScreen) << c.what;
    if (!c.screen.fullScreen) EXPECT_EQ(size(), std::make_pair(c.screen.width, c.screen.height)) << c.what;
  }

  // Touches map through the new screen: the 90 x 160 window draws it one to one.
  engine::Screen::SetResolution(90, 160, false);
  Frame();
  Button(SDL_MOUSEBUTTONDOWN, 45, 0);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, (engine::Vector2{45.5f, 159.5f}));
}

TEST_F(DesktopWindow, ClosingIsAQuitRequestAndFocusIsFocusAndPause) {
  auto* events = world_.CreateGameObject("app")->AddComponent<AppEvents>();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = id_;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(focus);  // already focused: nothing
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(focus);
  Frame();
  EXPECT_EQ(events->seen, (std::vector<std::string>{"unfocus", "pause", "resume", "focus"}));

  EXPECT_FALSE(world_.IsQuitRequested());
  engine::desktop::Window::PushQuit();
  Frame();
  EXPECT_TRUE(world_.IsQuitRequested());
}

TEST(DesktopSound, EveryShortEffectHasItsOwnToneAndMusicHasNone) {
  std::vector<engine::desktop::Sound::Samples> tones;
  for (const char* clip : {"connect", "disconnect", "button_click", "button_back", "popup", "slide", "coin_earn",
                           "coin_spend", "bestmedal", "giftbox_open", "giftbox_reward"}) {
    auto t = engine::desktop::Sound::Tone(clip, 44100);
    EXPECT_FALSE(t.empty()) << clip;
    EXPECT_LT(t.size(), 44100u / 2) << clip << " is short";
    for (float v : t) ASSERT_LE(std::abs(v), 1.0f) << clip;
    for (auto& other : tones) EXPECT_NE(t, other) << clip;
    tones.push_back(std::move(t));
  }
  EXPECT_TRUE(engine::desktop::Sound::Tone("bgm_main", 44100).empty());
}

// Opening the sound device prints nothing of its own, with or without a device (the caller says the
// outcome in one line): the sound library's error lines are silenced.
TEST(DesktopSound, OpeningPrintsNothingOfItsOwn) {
  const std::string path = std::filesystem::temp_directory_path() / ("pp_sound_" + std::to_string(::getpid()) + ".txt");
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int capture = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  ASSERT_GE(capture, 0);
  ::dup2(capture, 2);
  // The sound server's client keeps its runtime link under the configuration folder: a temporary one.
  const std::filesystem::path config = std::filesystem::temp_directory_path() / ("pp_sound_cfg_" + std::to_string(::getpid()));
  std::filesystem::create_directories(config);
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string oldConfig = savedConfig ? savedConfig : "";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::string error;
  auto sound = engine::desktop::Sound::Open(std::filesystem::temp_directory_path(), error);
  sound.reset();
  if (savedConfig) ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(config);
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(capture);
  std::ifstream in(path);
  const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  EXPECT_EQ(printed, "");
  if (!sound) {
    EXPECT_FALSE(error.empty()) << "no device comes with its reason";
  }
}

}  // namespace
