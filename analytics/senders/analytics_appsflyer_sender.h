#pragma once
// Attribution sender.
#include "analytics/senders/property_keeping_sender.h"

class AnalyticsAppsflyerSender : public PropertyKeepingSender<ANALYTICS_TYPE::APPSFLYER> {};
