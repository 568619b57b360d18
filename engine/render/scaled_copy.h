#pragma once
// Scaled copies of textures on the software renderer without its scratch pictures. SDL scales a
// copy that reaches past the target into a zeroed picture of the copy's whole size and then copies
// out the part that shows: for a panel far larger than the screen that costs more than the rest of
// the frame, and again for every redraw area. Here only the part that shows is scaled, from the
// pixels the texture was made from, each pixel sampled where SDL samples it, into a scratch texture
// kept from copy to copy; the pixels drawn are SDL's own. Everything else goes to SDL unchanged.
#include <SDL.h>

#include <map>

namespace engine::render {

class ScaledCopies {
 public:
  ScaledCopies() = default;
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // The pixels `texture` was made from (in its format), kept by the caller while it lives; a
  // texture in another format is left to SDL.
  void Remember(SDL_Texture* texture, const SDL_Surface* pixels);
  // Before the texture is destroyed.
  void Forget(SDL_Texture* texture);
  // As SDL_RenderCopyF.
  int Copy(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst);
  // As SDL_RenderGeometry: on the software renderer, whose own geometry path draws each pair of
  // triangles (a, b, e), (a, e, d) that spans an upright rectangle in one colour as a copy, when
  // every pair is such a rectangle.
  int Geometry(SDL_Renderer* r, SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
               int indexCount);
  // Frees the scratch textures kept for a renderer; call before destroying it.
  void Release(SDL_Renderer* r);

 private:
  struct Scratch {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  static bool Software(SDL_Renderer* r);
  SDL_Texture* ScratchFor(SDL_Renderer* r, Uint32 format, int w, int h);

  std::map<SDL_Texture*, const SDL_Surface*> sources_;
  std::map<std::pair<SDL_Renderer*, Uint32>, Scratch> scratch_;
};

}  // namespace engine::render
