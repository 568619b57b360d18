#pragma once
// Sprites by name and the atlases that pack them, as data.
#include <map>
#include <memory>
#include <string>

namespace engine {

struct Sprite {
  std::string name;
  float width = 0, height = 0;
};

class SpriteAtlas {
 public:
  std::string name;
  void Add(std::shared_ptr<Sprite> s) { sprites_[s->name] = std::move(s); }
  // A sprite packed in this atlas by name, or none.
  std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) {
    ++lookups_;
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second;
  }
  int lookups() const { return lookups_; }

 private:
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
  int lookups_ = 0;
};

}  // namespace engine
