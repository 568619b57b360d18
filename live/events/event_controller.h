#pragma once
// The collection-event manager: one instance on a scene object that survives scene changes.
#include "foundation/core/singleton.h"

class EventController : public SingletonComponent<EventController> {};
