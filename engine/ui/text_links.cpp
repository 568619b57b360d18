/*
 * Finds which link or character of a text lies at a screen point, and the reverse. Parse strips
 * the tags and records each link as a range of shown characters; Layout then gives each shown
 * character a box in the text's local space. Both count characters the same way, across lines and
 * without tags or line breaks, and the lookups depend on that shared numbering. Nothing is cached:
 * each query parses the text again.
 */
#include "engine/ui/text_links.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Turns UTF-8 into code points, so that one element is one character to measure and count. A byte
// that cannot start a sequence is taken as a character by itself, and a sequence cut off by the
// end of the string uses the bytes it has.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // The mask keeps the lead byte's payload bits: for E2 82 AC, n is 3 and the mask 0x0F, so cp
    // goes from 2 to 0x82 to 0x20AC.
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

constexpr char kQuote = 0x22;
constexpr char32_t kTagOpen = 0x3C, kTagClose = 0x3E, kLineBreak = 0x0A, kReturn = 0x0D;

// The range 0x2000 to 0x2E7F, mostly punctuation and symbols, is left out and gets the mean width.
bool Wide(char32_t c) { return c >= 0x1100 && !(c >= 0x2000 && c < 0x2E80); }

bool Hangul(char32_t c) {
  return (c >= 0x1100 && c < 0x1200) || (c >= 0x3130 && c < 0x3190) || (c >= 0xA960 && c < 0xA980) ||
         (c >= 0xAC00 && c < 0xD7B0);
}

// Advances of the fonts texts are drawn with, in thousandths of the font size: printable ASCII
// in DejaVu Sans and DejaVu Sans Bold.
constexpr short kRegular[95] = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337, 636, 636, 636,
    636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632,
    575, 775, 752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635, 611, 732, 684, 989, 685,
    611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579,
    278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};
constexpr short kBold[95] = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365, 696, 696, 696,
    696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580, 1000, 774, 762, 734, 830, 683,
    683, 821, 837, 372, 372, 775, 637, 995, 837, 850, 733, 850, 770, 720, 682, 812, 774, 1103, 771,
    724, 725, 457, 365, 457, 838, 500, 500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665,
    343, 1042, 712, 687, 716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838};

// ASCII as drawn; East Asian characters in Noto Sans CJK (Hangul 0.92 of the size, the others a
// full size); other letters at DejaVu's mean width.
float Advance(char32_t c, float size, bool bold) {
  // The tables start at the space and end at 0x7E. A regular 'A' is entry 33, 684, which at size
  // 20 advances 13.68.
  if (c >= 0x20 && c < 0x7F) return size * static_cast<float>((bold ? kBold : kRegular)[c - 0x20]) / 1000;
  // Must come before the Wide test, which would also accept these characters and give them the
  // full size.
  if (Hangul(c)) return size * 0.92f;
  if (Wide(c)) return size;
  return size * (bold ? 0.69f : 0.63f);
}


// The boxes keep the order and line grouping of parsed.lines, so a running count over them is an
// index into the link ranges. Without a rectangle the result is empty, and the callers then find
// nothing.
std::vector<std::vector<Rect>> Layout(const UIText& t, const LinkedText& parsed) {
  std::vector<std::vector<Rect>> out;
  const RectTransform* rt = t.rectTransform();
  if (!rt) return out;
  const Rect box = rt->rect();
  const float size = static_cast<float>(t.fontSize);
  // A bold font asset draws the whole text bold.
  const bool bold = t.font.find("Bold") != std::string::npos;
  // Alignment counts in reading order from the top left, three to a row: 5 gives column 2 and row
  // 1, which is right and middle.
  const int col = t.alignment % 3, row = t.alignment / 3;
  const float h = size * static_cast<float>(parsed.lines.size());
  // Y grows upwards. A box from -50 to 50 with two lines of size 20 in the middle row has 60 to
  // spare, so top is 20 and the lines' lower edges are at 0 and -20.
  const float top = box.y + box.height - (box.height - h) * static_cast<float>(row) / 2;
  for (size_t l = 0; l < parsed.lines.size(); ++l) {
    float w = 0;
    // The whole line is measured first, because centred and right-aligned lines need their width
    // before the first box can be placed.
    for (char32_t c : parsed.lines[l]) w += Advance(c, size, bold);
    float x = box.x + (box.width - w) * static_cast<float>(col) / 2;
    const float y = top - size * static_cast<float>(l + 1);
    std::vector<Rect> line;
    for (char32_t c : parsed.lines[l]) {
      line.push_back({x, y, Advance(c, size, bold), size});
      x += Advance(c, size, bold);
    }
    out.push_back(std::move(line));
  }
  return out;
}

Vector2 ToScreen(const UIText& t, Vector2 local, const Camera* cam) {
  return RectTransformUtility::WorldToScreenPoint(cam, t.gameObject()->transform().TransformPoint({local.x, local.y, 0}));
}

}  // namespace

