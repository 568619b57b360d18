/*
 * Small value types for vectors, colours and rectangles, passed by value and compared member by
 * member with exact float equality. Color holds float channels and Color32 byte channels, and the
 * second converts to the first implicitly.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vector2, Vector2) = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vector3, Vector3) = default;
  // Multiplies component by component; Dot gives the scalar product.
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Unit length; zero for a vector too short to have a direction.
  Vector3 normalized() const {
    const float m = magnitude();
    // (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). The threshold avoids dividing by zero or by
    // a tiny length.
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    // The order of arguments matters: X cross Y is +Z, Y cross X is -Z.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
  static Color FromBytes(int r, int g, int b, int a = 255) {
    // Nothing is clamped: 51 gives 0.2, and 510 would give 2.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

// Colour as RGBA bytes; converts to Color by dividing by 255.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(Color32, Color32) = default;
  operator Color() const { return Color::FromBytes(r, g, b, a); }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(Rect, Rect) = default;
  // Left and lower bounds are inside, the far ones outside: with x 0 and width 10, 0 is in and 10
  // is out. A zero width or height contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

}  // namespace engine
