#pragma once
// In-house log service sender.
#include "analytics/senders/property_keeping_sender.h"

class AnalyticsQuaskSender : public PropertyKeepingSender<ANALYTICS_TYPE::QUASK> {};
