#pragma once
// The cross-promotion strip: tiles of the maker's other apps, one at a time in a rolling frame
// (the hub) or as a scrollable row (the clear pop-up), shown only while the ad manager runs.
// The remote values "cp_count" and "cp_order" choose how many tiles show and which come first;
// without them every tile shows and the row turns by two after each showing.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/routine.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
}  // namespace engine
class CrossPromotion;
class CP_FrameLineup;
class CP_FrameRolling;

class CrossPromotionManager : public engine::Component {
 public:
  enum class CP_Mode : int { ROLLING = 0, LINEUP = 1 };
  enum class CP_State : int { HIDE = 0, SHOW = 1 };
  static constexpr const char* kNextAnimatorIdxKey = "nextAnimatorIdx";
  static constexpr float standardCamAspect = 0.5633803f;

  std::string repositoryName;
  engine::Ref<engine::Camera> cam_lineup, cam_rolling;
  CP_Mode mode = CP_Mode::ROLLING;
  CP_State state = CP_State::HIDE;
  std::string curZone;
  std::vector<engine::Ref<engine::GameObject>> animatorTemplates;
  engine::Ref<engine::GameObject> frame_lineup_template, frame_rolling_template, frame_rolling_object;
  engine::Ref<engine::RectTransform> canvas, content;
  bool remote_isValid = false;
  std::vector<std::string> remote_cp_order;
  int remote_cp_count = 0;
  bool scrollMoving = false;
  std::vector<engine::Ref<CrossPromotion>> animatorList;
  std::vector<engine::Ref<CP_FrameLineup>> frame_lineupList;
  engine::Ref<CP_FrameRolling> frame_rolling;
  int curAnimatorIdx = 0, nextAnimatorIdx = 0;
  bool isCoOnClickRunning = false;
  int content_lastX = 0;
  float content_iconWidth = 0, content_iconHeight = 0;
  int scrollSensitivity = 0;

  // The manager of the current world, found once and kept; none when there is none.
  static CrossPromotionManager* Instance();
  // The strip camera's view, taken at start.
  static float& orthographicHeight();
  static float& orthographicWidth();

  void Show(const std::string& zone, CP_Mode mode);
  void Hide();
  void Refresh();
  int Count() const { return static_cast<int>(animatorTemplates.size()); }
  void RotateOrder(int n);
  void SetOrderByRepoNames(const std::vector<std::string>& names);
  bool ValidateRemoteConfig();
  void TurnOnCam();
  void TurnOffCam();
  void SetRollingLocalPosition(engine::Vector3 position);
  void SetRollingPositionByPercent(float percentX, float percentY);
  void StartOnClickCo(CrossPromotion* tile);
  void StopOnClickCo();
  // Takes the activated remote values (the remote routine's last step).
  void ApplyRemoteConfig();

  // {"state", "zone", "mode", "order", "visible", "cur", "next", "camera", "remote": {"valid",
  // "count", "order"}, "row": {"width", "icon", "sensitivity"} (null unless the row was sized)}.
  nlohmann::ordered_json Report() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine CoRemote();
  engine::Routine CoOnClick(engine::Ref<CrossPromotion> tile);
  // The strip camera and row off while a pop-up covers the screen that shows the strip.
  void FollowZoneCover();
  void LayOutRolling();
  void LayOutLineup();
  void SizeRow();
  engine::Coroutine clickRoutine_;
  float rowWidth_ = -1;
};
