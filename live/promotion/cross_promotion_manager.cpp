/*
 * Runs the cross-promotion strip: it creates the tiles and frames once, shows them for a zone
 * either as one rotating tile or as a scrolling row, and carries out delayed clicks. Show picks
 * the tile count, lays out the chosen mode and activates tiles and frames; Hide undoes this, and
 * Refresh does both to apply a new order. A coroutine started at Start waits for Firebase and
 * fetches a remote count and order, which replace the built-in ones once validated. Update keeps
 * the camera in step with the top screen and detects scrolling, which blocks taps.
 */
#include "live/promotion/cross_promotion_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

#include "economy/ads/ad_manager.h"
#include "engine/core/clone.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/task/task.h"
#include "engine/ui/rect_transform.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "live/promotion/cross_promotion.h"
#include "live/promotion/cross_promotion_frame.h"
#include "presentation/director/scene.h"
#include "sdk/cloud/cloud_services.h"

using engine::PlayerPrefs;
using engine::Vector3;
using Ombrix::Diagnostics::Debugger;
using sdk::cloud::RemoteConfig;

namespace {

struct Statics {
  engine::Ref<CrossPromotionManager> instance;
  float orthographicHeight = 0, orthographicWidth = 0;
};
Statics& S() { return engine::World::Current().Service<Statics>(); }

// CoRemote waits one second before each attempt, so it gives up after about ten seconds and the
// built-in order stays.
constexpr int kRemoteAttempts = 10;
constexpr float kClickDelay = 0.3f;

// A missing ad manager counts as ads not running, which also keeps the strip hidden.
bool AdsRunning() {
  auto* ads = AdManager::Instance();
  return ads && ads->Running();
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// "C -> A" as {"C", "A"}: split at "->", empty parts dropped, blanks removed from each part.
std::vector<std::string> SplitOrder(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  // The end position itself is allowed: after a trailing "->" the search starts at the text's
  // size, where substr gives an empty part that is dropped.
  while (at <= text.size()) {
    const size_t next = text.find("->", at);
    std::string part = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (!part.empty()) {
      part.erase(std::remove(part.begin(), part.end(), ' '), part.end());
      out.push_back(part);
    }
    if (next == std::string::npos) break;
    at = next + 2;
  }
  return out;
}

// Defaults, a fetch with no cache age and, on success, activation; then the values are taken.
engine::Task<> FetchRemote(engine::Ref<CrossPromotionManager> self) {
  std::map<std::string, std::string> defaults;
  defaults["cp_order"] = "";
  // Without a remote value the count is -1, which fails validation, so the built-in order and
  // count stay in use.
  defaults["cp_count"] = "-1";
  co_await RemoteConfig::SetDefaultsAsync(std::move(defaults));
  // The manager may have been destroyed during the wait, so the reference is tested again after a
  // suspension before it is used.
  if (!self) co_return;
  Debugger::Log("Fetching data...");
  bool failed = false;
  try {
    co_await RemoteConfig::FetchAsync(0);
  } catch (const std::exception&) {
    // This only selects the log text; the fetch status below decides whether values are applied.
    failed = true;
  }
  Debugger::Log(failed ? "Fetch encountered an error." : "Fetch completed successfully!");
  const auto& info = RemoteConfig::Info();
  using Status = RemoteConfig::LastFetchStatus;
  switch (info.lastFetchStatus) {
    case Status::Success:
      (void)co_await RemoteConfig::ActivateAsync();
      if (self) self->ApplyRemoteConfig();
      break;
    case Status::Pending:
      Debugger::Log("Latest Fetch call still pending.");
      break;
    case Status::Failure:
      if (info.lastFetchFailureReason == RemoteConfig::FetchFailureReason::Throttled)
        Debugger::Log("Fetch throttled until " + info.throttledEndTime);
      else
        Debugger::Log("Fetch failed for unknown reason");
      break;
    case Status::NoFetchYet:
      break;
  }
}

}  // namespace

CrossPromotionManager* CrossPromotionManager::Instance() {
  // Looks the manager up in the world when none is stored, for callers that come before its Awake.
  auto& s = S();
  if (!s.instance)
    s.instance = engine::Ref<CrossPromotionManager>(engine::World::Current().FindObjectOfType<CrossPromotionManager>());
  return s.instance.Get();
}

float& CrossPromotionManager::orthographicHeight() { return S().orthographicHeight; }
float& CrossPromotionManager::orthographicWidth() { return S().orthographicWidth; }

void CrossPromotionManager::Awake() {
  S().instance = engine::Ref<CrossPromotionManager>(this);
  world().DontDestroyOnLoad(gameObject());
  state = CP_State::HIDE;
  // Without templates the tile list stays empty, and Show returns early on that.
  if (animatorTemplates.empty()) {
    engine::Log::Info("There's no animator");
    return;
  }
  if (frame_rolling_object) {
    frame_rolling = engine::Ref<CP_FrameRolling>(frame_rolling_object->GetComponent<CP_FrameRolling>());
    frame_rolling_object->SetActive(false);
  }
  for (size_t i = 0; i < animatorTemplates.size(); ++i) {
    if (frame_lineup_template && content) {
      engine::GameObject* frame = engine::Instantiate(frame_lineup_template.Get(), content->gameObject());
      // Each frame's press tween is known by its object's name.
      frame->SetName(frame_lineup_template->name() + std::to_string(i));
      frame->transform().localScale = {1, 1, 1};
      frame->transform().localPosition = {0, 0, 0};
      auto* lineup = frame->GetComponent<CP_FrameLineup>();
      // Set here because the frame is switched off at once and its Start may not have run when
      // SizeRow needs the rectangle.
      if (lineup) lineup->rect = engine::Ref<engine::RectTransform>(frame->GetComponent<engine::RectTransform>());
      // The slot is added even if the component is missing, so users of this list must test for
      // null.
      frame_lineupList.emplace_back(lineup);
      frame->SetActive(false);
    }
    engine::GameObject* tile = engine::Instantiate(animatorTemplates[i].Get(), gameObject());
    if (!tile) continue;
    animatorList.emplace_back(tile->GetComponent<CrossPromotion>());
    tile->SetActive(false);
  }
  TurnOffCam();
}

void CrossPromotionManager::Start() {
  nextAnimatorIdx = PlayerPrefs::GetInt(kNextAnimatorIdxKey, 0);
  if (auto* cam = cam_lineup.Get()) {
    // The orthographic size is half the visible height: size 5 with aspect 0.5 gives 10 high and 5
    // wide. SetRollingPositionByPercent needs both values, so it gives a useful place only after
    // Start.
    orthographicHeight() = 2 * cam->orthographicSize;
    orthographicWidth() = orthographicHeight() * cam->aspect();
  }
  StartCoroutine(CoRemote(), "CoRemote");
}

void CrossPromotionManager::OnDestroy() {
  // A newer manager may have taken the slot in its Awake; its entry must survive this one's end.
  if (S().instance == this) S().instance = nullptr;
}

engine::Routine CrossPromotionManager::CoRemote() {
  for (int attempt = 0; attempt < kRemoteAttempts; ++attempt) {
    co_yield engine::WaitForSeconds{1};
    if (!ZarnPlatform::FirebaseInitializer::FinishedCheckFirebase()) {
      Debugger::Log("Trying to check Firebasere...");
      continue;
    }
    // Unlike an unfinished check, a failed one ends the attempts.
    if (!ZarnPlatform::FirebaseInitializer::CheckAndFixedFirebase()) {
      Debugger::Log("Can not use Firebasere in CrossPromotionManager...");
      co_return;
    }
    FetchRemote(engine::Ref<CrossPromotionManager>(this)).Forget();
    co_return;
  }
}

void CrossPromotionManager::ApplyRemoteConfig() {
  const auto count = RemoteConfig::GetLongValue("cp_count");
  // Returns before any field changes, so values applied earlier stay in force.
  if (!count) {
    Debugger::Warning("cp_count \"" + RemoteConfig::GetString("cp_count") +
                      "\" is not a whole number: the remote values are ignored");
    return;
  }
  // Clamping comes before narrowing: 4294967299 could otherwise turn into a plausible 3, whereas
  // the clamped maximum stays far out of range for validation.
  remote_cp_count = static_cast<int>(std::clamp<int64_t>(*count, INT_MIN, INT_MAX));
  remote_cp_order = SplitOrder(RemoteConfig::GetString("cp_order"));
  remote_isValid = ValidateRemoteConfig();
  if (remote_isValid) {
    // Reorder first, since Refresh shows the tiles in the list's current order.
    SetOrderByRepoNames(remote_cp_order);
    Refresh();
  }
  Debugger::Log(foundation::Format("Remote data loaded and ready (last fetch time {0}).", RemoteConfig::Info().fetchTime));
}

bool CrossPromotionManager::ValidateRemoteConfig() {
  // Zero is valid and means that Show displays nothing.
  if (remote_cp_count < 0 || remote_cp_count > Count()) {
    Debugger::Log("wrong value - remote_cp_count");
    return false;
  }
  std::vector<std::string> seen;
  // The order may name fewer tiles than exist, but a repeated or unknown name rejects the whole
  // remote setting.
  for (const std::string& name : remote_cp_order) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      Debugger::Log(name + " is duplicated");
      return false;
    }
    seen.push_back(name);
    const bool known = std::any_of(animatorList.begin(), animatorList.end(),
                                   [&](const engine::Ref<CrossPromotion>& t) { return t && t->repoName == name; });
    if (!known) {
      Debugger::Log(name + "_cp doesn't exsit in this game");
      return false;
    }
  }
  return true;
}

