// pipepuzzle-tools gallery --out DIR [--language english|japanese] [--size WxH]
// Starts the game on a fresh store in DIR, walks its screens through engine input as a player
// does (touches on what is shown, the back key) and draws each screen it reaches to
// DIR/NN-<screen>.png with the software renderer, with DIR/index.html as a contact sheet. One
// JSON line a picture on stdout: {"file", "screen", "placeholders", "literalTags", "offscreen",
// "overlaps", "covered", "clipped", "missingGlyphs", "untranslated", "undimmed"}. Exit 0 when every
// list is empty, 1 otherwise or when a screen of the walk is not reached, 2 for bad options.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "devtools/gallery/gallery_walk.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/frame_report.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/text.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization.h"
#include "presentation/services/localization_helper.h"

namespace tools {

namespace {

using nlohmann::json;

int Bad(const std::string& why) {
  std::fprintf(stderr, "gallery: %s\n", why.c_str());
  return 2;
}

std::string Html(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

bool Intersect(const engine::render::DrawnBox& a, const engine::render::DrawnBox& b, int margin) {
  return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > margin &&
         std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > margin;
}

void Add(json& list, const json& v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

// The characters drawn by the text object of that path.
std::string TextOf(const engine::render::FrameReport& r, const std::string& object) {
  for (const auto& t : r.texts)
    if (t.object == object) return t.text;
  return object;
}

// The English texts whose Japanese text differs: on a Japanese screen, one of them was shown
// without being looked up.
std::set<std::string> EnglishOnlyTexts() {
  using ZarnModule::Localization::DeviceLanguage;
  std::set<std::string> out;
  auto* m = dynamic_cast<ZarnModule::Localization::BaseLocalizationManager*>(&LocalizationHelper::Manager());
  if (!m) return out;
  const auto& table = m->localizationString();
  for (const auto& [k, text] : table.strings) {
    std::string japanese;
    if (k.language == DeviceLanguage::English && table.TryGetString(DeviceLanguage::Japanese, k.key, japanese) &&
        !japanese.empty() && japanese != text)
      out.insert(text);
  }
  return out;
}

// What the walk knows of the shown screen beyond its pixels.
struct Context {
  const std::set<std::string>* englishOnly = nullptr;  // set on a Japanese screen
  std::string boardPopup;  // the path of a pop-up opened over the play board, which dims it
  // What the GUI pass drew over every camera (the ad banner's band), in pixels of the target.
  std::vector<engine::render::DrawnBox> overlays;
};

// The problems of the last drawn frame.
json Check(const engine::render::FrameReport& r, engine::render::TextCache& glyphs, const Context& context) {
  json placeholders = json::array(), tags = json::array(), off = json::array(), overlaps = json::array(),
       clipped = json::array(), missing = json::array(), untranslated = json::array(), undimmed = json::array();
  for (const auto& name : r.placeholders) Add(placeholders, name);
  const auto& s = r.screen;
  constexpr int kSlack = 2;  // pixels of rounding
  for (const auto& it : r.items) {
    // Not on the screen, or a pager's neighbouring page that slides in.
    if (!Intersect(it.box, s, 0) || it.object.find("/pager/") != std::string::npos) continue;
    const bool left = it.box.x < s.x - kSlack, right = it.box.x + it.box.w > s.x + s.w + kSlack;
    const bool top = it.box.y < s.y - kSlack, bottom = it.box.y + it.box.h > s.y + s.h + kSlack;
    // A picture across the whole screen (a background, a dimming curtain) bleeds on both sides.
    const bool cut = it.text ? left || right || top || bottom : left != right || top != bottom;
    if (cut) Add(off, it.object);
  }
  std::vector<const engine::render::DrawnText*> shown;
  for (const auto& t : r.texts) {
    if (!Intersect(t.box, s, 0)) continue;
    shown.push_back(&t);
    if (engine::render::HasMarkup(t.text)) Add(tags, t.text);
    if (t.clipped) Add(clipped, t.object);
    if (!glyphs.HasGlyphs(t.text)) Add(missing, t.text);
    // A label, or the name of a "Name: value" pair, left in English.
    if (context.englishOnly) {
      const std::string name = t.text.substr(0, t.text.find(": "));
      if (context.englishOnly->count(t.text) || context.englishOnly->count(name)) Add(untranslated, t.text);
    }
  }
  // What a curtain across the whole screen, drawn later on the same plane, dims: it lies behind
  // what the curtain opens (a panel, a pop-up), not beside it.
  auto wholeScreen = [&](const engine::render::DrawnItem& it) {
    return !it.text && it.box.x <= s.x + kSlack && it.box.y <= s.y + kSlack && it.box.x + it.box.w >= s.x + s.w - kSlack &&
           it.box.y + it.box.h >= s.y + s.h - kSlack;
  };
  // A dimming curtain leaves no band of the screen bright; a pop-up over the board dims it.
  bool boardDimmed = false;
  for (const auto& it : r.items) {
    const bool dim = it.object == "dim" || it.object.ends_with("/dim") || it.object.ends_with("/curtain");
    if (dim && !wholeScreen(it)) Add(undimmed, it.object);
    if (!context.boardPopup.empty() && it.object.starts_with(context.boardPopup + "/") && wholeScreen(it))
      boardDimmed = true;
  }
  if (!context.boardPopup.empty() && !boardDimmed) Add(undimmed, context.boardPopup);
  std::set<std::string> dimmed;
  for (size_t j = r.items.size(); j-- > 0;) {
    if (!wholeScreen(r.items[j])) continue;
    for (size_t i = 0; i < j; ++i)
      if (r.items[i].group == r.items[j].group) dimmed.insert(r.items[i].object);
  }
  // A text under a picture drawn after it on the same plane (a banner slid over a title).
  json covered = json::array();
  for (size_t i = 0; i < r.items.size(); ++i) {
    const auto& t = r.items[i];
    if (!t.text || !Intersect(t.box, s, 0) || dimmed.count(t.object)) continue;
    for (size_t j = i + 1; j < r.items.size(); ++j) {
      const auto& over = r.items[j];
      if (over.text || over.group != t.group || wholeScreen(over) || !Intersect(t.box, over.box, 0)) continue;
      const int w = std::min(t.box.x + t.box.w, over.box.x + over.box.w) - std::max(t.box.x, over.box.x);
      const int h = std::min(t.box.y + t.box.h, over.box.y + over.box.h) - std::max(t.box.y, over.box.y);
      if (2 * w * h < t.box.w * t.box.h) continue;  // more than half of the text hidden
      Add(covered, json::array({TextOf(r, t.object), over.object}));
    }
  }
  // A text, or a part smaller than a panel (a button, an icon), under the GUI pass's band:
  // backgrounds and panels may run beneath it, what a player reads or touches may not.
  size_t top = 0;  // the last picture across the whole screen: what lies before it is behind it
  for (size_t i = 0; i < r.items.size(); ++i)
    if (wholeScreen(r.items[i])) top = i;
  for (size_t i = top; i < r.items.size(); ++i) {
    const auto& it = r.items[i];
    if (!Intersect(it.box, s, 0) || it.object.find("/pager/") != std::string::npos) continue;
    const bool part = it.text || (it.box.w < s.w - kSlack && 2 * it.box.h < s.h);
    for (const auto& band : context.overlays)
      if (part && Intersect(it.box, band, 0)) Add(covered, json::array({it.text ? TextOf(r, it.object) : it.object, "overlay"}));
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const auto &a = *shown[i], &b = *shown[j];
      // A text's shadow is the same text at the same size drawn beside it.
      const bool shadow = a.text == b.text && std::abs(a.box.w - b.box.w) <= kSlack && std::abs(a.box.h - b.box.h) <= kSlack;
      if (a.group != b.group || shadow || !Intersect(a.box, b.box, 2)) continue;
      if (dimmed.count(a.object) != dimmed.count(b.object)) continue;
      Add(overlaps, json::array({a.text, b.text}));
    }
  return {{"placeholders", placeholders}, {"literalTags", tags},       {"offscreen", off}, {"overlaps", overlaps},
          {"covered", covered},           {"clipped", clipped}, {"missingGlyphs", missing},
          {"untranslated", untranslated}, {"undimmed", undimmed}};
}

constexpr const char* kLists[] = {"placeholders", "literalTags", "offscreen", "overlaps", "covered",
                                  "clipped",      "missingGlyphs", "untranslated", "undimmed"};

class Camera {
 public:
  Camera(std::filesystem::path out, int width, int height, bool japanese)
      : out_(std::move(out)), width_(width), height_(height), japanese_(japanese) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  ~Camera() {
    Detach();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ok() const { return renderer_ != nullptr; }
  // The world of the game started now; its textures go with it.
  void Attach(engine::World& world) {
    Detach();
    world_ = &world;
    englishOnly_.clear();
  }
  void Detach() {
    if (world_ && renderer_) engine::render::ReleaseTextures(*world_, renderer_);
    world_ = nullptr;
  }

  // Draws the frame, writes NN-<screen>.png and prints its line.
  void Shoot(const std::string& screen) {
    if (japanese_ && englishOnly_.empty()) englishOnly_ = EnglishOnlyTexts();
    auto& report = engine::render::LastFrame(*world_);
    report.enabled = true;
    const auto start = std::chrono::steady_clock::now();
    engine::render::DrawFrame(*world_, renderer_, width_, height_);
    SDL_RenderFlush(renderer_);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char name[16];
    std::snprintf(name, sizeof name, "%02d-", ++count_);
    const std::string file = name + screen + ".png";
    if (IMG_SavePNG(surface_, (out_ / file).c_str()) != 0) {
      std::fprintf(stderr, "gallery: cannot write %s: %s\n", (out_ / file).c_str(), IMG_GetError());
      failed_ = true;
    }
    json line = {{"file", file}, {"screen", screen}};
    Context context;
    if (japanese_) context.englishOnly = &englishOnly_;
    if (auto* popup = ::Scene::CurrentPopup();
        popup && ::Scene::CurrentScene() && ::Scene::CurrentScene()->name() == "PlayScene")
      context.boardPopup = engine::render::ObjectPath(popup);
    for (const engine::GuiRect& g : engine::GUI::Drawn())
      if (g.color.a > 0)
        context.overlays.push_back({static_cast<int>(g.rect.x), static_cast<int>(g.rect.y), static_cast<int>(g.rect.width),
                                    static_cast<int>(g.rect.height)});
    line.update(Check(report, glyphs_, context));
    for (const char* key : kLists)
      if (!line[key].empty()) failed_ = true;
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
    line["ms"] = ms;
    shots_.push_back(line);
    report.enabled = false;
  }
  // Draws a frame without keeping it, as the game's window would.
  void Draw() { engine::render::DrawFrame(*world_, renderer_, width_, height_); }

  bool failed() const { return failed_; }

  bool WriteIndex(const std::string& language) const {
    std::ofstream html(out_ / "index.html");
    html << "<!doctype html><html><head><meta charset=\"utf-8\"><title>Gallery (" << Html(language) << ")</title>"
         << "<style>body{font-family:sans-serif;background:#181c2c;color:#dde}figure{display:inline-block;"
            "vertical-align:top;width:280px;margin:8px}img{width:270px;border:1px solid #445}"
            "figcaption{font-size:12px}.bad{color:#f77}.good{color:#7d7}</style></head><body>"
         << "<h1>" << width_ << " x " << height_ << ", " << Html(language) << "</h1>\n";
    for (const json& s : shots_) {
      html << "<figure><a href=\"" << Html(s["file"]) << "\"><img src=\"" << Html(s["file"]) << "\"></a><figcaption><b>"
           << Html(s["file"]) << "</b>";
      bool good = true;
      for (const char* key : kLists) {
        if (s[key].empty()) continue;
        good = false;
        html << "<div class=\"bad\">" << key << ": " << Html(s[key].dump()) << "</div>";
      }
      if (good) html << "<div class=\"good\">no problem found</div>";
      html << "</figcaption></figure>\n";
    }
    html << "</body></html>\n";
    return static_cast<bool>(html);
  }

 private:
  engine::World* world_ = nullptr;
  std::filesystem::path out_;
  int width_, height_;
  bool japanese_;
  std::set<std::string> englishOnly_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  engine::render::TextCache glyphs_;
  int count_ = 0;
  bool failed_ = false;
  std::vector<json> shots_;
};

}  // namespace

int RunGallery(const Args& args) {
  auto app = cli::Make("gallery", "Walks the game's screens as a player does and writes a picture of each.");
  std::string out, language = "english", size = "1080x1920";
  app->add_option("--out", out, "the folder of the pictures, the contact sheet and the store")->required();
  app->add_option("--language", language, "the device's language")->check(CLI::IsMember({"english", "japanese"}));
  app->add_option("--size", size, "the screen (each side at most 4096)")->check(cli::ScreenSize);
  if (auto code = cli::Parse(*app, args)) return *code;
  const cli::Size screen = cli::ParseSize(size);
  if (screen.width > 4096 || screen.height > 4096) return cli::Fail(*app, "--size: '" + size + "' has a side over 4096");
  const int width = screen.width, height = screen.height;
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (!std::filesystem::is_directory(out, ec)) return Bad("cannot make the folder " + out);
  // A fresh store: the last run's goes, with its pictures.
  for (const auto& e : std::filesystem::directory_iterator(out, ec)) {
    const std::string name = e.path().filename().string();
    if (name == "prefs.db" || name == "index.html" || (e.path().extension() == ".png" && name.size() > 3 && name[2] == '-'))
      std::filesystem::remove(e.path(), ec);
  }

  std::vector<std::filesystem::path> tried;
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const auto resources = game::FindResourcesRoot(std::nullopt, std::getenv("PIPEPUZZLE_RESOURCES"),
                                                 n > 0 ? std::filesystem::path(self) : std::filesystem::path(), tried);
  if (!resources) return Bad("resources not found");

  int code = 0;
  Camera camera(out, width, height, language == "japanese");
  if (!camera.ok()) return Bad(std::string("no software renderer: ") + SDL_GetError());
  // One start of the game on the store in DIR, walked by `walk`.
  auto session = [&](const std::function<bool(devtools::GalleryWalk&)>& walk) {
    engine::World::Options wo;
    wo.resourcesRoot = *resources;
    wo.prefsPath = std::filesystem::path(out) / "prefs.db";
    engine::World world(wo);
    engine::Screen::SetResolution(width, height);
    if (static_cast<float>(height) / static_cast<float>(width) > 2.0f) {
      // A tall phone keeps its notch and home bar out of the safe area.
      engine::Screen::Settings().hasSafeArea = true;
      engine::Screen::Settings().safeArea = {0, height * 0.02f, static_cast<float>(width), height * 0.94f};
    }
    engine::Application::Settings().systemLanguage =
        language == "japanese" ? engine::SystemLanguage::Japanese : engine::SystemLanguage::English;
    // The walk starts past the first-run consent window.
    if (!world.prefs().HasKey("TOS_Agreed")) world.prefs().SetString("TOS_Agreed", "yes");
    game::RegisterLoadHooks(world);
    std::string error;
    if (!game::RegisterScenes(world, error)) {
      std::fprintf(stderr, "gallery: %s\n", error.c_str());
      return false;
    }
    world.loadPhases().RunAll([&] { game::LoadFirstScene(world); });
    camera.Attach(world);
    devtools::GalleryWalk w(world, [&](const std::string& screen) { camera.Shoot(screen); });
    const bool ok = walk(w);
    camera.Detach();
    world.prefs().Save();
    world.SendApplicationQuit();
    return ok;
  };
  // A fresh store walked through; then the saved progress of a player with 50 clears, which the
  // next start reads, opens time attack.
  if (!session([](devtools::GalleryWalk& w) {
        const bool ok = w.Run();
        w.StageClears(50);
        return ok;
      }))
    code = 1;
  if (!session([](devtools::GalleryWalk& w) { return w.RunTimeAttack(); })) code = 1;
  if (camera.failed()) code = 1;
  if (!camera.WriteIndex(language)) code = 1;
  return code;
}

}  // namespace tools
