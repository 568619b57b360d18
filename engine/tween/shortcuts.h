#pragma once
// Tweens of transforms and colours. Each one's target is the transform (or the component that
// holds the colour) and it ends once its object is gone.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace engine::Tweens {

enum class Axis { X, Y, Z };

TweenPtr Move(Transform& t, Vector3 to, float duration);  // world position
TweenPtr LocalMove(Transform& t, Vector3 to, float duration);
TweenPtr MoveAxis(Transform& t, Axis axis, float to, float duration);
TweenPtr LocalMoveAxis(Transform& t, Axis axis, float to, float duration);

TweenPtr Scale(Transform& t, Vector3 to, float duration);
TweenPtr Scale(Transform& t, float uniform, float duration);
TweenPtr ScaleAxis(Transform& t, Axis axis, float to, float duration);

// Local angles (x, y, z) in degrees. Shortest turns each angle the short way to the value
// modulo 360; Beyond360 runs to the exact value (720 = two turns); Relative adds the value.
enum class RotateMode { Shortest, Beyond360, Relative };
TweenPtr LocalRotate(Transform& t, Vector3 angles, float duration, RotateMode mode = RotateMode::Shortest);

// World position along a Catmull-Rom curve through the points (the first is where it starts),
// each span cut into `resolution` straight pieces travelled at even speed.
TweenPtr Path(Transform& t, std::vector<Vector3> points, float duration, int resolution = 10);

// A colour field of a component (a sprite's, a text's or a material's colour); the component is
// the target.
TweenPtr ColorOf(Component& owner, Color& field, Color to, float duration);
// A colour field of a plain object that `link` keeps alive.
TweenPtr ColorOf(const void* target, Object* link, Color& field, Color to, float duration);

}  // namespace engine::Tweens