// Moves the named tiles to the front by swapping; the names must be validated first. {A, B, C}
// with the order {C, A} becomes {C, B, A}, then {C, A, B}. The search starts at p so that tiles
// already placed stay put.
void CrossPromotionManager::SetOrderByRepoNames(const std::vector<std::string>& names) {
  for (size_t p = 0; p < names.size(); ++p) {
    for (size_t j = p; j < animatorList.size(); ++j) {
      if (animatorList[j] && animatorList[j]->repoName == names[p]) {
        std::swap(animatorList[p], animatorList[j]);
        Debugger::Log("newRepoName : " + names[p]);
      }
    }
  }
}

void CrossPromotionManager::RotateOrder(int n) {
  if (animatorList.empty()) return;
  // Each turn moves the first tile to the end: two turns make {A, B, C} into {C, A, B}.
  for (int i = 0; i < n; ++i) std::rotate(animatorList.begin(), animatorList.begin() + 1, animatorList.end());
}

void CrossPromotionManager::Show(const std::string& zone, CP_Mode showMode) {
  if (!AdsRunning()) {
    Debugger::Log("AdsFree users don't see CP");
    return;
  }
  if (animatorList.empty()) return;
  int count = Count();
  // A valid remote count replaces the built-in one. Leaving on zero happens before the state
  // changes, so the strip stays hidden.
  if (remote_isValid) {
    count = remote_cp_count;
    if (count == 0) return;
  }
  // Keeps the indexes used below inside the tile list.
  count = std::min<int>(count, static_cast<int>(animatorList.size()));
  // A stored index from a larger set of tiles wraps into this one.
  nextAnimatorIdx = ((nextAnimatorIdx % count) + count) % count;
  // Must be set before TurnOnCam, which reads it to decide on the drag area.
  mode = showMode;
  TurnOnCam();
  if (mode == CP_Mode::ROLLING) LayOutRolling();
  else LayOutLineup();
  curZone = zone;
  state = CP_State::SHOW;
  if (mode == CP_Mode::LINEUP) {
    if (content) content->SetAnchoredPosition({0, content->anchoredPosition().y});
    // Matches the row's reset to x = 0, so the first update doesn't take the reset for a scroll.
    content_lastX = 0;
    for (int i = 0; i < count; ++i) {
      CrossPromotion* tile = animatorList[static_cast<size_t>(i)].Get();
      CP_FrameLineup* frame = static_cast<size_t>(i) < frame_lineupList.size() ? frame_lineupList[static_cast<size_t>(i)].Get() : nullptr;
      if (!tile) continue;
      // Enabling a tile clears its impression flag, so a new showing can be reported again.
      tile->gameObject()->SetActive(true);
      tile->SetZone(zone);
      if (frame) {
        frame->gameObject()->SetActive(true);
        frame->SetCurCP(tile);
      }
    }
  } else if (CP_FrameRolling* frame = frame_rolling.Get()) {
    frame->gameObject()->SetActive(true);
    CrossPromotion* tile = animatorList[static_cast<size_t>(nextAnimatorIdx)].Get();
    frame->SetCurCP(tile);
    if (tile) {
      tile->gameObject()->SetActive(true);
      tile->SetZone(zone);
    }
    curAnimatorIdx = nextAnimatorIdx;
    // Wraps at the shown count: with 3 tiles, index 2 is followed by 0. It is saved at once, so
    // the rotation carries on in the next session.
    nextAnimatorIdx = (curAnimatorIdx + 1) % count;
    PlayerPrefs::SetInt(kNextAnimatorIdxKey, nextAnimatorIdx);
    PlayerPrefs::Save();
  }
}

