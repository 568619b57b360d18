/*
 * Draws UTF-8 text with SDL_ttf: it parses rich text tags into styled spans, renders strings to
 * textures and lays the pieces out in aligned rows. LayOutRich cuts spans at line breaks and asks
 * TextCache for one texture per piece; the cache opens fonts by height and style and mixes a Latin
 * and a CJK face within one string. Textures are kept per renderer and stay only while they are
 * asked for between two EndFrame calls. Release has to run while the renderer still exists.
 */
#include "engine/render/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/art.h"

namespace engine::render {

namespace {

constexpr const char* kLatin[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
constexpr const char* kLatinBold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr const char* kLatinItalic[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"};
constexpr const char* kLatinBoldItalic[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"};
// The same face may sit in either directory; the paths are tried in order.
constexpr const char* kCjk[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc"};

template <size_t N>
TTF_Font* OpenFirst(const char* const (&paths)[N], int size) {
  // A file that exists but does not open is passed over for the next path.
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
    // n is the number of continuation bytes the lead byte announces, or -1 for a byte that cannot
    // start a character. 0xE2 gives 2, and with 0x82 0xAC the code point becomes U+20AC.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    Uint32 cp = n == 0 ? c : n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
    // The whole sequence has to fit in the string before its bytes are read.
    bool ok = n >= 0 && i + n < s.size() + (n == 0 ? 1 : 0);
    for (int k = 1; ok && k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      ok = (d >> 6) == 2;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a broken sequence only one byte is skipped, so valid text behind it survives: 0xE2
    // followed by "A" gives U+FFFD and then "A".
    i += ok ? n + 1 : 1;
  }
  return out;
}

// The reverse of Decode, used to hand a run of code points back to SDL_ttf; U+00E9 becomes the
// bytes C3 A9.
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

struct Named {
  const char* name;
  Color32 color;
};
// Colour names a text may use beside the palette words.
constexpr Named kNamed[] = {{"white", {255, 255, 255, 255}},  {"black", {0, 0, 0, 255}},     {"blue", {60, 120, 255, 255}},
                            {"cyan", {0, 255, 255, 255}},     {"aqua", {0, 255, 255, 255}},  {"lime", {0, 255, 0, 255}},
                            {"magenta", {255, 0, 255, 255}},  {"silver", {192, 192, 192, 255}}, {"gray", {128, 128, 128, 255}},
                            {"maroon", {128, 0, 0, 255}},     {"navy", {0, 0, 128, 255}},    {"olive", {128, 128, 0, 255}},
                            {"teal", {0, 128, 128, 255}},     {"darkblue", {0, 0, 160, 255}}, {"lightblue", {173, 216, 230, 255}}};

// The tag's name and value: "color=red" gives ("color", "red"); quotes around a value go.
void SplitTag(const std::string& tag, std::string& name, std::string& value) {
  const size_t eq = tag.find('=');
  name = tag.substr(0, eq);
  value = eq == std::string::npos ? "" : tag.substr(eq + 1);
  // Both ends must carry the same quote, and the length check stops a lone quote from matching
  // itself.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // Only the name is lowered; the value keeps its case.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Decides whether a bracketed part is a tag or plain text: "/color" passes, while "3" or " b "
// fails and stays visible.
bool IsTagName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '/') return false;
  // For "/" alone this reads the string's terminating zero, which is no letter, so the name is
  // refused.
  return std::isalpha(static_cast<unsigned char>(name[name[0] == '/' ? 1 : 0])) != 0;
}

}  // namespace

// Leaves `out` untouched when it returns false. Palette words are tried before the names in
// kNamed.
bool TagColor(const std::string& value, Color& out) {
  if (!value.empty() && value[0] == '#') {
    if (value.size() != 7 && value.size() != 9) return false;
    // Alpha starts opaque and is replaced only by the nine-character form: "#FF8000" gives 255,
    // 128, 0, 255.
    unsigned bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (value.size() - 1) / 2; ++i) {
      const std::string hex = value.substr(1 + 2 * i, 2);
      // Checked first because std::stoul throws on text without digits and accepts signs and
      // blanks.
      if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
      bytes[i] = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
    }
    out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
  }
  std::string word = value;
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Color32 c;
  if (PaletteColor(word, c)) {
    out = c;
    return true;
  }
  for (const Named& n : kNamed)
    if (word == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

// The result holds at least one span, even for empty text.
std::vector<RichSpan> ParseRichText(const std::string& text, bool rich) {
  std::vector<RichSpan> out(1);
  if (!rich) {
    out[0].text = text;
    return out;
  }
  // Open styles, innermost last; a closing tag pops its own kind.
  std::vector<Color> colours;
  std::vector<float> sizes;
  // Counters rather than flags, so in "<b><b>x</b>y</b>" the y is still bold.
  int bold = 0, italic = 0;
  auto restyle = [&] {
    RichSpan next;
    next.tint = colours.empty() ? Color{1, 1, 1, 1} : colours.back();
    next.size = sizes.empty() ? 0 : sizes.back();
    next.bold = bold > 0;
    next.italic = italic > 0;
    // Tags that follow each other directly restyle the same empty span instead of leaving empty
    // ones behind.
    if (out.back().text.empty()) out.back() = next;
    else out.push_back(next);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t close = text[i] == '<' ? text.find('>', i) : std::string::npos;
    // A '<' with no '>' or with another '<' before it is literal: "a<b<i>c" gives "a<b" and then
    // an italic "c".
    if (close == std::string::npos || text.find('<', i + 1) < close) {
      out.back().text += text[i];
      continue;
    }
    std::string name, value;
    SplitTag(text.substr(i + 1, close - i - 1), name, value);
    if (!IsTagName(name)) {
      out.back().text += text[i];
      continue;
    }
    // The tag's text is skipped from here on, whether or not the tag is understood.
    i = close;
    Color c;
    if (name == "color" && TagColor(value, c)) colours.push_back(c);
    else if (name == "/color" && !colours.empty()) colours.pop_back();
    else if (name == "b") ++bold;
    else if (name == "/b" && bold > 0) --bold;
    else if (name == "i") ++italic;
    else if (name == "/i" && italic > 0) --italic;
    else if (name == "size" && !value.empty()) {
      char* end = nullptr;
      const float v = std::strtof(value.c_str(), &end);
      // The whole value must be a number, so "12px" is dropped.
      if (end && *end == '\0' && v > 0 && v < 1000) sizes.push_back(v);
      else continue;
    } else if (name == "/size" && !sizes.empty()) sizes.pop_back();
    else continue;  // an unknown tag, or a closing one with nothing open: dropped
    restyle();
  }
  // A closing tag at the end opens a span that gets no text: "<b>x</b>" comes out as one bold
  // span.
  if (out.size() > 1 && out.back().text.empty()) out.pop_back();
  return out;
}

// Uses the parser's own test for a tag, so it is also true for unknown tags, which ParseRichText
// would remove.
bool HasMarkup(const std::string& text) {
  for (size_t i = text.find('<'); i != std::string::npos; i = text.find('<', i + 1)) {
    const size_t close = text.find('>', i);
    // With no '>' after this point, no later '<' can close either.
    if (close == std::string::npos) return false;
    std::string name, value;
    SplitTag(text.substr(i + 1, close - i - 1), name, value);
    if (IsTagName(name) && text.find('<', i + 1) > close) return true;
  }
  return false;
}

// Yields one line more than there are breaks, so empty text is one empty line. A '\r' goes only
// when it stands before '\n'.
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

// Either font may be null when its file is absent; users check both.
struct TextCache::Fonts {
  TTF_Font* latin = nullptr;
  TTF_Font* cjk = nullptr;
};

// TTF_Init and TTF_Quit count their calls, so every world may hold its own fonts.
TextCache::TextCache() : ttf_(TTF_Init() == 0) {}

// Textures still held belong to their renderers (see ReleaseTextures); only the fonts are ours.
TextCache::~TextCache() {
  // Fonts have to be closed before TTF_Quit, which shuts the library down at its last counted
  // call.
  for (auto& [size, f] : fonts_) {
    if (f->latin) TTF_CloseFont(f->latin);
    if (f->cjk) TTF_CloseFont(f->cjk);
    delete f;
  }
  if (ttf_) TTF_Quit();
}

TextCache::Fonts* TextCache::Open(int pixelHeight, int style) {
  auto& f = fonts_[{pixelHeight, style}];
  // A failed open is stored too, so missing files are not searched for at each draw.
  if (!f) {
    f = new Fonts;
    if (ttf_) {
      const bool bold = style & kBold, italic = style & kItalic;
      // A real bold or slanted file is used without a font style; adding one would thicken or
      // slant it twice.
      f->latin = bold && italic ? OpenFirst(kLatinBoldItalic, pixelHeight)
                 : bold         ? OpenFirst(kLatinBold, pixelHeight)
                 : italic       ? OpenFirst(kLatinItalic, pixelHeight)
                                : nullptr;
      if (!f->latin) {
        f->latin = OpenFirst(kLatin, pixelHeight);
        if (f->latin) TTF_SetFontStyle(f->latin, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
      }
      // The CJK face has no bold or slanted cut here: the library makes them.
      f->cjk = OpenFirst(kCjk, pixelHeight);
      if (f->cjk) TTF_SetFontStyle(f->cjk, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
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
bool TextCache::HasGlyphs(const std::string& utf8) {
  Fonts* f = Open(32);
  if (!f->latin && !f->cjk) return false;
  for (Uint32 cp : Decode(utf8)) {
    // Breaks and tabs are layout characters, so a font lacking glyphs for them does not count as a
    // gap.
    if (cp == '\n' || cp == '\r' || cp == '\t') continue;
    if (!(f->latin && TTF_GlyphIsProvided32(f->latin, cp)) && !(f->cjk && TTF_GlyphIsProvided32(f->cjk, cp))) return false;
  }
  return true;
}

// The caller owns the surface and frees it. Null means no font or nothing rendered.
SDL_Surface* TextCache::Render(const std::string& utf8, int pixelHeight, int style) {
  Fonts* f = Open(pixelHeight, style);
  if (!f->latin && !f->cjk) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  std::vector<SDL_Surface*> parts;
  int w = 0, h = 0;
  std::vector<Uint32> run;
  TTF_Font* runFont = nullptr;
  // Has to run before runFont changes, since it draws the collected run in that font.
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
    // When neither font has the glyph, the Latin one is preferred and draws its own missing-glyph
    // mark.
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
      // Copies colour and alpha as they are; blending onto the transparent target would darken the
      // soft glyph edges.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      // Parts are centred vertically: one 17 high in a line of 21 starts at y = 2.
      SDL_Rect at{x, (h - s->h) / 2, s->w, s->h};
      SDL_BlitSurface(s, nullptr, out, &at);
    }
    x += s->w;
    SDL_FreeSurface(s);
  }
  return out;
}

// The cache keeps ownership of the texture, so callers must not destroy it. SDL textures work only
// with the renderer that made them, hence one table per renderer.
SDL_Texture* TextCache::Texture(SDL_Renderer* target, const std::string& utf8, int pixelHeight, int& tw, int& th,
                                int style) {
  auto& slot = texts_[target];
  const auto key = std::make_tuple(utf8, pixelHeight, style);
  auto it = slot.find(key);
  if (it == slot.end()) {
    SDL_Surface* s = Render(utf8, pixelHeight, style);
    // An entry without a texture is stored as well, so text that cannot be rendered is not tried
    // again on each call.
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

TextLayout LayOutRich(TextCache& cache, SDL_Renderer* target, const std::vector<RichSpan>& spans, float baseSize,
                      float lineHeight, float pixelsPerUnit, int column) {
  TextLayout out;
  if (pixelsPerUnit <= 0 || lineHeight <= 0) return out;
  // Spans cut at the line breaks.
  std::vector<std::vector<RichSpan>> lines(1);
  for (const RichSpan& span : spans) {
    const std::vector<std::string> parts = TextLines(span.text);
    for (size_t i = 0; i < parts.size(); ++i) {
      // The first part continues the current line; each further part opens a new one in the same
      // style.
      if (i > 0) lines.emplace_back();
      RichSpan piece = span;
      piece.text = parts[i];
      lines.back().push_back(piece);
    }
  }
  struct Row {
    // The row owns the pieces from `first` up to but not including `end`.
    size_t first, end;
    float w, h, em;
  };
  std::vector<Row> rows;
  float baseStep = 0;  // a line of the base size: empty lines take it
  for (const auto& line : lines) {
    Row row{out.pieces.size(), out.pieces.size(), 0, 0, 0};
    for (const RichSpan& span : line) {
      out.shown += span.text;
      if (span.text.empty()) continue;
      const float scale = span.size > 0 && baseSize > 0 ? span.size / baseSize : 1;
      // Rounded to whole pixels: a line height of 0.5 at scale 1.5 and 40 pixels per unit asks for
      // 30. The clamp bounds the font size and with it the texture.
      const int px = std::clamp(static_cast<int>(lineHeight * scale * pixelsPerUnit + 0.5f), 4, 512);
      const int style = (span.bold ? TextCache::kBold : 0) | (span.italic ? TextCache::kItalic : 0);
      int tw = 0, th = 0;
      SDL_Texture* tex = cache.Texture(target, span.text, px, tw, th, style);
      if (!tex || th <= 0) continue;
      const float h = th / pixelsPerUnit, w = tw / pixelsPerUnit;
      out.pieces.push_back({tex, row.w, 0, w, h, span.tint});
      row.w += w;
      row.h = std::max(row.h, h);
      row.em = std::max(row.em, lineHeight * scale);
      if (scale == 1) baseStep = std::max(baseStep, h);
    }
    row.end = out.pieces.size();
    rows.push_back(row);
    out.shown += '\n';
  }
  // Each line added a '\n', so the last one is surplus; there is at least one line, so the string
  // is not empty.
  out.shown.pop_back();
  if (out.pieces.empty()) return out;
  // No piece of the base size was drawn to measure, so empty lines take an estimate from the line
  // height.
  if (baseStep <= 0) baseStep = lineHeight * 1.17f;
  for (Row& row : rows) {
    if (row.h <= 0) row.h = baseStep;
    out.em += row.em > 0 ? row.em : lineHeight;
    out.w = std::max(out.w, row.w);
  }
  float top = 0;
  for (const Row& row : rows) {
    // Column 0 aligns left, 1 centres and 2 aligns right: a row of 4 in a width of 10 moves by 0,
    // 3 or 6.
    const float left = (out.w - row.w) * static_cast<float>(column) / 2;
    for (size_t i = row.first; i < row.end; ++i) {
      auto& p = out.pieces[i];
      p.x += left;
      // y grows downwards: in a row 5 high, a piece 3 high starts 2 below the row's top.
      p.y = top + row.h - p.h;  // pieces of one line share its bottom
    }
    top += row.h;
  }
  out.h = top;
  return out;
}

void TextCache::Label(SDL_Surface* picture, const std::string& utf8) {
  SDL_Surface* s = Render(utf8, 14);
  if (!s || !picture) return;
  // The text is rendered white, so multiplying by 20 makes it nearly black.
  SDL_SetSurfaceColorMod(s, 20, 20, 20);
  // Text wider than the picture starts at the left edge, so its beginning stays readable and the
  // end is clipped.
  SDL_Rect at{std::max(0, (picture->w - s->w) / 2), (picture->h - s->h) / 2, s->w, s->h};
  SDL_BlitSurface(s, nullptr, picture, &at);
  SDL_FreeSurface(s);
}

// Call once per frame after the renderer's texts were fetched: entries not fetched since the last
// call are destroyed, the others have their mark cleared for the next round.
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

// SDL_DestroyRenderer frees its textures itself, so calling this afterwards would destroy them
// twice.
void TextCache::Release(SDL_Renderer* target) {
  auto it = texts_.find(target);
  if (it == texts_.end()) return;
  for (auto& [key, e] : it->second)
    if (e.texture) SDL_DestroyTexture(e.texture);
  texts_.erase(it);
}

}  // namespace engine::render
