#pragma once
// Draws the UI canvases of a world over what the cameras drew: images (sprites or plain
// colours), texts (rich-text tags removed), with their shadows and outlines.
#include <functional>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
namespace engine { class World; }

namespace engine::render {

class ScaledCopies;
class TextCache;
struct FrameReport;

// `art` gives the texture of a sprite name on target (none when it has none). With a report,
// `unknown` tells the names drawn as placeholders, and boxes are reported in target pixels of
// a drawing whose top left stands at (originX, originY).
void DrawCanvases(World& world, SDL_Renderer* target, int width, int height, TextCache& text, ScaledCopies& copies,
                  const std::function<SDL_Texture*(const std::string&)>& art,
                  const std::function<bool(const std::string&)>& unknown = {}, FrameReport* report = nullptr,
                  int originX = 0, int originY = 0);

}  // namespace engine::render
