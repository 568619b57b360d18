#pragma once
// Cloud analytics sender.
#include "analytics/senders/property_keeping_sender.h"

class AnalyticsFirebaseSender : public PropertyKeepingSender<ANALYTICS_TYPE::FIREBASE> {};