LinkedText LinkedText::Parse(const std::string& text, bool richText) {
  LinkedText out;
  // There is a line from the start, so lines.back() is valid even before any line break.
  out.lines.emplace_back();
  const std::u32string s = Decode(text);
  size_t shown = 0;
  // One link is open at a time: a second opening tag replaces the first, and a link that is never
  // closed is not reported.
  std::optional<TextLinkInfo> open;
  for (size_t i = 0; i < s.size(); ++i) {
    if (richText && s[i] == kTagOpen) {
      const size_t end = s.find(kTagClose, i);
      if (end != std::u32string::npos) {
        std::string tag;
        for (size_t k = i + 1; k < end; ++k) tag.push_back(s[k] < 0x80 ? static_cast<char>(s[k]) : '?');
        const bool known = tag.rfind("link", 0) == 0 || tag.rfind("/link", 0) == 0 || tag.rfind("color", 0) == 0 ||
                           tag.rfind("/color", 0) == 0 || tag == "b" || tag == "/b" || tag == "i" || tag == "/i" ||
                           tag.rfind("size", 0) == 0 || tag.rfind("/size", 0) == 0 || tag == "u" || tag == "/u";
        // An unknown tag, or an opening bracket with no closing one, falls through and is shown as
        // ordinary characters.
        if (known) {
          if (tag.rfind("link=", 0) == 0) {
            std::string id = tag.substr(5);
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (id.size() >= 2 && id.front() == kQuote && id.back() == kQuote) id = id.substr(1, id.size() - 2);
            // In "ab<link=x>cd</link>" two characters are shown before the tag, so first is 2 and
            // the closing tag sets last to 4.
            open = TextLinkInfo{id, shown, shown};
          } else if (tag == "/link" && open) {
            open->last = shown;
            out.links.push_back(*open);
            open.reset();
          }
          i = end;
          continue;
        }
      }
    }
    if (s[i] == kLineBreak) {
      out.lines.emplace_back();
      continue;
    }
    if (s[i] == kReturn) continue;
    out.lines.back().push_back(s[i]);
    ++shown;
  }
  return out;
}

std::vector<TextLinkInfo> TextLinks::Links(const UIText& text) { return LinkedText::Parse(text.text, text.richText).links; }

int TextLinks::FindIntersectingLink(const UIText& text, Vector2 screen, const Camera* cam) {
  const RectTransform* rt = text.rectTransform();
  Vector2 local;
  if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screen, cam, local)) return -1;
  const LinkedText parsed = LinkedText::Parse(text.text, text.richText);
  const auto boxes = Layout(text, parsed);
  size_t index = 0;
  for (const auto& line : boxes)
    for (const Rect& r : line) {
      if (r.Contains(local))
        for (size_t k = 0; k < parsed.links.size(); ++k)
          if (index >= parsed.links[k].first && index < parsed.links[k].last) return static_cast<int>(k);
      // Counts every box, hit or not, to stay in step with the link ranges.
      ++index;
    }
  return -1;
}

std::optional<Vector2> TextLinks::CharacterCenter(const UIText& text, size_t index, const Camera* cam) {
  const auto boxes = Layout(text, LinkedText::Parse(text.text, text.richText));
  for (const auto& line : boxes) {
    if (index < line.size()) {
      const Rect& r = line[index];
      return ToScreen(text, {r.x + r.width / 2, r.y + r.height / 2}, cam);
    }
    // Makes the index relative to the next line: with lines of 5 and 3 characters, index 6 becomes
    // 1 on the second. It cannot wrap, as it is at least the line's size here.
    index -= line.size();
  }
  return std::nullopt;
}

std::optional<Vector2> TextLinks::LinkCenter(const UIText& text, const std::string& id, const Camera* cam) {
  const LinkedText parsed = LinkedText::Parse(text.text, text.richText);
  const auto boxes = Layout(text, parsed);
  for (const auto& link : parsed.links) {
    // An empty link has no box to aim at, so a later link with the same id may still answer.
    if (link.id != id || link.last <= link.first) continue;
    // The middle of the part on the line where the link starts.
    size_t index = 0;
    for (const auto& line : boxes) {
      if (link.first < index + line.size()) {
        // With lines of 5 and 4 characters and a link over [3, 7), a is 3 and b is cut to 5, so
        // the centre lies between characters 3 and 4 of the first line.
        const size_t a = link.first - index, b = std::min(link.last - index, line.size());
        const Rect &r0 = line[a], &r1 = line[b - 1];
        return ToScreen(text, {(r0.x + r1.x + r1.width) / 2, r0.y + r0.height / 2}, cam);
      }
      index += line.size();
    }
  }
  return std::nullopt;
}

}  // namespace engine
