#pragma once
// The event buttons of the hub; pooled.
#include "presentation/services/omb_pool.h"

class EventButtons : public engine::Cloneable<EventButtons, OmbRecycler> {};