void CrossPromotionManager::Hide() {
  state = CP_State::HIDE;
  curZone.clear();
  for (auto& tile : animatorList)
    if (tile) tile->gameObject()->SetActive(false);
  // The mode still holds what the last Show set, which tells which frames have to be emptied.
  if (mode == CP_Mode::ROLLING) {
    if (CP_FrameRolling* frame = frame_rolling.Get()) {
      frame->gameObject()->SetActive(false);
      frame->SetCurCP(nullptr);
    }
  } else {
    for (auto& frame : frame_lineupList) {
      if (!frame) continue;
      frame->gameObject()->SetActive(false);
      frame->SetCurCP(nullptr);
    }
    // The next row then starts with what was the third tile. A valid remote order is left as it
    // was set.
    if (!remote_isValid) RotateOrder(2);
    // Gives back the banner that Update keeps hidden while the row shows. AdsRunning has already
    // established that the ad manager exists.
    if (AdsRunning()) AdManager::Instance()->ShowBanner();
  }
  TurnOffCam();
}

void CrossPromotionManager::Refresh() {
  if (state != CP_State::SHOW) return;
  // Show has already moved on to the next index; stepping back shows the same position again
  // instead of skipping one.
  if (mode == CP_Mode::ROLLING) nextAnimatorIdx = curAnimatorIdx;
  // A copy is needed because Hide clears curZone before Show gets the name.
  const std::string zone = curZone;
  const CP_Mode shown = mode;
  Hide();
  Show(zone, shown);
}

