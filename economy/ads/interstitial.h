#pragma once
// The interstitial ad kind.
namespace Ombrix::Promotion {

class Interstitial {
 public:
  enum class Result : int {
    CLICKED = 0,
    CLOSED = 1,
    SHOW_FAILED = 2,
    NOT_POSSIBLE_TO_SHOW = 3,
    NOT_LOADED = 4
  };
  virtual ~Interstitial() = default;
};

}  // namespace Ombrix::Promotion
