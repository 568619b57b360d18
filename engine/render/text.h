#pragma once
// Text with SDL2_ttf: DejaVu Sans, with Noto Sans CJK for the glyphs DejaVu lacks.
#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace engine::render {

// The lines of a text, split at its line breaks ("\n" or "\r\n"); an empty text is one empty line.
std::vector<std::string> TextLines(const std::string& utf8);

class TextCache {
 public:
  TextCache();
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // White text rendered at pixelHeight on target (cached); its size in tw x th. nullptr when
  // no font is available (logged once).
  SDL_Texture* Texture(SDL_Renderer* target, const std::string& utf8, int pixelHeight, int& tw, int& th);
  // Writes the name small across the middle of a placeholder picture.
  void Label(SDL_Surface* picture, const std::string& utf8);
  // Drops the texts of target that this frame did not use.
  void EndFrame(SDL_Renderer* target);
  void Release(SDL_Renderer* target);

 private:
  struct Fonts;
  Fonts* Open(int pixelHeight);
  SDL_Surface* Render(const std::string& utf8, int pixelHeight);

  bool ttf_ = false;
  bool warned_ = false;
  std::map<int, Fonts*> fonts_;
  struct Entry {
    SDL_Texture* texture;
    int w, h;
    bool used;
  };
  std::map<SDL_Renderer*, std::map<std::pair<std::string, int>, Entry>> texts_;
};

}  // namespace engine::render