void CrossPromotionManager::LayOutRolling() {
  engine::GameObject* frameObject = frame_rolling_object.Get();
  CP_FrameRolling* frame = frame_rolling.Get();
  if (!frameObject || !frame) return;
  const auto* picture = frameObject->GetComponent<engine::SpriteRenderer>();
  const float s = picture ? picture->bounds().size.x : 0;
  const float k = frameObject->transform().localScale.x;
  frame->SetLocalScale(frameObject->transform().localScale);
  // The tile becomes a child of the frame, so the frame's own scale is divided out: width 2.6 and
  // scale 2 give 2.6 * 0.85 / 1.3 / 2 = 0.85. A zero scale gives 0 instead of a division by zero.
  const float b = k != 0 ? s * 0.85f / 1.3f / k : 0;
  for (auto& tile : animatorList) {
    if (!tile) continue;
    engine::Transform& t = tile->transform();
    t.SetParent(&frameObject->transform(), false);
    t.localPosition = {0, 0, 1};
    t.localRotationZ = 0;
    t.localScale = {b, b, 1};
  }
}

void CrossPromotionManager::SizeRow() {
  if (!canvas || !content) return;
  const engine::Rect area = canvas->rect();
  const float W = area.width, H = area.height;
  // Half a percent of the width, cut to a whole number: 1080 gives 5.
  scrollSensitivity = static_cast<int>(W * 0.005f);
  const bool narrow = cam_lineup && cam_lineup->aspect() < standardCamAspect;
  // On a camera narrower than the standard aspect, the icon is sized from the height as if the
  // area had that aspect, so it doesn't shrink with the width.
  content_iconWidth = content_iconHeight = 0.175f * (narrow ? H * standardCamAspect : W);
  const float icon = content_iconWidth;
  const int n = remote_isValid ? remote_cp_count : Count();
  // Four icons, a quarter of a fifth and five gaps fill the width, so a longer row shows that it
  // goes on. Width 1000 with icon 175 gives (1000 - 743.75) / 5 = 51.25.
  const float gap = (W - 4.25f * icon) / 5;
  // Up to four icons fit without scrolling. With the same numbers, six icons need 6 * 175 + 7 *
  // 51.25 = 1408.75.
  rowWidth_ = n <= 4 ? W : icon * static_cast<float>(n) + gap * static_cast<float>(n + 1);
  content->SetSizeDelta({rowWidth_, 0});
  // The frames stand at that gap from each other and from the row's ends; a row no wider than
  // the area holds them in its middle.
  const float used = icon * static_cast<float>(n) + gap * static_cast<float>(std::max(n - 1, 0));
  // Positions are icon centres, hence the half icon. With width 1000 and icon 175, two icons use
  // 401.25 and start at 386.875, while six start at 138.75.
  const float first = n <= 4 ? (rowWidth_ - used) / 2 + icon / 2 : gap + icon / 2;
  for (size_t i = 0; i < frame_lineupList.size(); ++i)
    if (CP_FrameLineup* frame = frame_lineupList[i].Get(); frame && frame->rect)
      frame->rect->SetAnchoredPosition({first + static_cast<float>(i) * (icon + gap), 0});
}

