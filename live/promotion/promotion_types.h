#pragma once
// Scene-description types of the cross-promotion strip: "CrossPromotionManager" (its objects by
// name: "cam_lineup", "canvas", "content", "frame_lineup_template", "frame_rolling_template" and
// "animatorTemplates" near the manager, "frame_rolling_object" anywhere in the scene,
// "cam_rolling" near that frame), "CrossPromotion", "CP_FrameRolling" and "CP_FrameLineup".
namespace live {

void RegisterPromotionTypes();

}  // namespace live
