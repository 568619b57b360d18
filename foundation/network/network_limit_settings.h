#pragma once
// The world's web request limits from the typed settings: "WebAnswerLimitBytes" (int, default
// 8 MiB: the largest answer kept) and "WebRequestDeadlineSeconds" (float, default 60: the
// longest any request runs). A value of 0 or less keeps the default.
namespace ZarnModule::Network {

void ApplyNetworkLimitSettings();

}  // namespace ZarnModule::Network