void CrossPromotionManager::LayOutLineup() {
  // Has to run first: it computes the icon size that the frames and tiles take below.
  SizeRow();
  for (size_t i = 0; i < animatorList.size() && i < frame_lineupList.size(); ++i) {
    // Tiles and frames pair by index, so after a reorder this must run again to put the tiles
    // under their new frames.
    CrossPromotion* tile = animatorList[i].Get();
    CP_FrameLineup* frame = frame_lineupList[i].Get();
    if (!tile || !frame) continue;
    engine::Transform& t = tile->transform();
    t.SetParent(&frame->transform(), false);
    frame->SetLocalScale({content_iconWidth, content_iconHeight, 1});
    // Each tile gets its own depth: 25, 50, 75 and so on.
    t.localPosition = {0, 0, static_cast<float>(i + 1) * 25};
    t.localRotationZ = 0;
    t.localScale = {0.65f * content_iconWidth, 0.65f * content_iconHeight, 1};
  }
}

void CrossPromotionManager::Update() {
  // Runs before the mode test, so a rolling strip also reacts to pop-ups.
  if (state == CP_State::SHOW) FollowZoneCover();
  if (state != CP_State::SHOW || mode != CP_Mode::LINEUP || !content) {
    // Only the shown row scrolls: a drag cut short by hiding it holds back no later tap.
    scrollMoving = false;
    return;
  }
  const int x = static_cast<int>(content->anchoredPosition().x);
  // Compares movement since the last update, not since the drag began: with a sensitivity of 5, a
  // step of 6 counts as scrolling and a step of 5 doesn't.
  scrollMoving = std::abs(content_lastX - x) > scrollSensitivity;
  content_lastX = x;
  if (auto* ads = AdManager::Instance(); ads && ads->Running() && ads->BannerInst && ads->BannerInst->IsVisible())
    ads->HideBanner();
}

void CrossPromotionManager::TurnOnCam() {
  // The lineup camera is switched on in both modes; FollowZoneCover reads its enabled state to
  // know whether the strip is on.
  if (auto* cam = cam_lineup.Get()) cam->SetEnabled(true);
  // The row's drag area takes touches only while the row shows.
  if (canvas) SetActive(canvas->gameObject(), mode == CP_Mode::LINEUP);
}

