#pragma once
// Scene-description types of the notification schedules: "WakeUpPush" (messages),
// "PushHandler" (the saved schedule fields) and "DailyRewardPush".
namespace live {

void RegisterNotificationTypes();

}  // namespace live
