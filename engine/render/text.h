#pragma once
// Text with SDL2_ttf: DejaVu Sans, with Noto Sans CJK for the glyphs DejaVu lacks.
#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/math.h"

namespace engine::render {

// A run of rich text in one style: a colour that multiplies the component's, bold, italic and a
// size in the component's font units (0: the component's own).
struct RichSpan {
  std::string text;
  Color tint{1, 1, 1, 1};
  bool bold = false, italic = false;
  float size = 0;
};
// Splits text at its rich-text tags: <color=NAME|#RRGGBB|#RRGGBBAA>, <b>, <i>, <size=N> and their
// closings. Any other tag is dropped, never drawn; a '<' that opens no tag stays a character.
// Without `rich`, one span with the text as it stands.
std::vector<RichSpan> ParseRichText(const std::string& text, bool rich);
// A colour tag's value as a colour: "#RRGGBB", "#RRGGBBAA", a palette word or a common name.
bool TagColor(const std::string& value, Color& out);
// True when the text holds something that reads as markup: "<word>", "</word>", "<word=...>".
bool HasMarkup(const std::string& text);

// The lines of a text, split at its line breaks ("\n" or "\r\n"); an empty text is one empty line.
std::vector<std::string> TextLines(const std::string& utf8);

class TextCache;

// Rich text laid out in local units: each piece's box from the block's top left (x right, y
// down), lines one under the other, each placed in the block by its column (0 left, 1 centre,
// 2 right); `shown` holds the characters drawn, lines joined by '\n'.
struct TextLayout {
  struct Piece {
    SDL_Texture* texture;
    float x, y, w, h;
    Color tint;
  };
  std::vector<Piece> pieces;
  float w = 0, h = 0;
  float em = 0;  // the lines' font sizes added up: the height the glyphs themselves take
  std::string shown;
};
// `lineHeight`: local units of a line at `baseSize`; `pixelsPerUnit`: target pixels of a local
// unit, so glyphs are rasterised at the size they are shown.
TextLayout LayOutRich(TextCache& cache, SDL_Renderer* target, const std::vector<RichSpan>& spans, float baseSize,
                      float lineHeight, float pixelsPerUnit, int column);

class TextCache {
 public:
  TextCache();
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // White text rendered at pixelHeight on target (cached); its size in tw x th. nullptr when
  // no font is available (logged once).
  SDL_Texture* Texture(SDL_Renderer* target, const std::string& utf8, int pixelHeight, int& tw, int& th, int style = 0);
  // TTF_STYLE_* bits.
  static constexpr int kBold = 1, kItalic = 2;
  // Whether the fonts have a glyph for every character of the text (line breaks aside).
  bool HasGlyphs(const std::string& utf8);
  // Writes the name small across the middle of a placeholder picture.
  void Label(SDL_Surface* picture, const std::string& utf8);
  // Drops the texts of target that this frame did not use.
  void EndFrame(SDL_Renderer* target);
  void Release(SDL_Renderer* target);

 private:
  struct Fonts;
  Fonts* Open(int pixelHeight, int style = 0);
  SDL_Surface* Render(const std::string& utf8, int pixelHeight, int style = 0);

  bool ttf_ = false;
  bool warned_ = false;
  std::map<std::pair<int, int>, Fonts*> fonts_;
  struct Entry {
    SDL_Texture* texture;
    int w, h;
    bool used;
  };
  std::map<SDL_Renderer*, std::map<std::tuple<std::string, int, int>, Entry>> texts_;
};

}  // namespace engine::render