// The strip camera draws over every pop-up: while a pop-up is opened over the screen that shows
// the strip, the strip is off (neither drawn nor touched) until that screen is on top again.
// Without a scene director nothing changes.
void CrossPromotionManager::FollowZoneCover() {
  // A pop-up takes precedence, since it lies over the scene.
  engine::GameObject* top = Scene::CurrentPopup();
  if (!top) top = Scene::CurrentScene();
  auto* cam = cam_lineup.Get();
  if (!top || !cam) return;
  // The zone passed to Show must equal the name of the screen object that hosts the strip; with
  // another name the next update switches the strip off.
  const bool onTop = top->name() == curZone;
  if (onTop == cam->enabled()) return;
  if (onTop) TurnOnCam();
  else TurnOffCam();
}

// Leaves the state and the tiles alone, so FollowZoneCover can bring the same strip back with
// TurnOnCam.
void CrossPromotionManager::TurnOffCam() {
  if (auto* cam = cam_lineup.Get()) cam->SetEnabled(false);
  if (canvas) SetActive(canvas->gameObject(), false);
}

void CrossPromotionManager::SetRollingLocalPosition(Vector3 position) {
  if (frame_rolling_object) frame_rolling_object->transform().localPosition = position;
}

void CrossPromotionManager::SetRollingPositionByPercent(float percentX, float percentY) {
  const float w = orthographicWidth(), h = orthographicHeight();
  // Percentages run from the left and bottom edges, while the position is measured from the
  // centre: in a view 5 wide and 10 high, (50, 10) becomes (0, -4).
  SetRollingLocalPosition({percentX * w / 100 - w / 2, percentY * h / 100 - h / 2, 0});
}

void CrossPromotionManager::StartOnClickCo(CrossPromotion* tile) {
  // Taps during a scroll are dropped, as is a tap on a frame without a tile.
  if (scrollMoving || !tile) return;
  StopOnClickCo();
  isCoOnClickRunning = true;
  // The tile is held by reference because it may be destroyed during the delay; CoOnClick tests it
  // before use.
  clickRoutine_ = StartCoroutine(CoOnClick(engine::Ref<CrossPromotion>(tile)), "CoOnClick");
}

void CrossPromotionManager::StopOnClickCo() {
  // The flag is cleared when the routine ends, so a finished routine is not stopped again.
  if (!isCoOnClickRunning) return;
  StopCoroutine(clickRoutine_);
  isCoOnClickRunning = false;
}

engine::Routine CrossPromotionManager::CoOnClick(engine::Ref<CrossPromotion> tile) {
  co_yield engine::WaitForSeconds{kClickDelay};
  if (CrossPromotion* t = tile.Get()) t->OnClick();
  isCoOnClickRunning = false;
}

nlohmann::ordered_json CrossPromotionManager::Report() const {
  using json = nlohmann::ordered_json;
  json order = json::array(), visible = json::array();
  for (const auto& tile : animatorList) {
    if (!tile) continue;
    order.push_back(tile->repoName);
    // Reads the tile's own active flag, so a tile still counts as visible while a pop-up has the
    // camera switched off.
    if (tile->gameObject()->activeSelf()) visible.push_back(tile->repoName);
  }
  json out = {{"state", state == CP_State::SHOW ? "SHOW" : "HIDE"},
              {"zone", curZone},
              {"mode", mode == CP_Mode::ROLLING ? "ROLLING" : "LINEUP"},
              {"order", order},
              {"visible", visible},
              {"cur", curAnimatorIdx},
              {"next", nextAnimatorIdx},
              {"camera", cam_lineup && cam_lineup->enabled()},
              {"remote", {{"valid", remote_isValid}, {"count", remote_cp_count}, {"order", remote_cp_order}}}};
  // A negative width is reported as null instead of as a row with meaningless sizes.
  out["row"] = rowWidth_ < 0 ? json(nullptr)
                             : json{{"width", rowWidth_}, {"icon", content_iconWidth}, {"sensitivity", scrollSensitivity}};
  return out;
}
