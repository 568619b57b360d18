#pragma once
// Pooled items of the daily puzzle calendar.
#include "presentation/services/omb_pool.h"

class DailyPuzzleDay : public engine::Cloneable<DailyPuzzleDay, OmbRecycler> {};
