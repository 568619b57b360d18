#include "engine/render/text.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <vector>

#include "engine/core/log.h"

namespace engine::render {

namespace {

constexpr const char* kLatin[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
constexpr const char* kCjk[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc"};

template <size_t N>
TTF_Font* OpenFirst(const char* const (&paths)[N], int size) {
  for (const char* p : paths)
    if (std::filesystem::exists(p))
      if (TTF_Font* f = TTF_OpenFont(p, size)) return f;
  return nullptr;
}

// The code points of UTF-8 text; a broken byte becomes U+FFFD.
std::vector<Uint32> Decode(const std::string& s) {
  std::vector<Uint32> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    Uint32 cp = n == 0 ? c : n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
    bool ok = n >= 0 && i + n < s.size() + (n == 0 ? 1 : 0);
    for (int k = 1; ok && k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      ok = (d >> 6) == 2;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? n + 1 : 1;
  }
  return out;
}

std::string Encode(const std::vector<Uint32>& cps) {
  std::string s;
  for (Uint32 c : cps) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

}  // namespace

std::vector<std::string> TextLines(const std::string& utf8) {
  std::vector<std::string> lines(1);
  for (char c : utf8) {
    if (c == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

struct TextCache::Fonts {
  TTF_Font* latin = nullptr;
  TTF_Font* cjk = nullptr;
};

// TTF_Init and TTF_Quit count their calls, so every world may hold its own fonts.
TextCache::TextCache() : ttf_(TTF_Init() == 0) {}

// Textures still held belong to their renderers (see ReleaseTextures); only the fonts are ours.
TextCache::~TextCache() {
  for (auto& [size, f] : fonts_) {
    if (f->latin) TTF_CloseFont(f->latin);
    if (f->cjk) TTF_CloseFont(f->cjk);
    delete f;
  }
  if (ttf_) TTF_Quit();
}

TextCache::Fonts* TextCache::Open(int pixelHeight) {
  auto& f = fonts_[pixelHeight];
  if (!f) {
    f = new Fonts;
    if (ttf_) {
      f->latin = OpenFirst(kLatin, pixelHeight);
      f->cjk = OpenFirst(kCjk, pixelHeight);
    }
    if (!f->latin && !f->cjk && !warned_) {
      warned_ = true;
      Log::Warning("render: no font (DejaVu Sans or Noto Sans CJK): texts are not drawn");
    }
  }
  return f;
}

// Runs of glyphs go to the first font that has them, side by side on one line (line breaks are
// the callers': here they are blanks).
SDL_Surface* TextCache::Render(const std::string& utf8, int pixelHeight) {
  Fonts* f = Open(pixelHeight);
  if (!f->latin && !f->cjk) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  std::vector<SDL_Surface*> parts;
  int w = 0, h = 0;
  std::vector<Uint32> run;
  TTF_Font* runFont = nullptr;
  auto flush = [&] {
    if (run.empty()) return;
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(runFont, Encode(run).c_str(), white)) {
      parts.push_back(s);
      w += s->w;
      h = std::max(h, s->h);
    }
    run.clear();
  };
  for (Uint32 cp : Decode(utf8)) {
    if (cp == '\n' || cp == '\r') cp = ' ';
    TTF_Font* font = f->latin && TTF_GlyphIsProvided32(f->latin, cp) ? f->latin
                     : f->cjk && TTF_GlyphIsProvided32(f->cjk, cp) ? f->cjk
                     : f->latin ? f->latin : f->cjk;
    if (font != runFont) flush();
    runFont = font;
    run.push_back(cp);
  }
  flush();
  if (parts.empty()) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  int x = 0;
  for (SDL_Surface* s : parts) {
    if (out) {
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect at{x, (h - s->h) / 2, s->w, s->h};
      SDL_BlitSurface(s, nullptr, out, &at);
    }
    x += s->w;
    SDL_FreeSurface(s);
  }
  return out;
}

SDL_Texture* TextCache::Texture(SDL_Renderer* target, const std::string& utf8, int pixelHeight, int& tw, int& th) {
  auto& slot = texts_[target];
  const auto key = std::make_pair(utf8, pixelHeight);
  auto it = slot.find(key);
  if (it == slot.end()) {
    SDL_Surface* s = Render(utf8, pixelHeight);
    Entry e{nullptr, 0, 0, true};
    if (s) {
      e = {SDL_CreateTextureFromSurface(target, s), s->w, s->h, true};
      if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
    it = slot.emplace(key, e).first;
  }
  it->second.used = true;
  tw = it->second.w;
  th = it->second.h;
  return it->second.texture;
}

void TextCache::Label(SDL_Surface* picture, const std::string& utf8) {
  SDL_Surface* s = Render(utf8, 14);
  if (!s || !picture) return;
  SDL_SetSurfaceColorMod(s, 20, 20, 20);
  SDL_Rect at{std::max(0, (picture->w - s->w) / 2), (picture->h - s->h) / 2, s->w, s->h};
  SDL_BlitSurface(s, nullptr, picture, &at);
  SDL_FreeSurface(s);
}

void TextCache::EndFrame(SDL_Renderer* target) {
  auto it = texts_.find(target);
  if (it == texts_.end()) return;
  for (auto e = it->second.begin(); e != it->second.end();) {
    if (e->second.used) {
      e->second.used = false;
      ++e;
    } else {
      if (e->second.texture) SDL_DestroyTexture(e->second.texture);
      e = it->second.erase(e);
    }
  }
}

void TextCache::Release(SDL_Renderer* target) {
  auto it = texts_.find(target);
  if (it == texts_.end()) return;
  for (auto& [key, e] : it->second)
    if (e.texture) SDL_DestroyTexture(e.texture);
  texts_.erase(it);
}

}  // namespace engine::render
