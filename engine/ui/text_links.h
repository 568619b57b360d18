#pragma once
// In-text links of a UI text: "<link=ID>shown</link>" (also <link="ID">). The text is laid out
// as the renderer draws it (lines at line breaks, each character at its advance in the drawn
// fonts, one font size a line, placed by the alignment) so that a screen point finds the
// character under it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Camera;
class UIText;

struct TextLinkInfo {
  std::string id;
  size_t first = 0, last = 0;  // shown characters [first, last)
};

struct LinkedText {
  std::vector<std::u32string> lines;  // the shown characters, tags removed
  std::vector<TextLinkInfo> links;
  static LinkedText Parse(const std::string& text, bool richText);
};

class TextLinks {
 public:
  // The index of the link under the screen point, or -1.
  static int FindIntersectingLink(const UIText& text, Vector2 screen, const Camera* cam);
  static std::vector<TextLinkInfo> Links(const UIText& text);
  // The screen point at the middle of a shown character, none past the end.
  static std::optional<Vector2> CharacterCenter(const UIText& text, size_t index, const Camera* cam);
  // The middle of the link's shown characters (of its first line), none without it.
  static std::optional<Vector2> LinkCenter(const UIText& text, const std::string& id, const Camera* cam);
};

}  // namespace engine
