#pragma once
// Pooled items of the daily reward.
#include "presentation/services/omb_pool.h"

class DailyRewardIcon : public engine::Cloneable<DailyRewardIcon, OmbRecycler> {
 public:
  // The get animation of a reward icon. Least form: the icon swells by a fifth and settles back.
  void ShowGetAnimation();
};
