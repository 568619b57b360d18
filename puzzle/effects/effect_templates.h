#pragma once
// The pooled templates of the finger's effects, "circle" (Circle) and "highlighting"
// (Highlighting): one sprite each, invisible until the effect colours and scales it. A scene
// design may provide its own resource of either name; the code-built one serves when it does not.
namespace engine {
class GameObject;
}  // namespace engine
class Circle;
class Highlighting;

class EffectTemplates {
 public:
  // A pooled copy under parent; none (logged by the pool) when the pool cannot make one.
  static Circle* TakeCircle(engine::GameObject* parent);
  static Highlighting* TakeHighlighting(engine::GameObject* parent);
};
