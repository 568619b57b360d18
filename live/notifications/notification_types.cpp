/*
 * Registers the notification components by type name, with readers that copy their fields from a
 * scene's JSON.
 */
#include "live/notifications/notification_types.h"

#include "engine/core/scene_description.h"
#include "live/notifications/daily_reward_push.h"
#include "live/notifications/push_handler.h"
#include "live/notifications/wake_up_push.h"

namespace live {

void RegisterNotificationTypes() {
  using engine::ComponentTypes;
  using nlohmann::json;
  // A missing field gets the default given here, but one of the wrong type makes value() throw.
  ComponentTypes::Register<WakeUpPush>("WakeUpPush", [](WakeUpPush& w, const json& f) {
    w.messages = f.value("messages", std::vector<std::string>{});
  });
  ComponentTypes::Register<PushHandler>("PushHandler", [](PushHandler& p, const json& f) {
    p.key = f.value("key", std::string());
    p.title = f.value("title", std::string());
    p.messageList = f.value("messageList", std::vector<std::string>{});
    p.dayListAfterInstall = f.value("dayListAfterInstall", std::vector<int>{});
    p.dayListAfterLastPlay = f.value("dayListAfterLastPlay", std::vector<int>{});
    p.specificDates = f.value("specificDates", std::vector<std::string>{});
    // Without this field the listed dates are sent at midnight.
    p.sendingHour = f.value("sendingHour", 0);
    p.isShouldCancledToday = f.value("isShouldCancledToday", false);
  });
  // Has no reader, as the component has no fields to fill.
  ComponentTypes::Register<DailyRewardPush>("DailyRewardPush");
}

}  // namespace live
