#pragma once
// The daily puzzle screen "DailyPuzzleScene": a month calendar of day cells, a gauge of the
// month's progress toward its next gift, and one play button whose meaning follows the chosen
// day (play today, replay it, play an earlier day after a rewarded video, or take the month's
// gift). Choosing a cell makes its date the daily puzzle's and rebuilds the pack.
#include <any>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "foundation/core/handler_interfaces.h"
#include "foundation/util/date_time.h"
#include "presentation/services/omb_pool.h"

namespace engine {
class BoxCollider;
class Camera;
class SpriteRenderer;
class TextMesh;
}  // namespace engine
class Breath;
class CoinUIControl;
class SpecialLevelClear;
class StarUIControl;
class StopWatch;
class DailyPuzzleSceneHandler;
class DailyPuzzleGauge;
class DailyPuzzlePlayButton;

// One calendar cell, pooled under the template name "dailyPuzzleDay".
class DailyPuzzleDay : public engine::Cloneable<DailyPuzzleDay, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "dailyPuzzleDay";
  static constexpr engine::Color32 kGrey{129, 129, 129, 255};
  static constexpr engine::Color32 kBlue{131, 210, 255, 255};
  engine::TextMesh* dayLabel = nullptr;
  engine::GameObject* star = nullptr;
  engine::GameObject* choose = nullptr;
  DailyPuzzleSceneHandler* dailyPuzzleScene = nullptr;
  int day = 1;

  void Set(int d);
  void Choose(bool isPick);
  void OnClick(engine::GameObject* item);
  // The shown month lies after the current one.
  bool IsElapsed() const;

 protected:
  void Awake() override;
};

class DailyPuzzleCalendar : public engine::Component {
 public:
  engine::GameObject* dayRoot = nullptr;
  DailyPuzzleSceneHandler* dailyPuzzleScene = nullptr;
  engine::TextMesh* yearLabel = nullptr;
  engine::TextMesh* monthLabel = nullptr;
  engine::GameObject* leftArrow = nullptr;
  engine::GameObject* rightArrow = nullptr;
  DailyPuzzleGauge* gauge = nullptr;
  std::vector<DailyPuzzleDay*> dayList;

  void Display();
  void OnClickLeft(engine::GameObject* item);
  void OnClickRight(engine::GameObject* item);
  // Column (weekday, Sunday 0) and row of a day of the chosen month.
  engine::Vector2 GetCoordi(int day) const;
  engine::Vector3 GetPos(engine::Vector2 coordi) const;
  int FirstDayOfWeek() const;
  int LastDayOfMonth() const;

 protected:
  void Awake() override;

 private:
  void MoveMonth(int by);
};

class DailyPuzzleGauge : public engine::Component {
 public:
  static constexpr float kPixel = 0.01f;  // world units per bar pixel
  engine::SpriteRenderer* calendarDay = nullptr;
  engine::SpriteRenderer* bar = nullptr;
  engine::TextMesh* label = nullptr;
  Breath* labelBreath = nullptr;
  Breath* giftBreath = nullptr;
  engine::GameObject* gift = nullptr;
  DailyPuzzlePlayButton* playBtn = nullptr;
  SpecialLevelClear* getReward = nullptr;
  bool minus = false;
  bool breathing = false;
  engine::Vector2 barSize{30, 35};  // pixels
  float barLeft = 0;                // the bar's left edge, local x

  void Refresh();
  bool CheckOnCondition() const;
  void OnClickGift();

 protected:
  void Awake() override;

 private:
  engine::Routine CoShow();
  void OnGetReward();
  engine::Coroutine coShow_;
};

class DailyPuzzlePlayButton : public engine::Component {
 public:
  enum class STATUS : int { PLAY = 0, REPLAY = 1, PLAY_WITH_VIDEO = 2, CANNOT_WATCH = 3, GET_REWARD = 4 };
  static const char* ToString(STATUS s);
  engine::GameObject* videoIcon = nullptr;
  engine::TextMesh* label = nullptr;
  StopWatch* timer = nullptr;
  engine::SpriteRenderer* bg = nullptr;
  DailyPuzzleGauge* gauge = nullptr;
  SpecialLevelClear* getReward = nullptr;
  STATUS status = STATUS::PLAY;

  void Refresh();
  void OnClick(engine::GameObject* item);

 protected:
  void Awake() override;

 private:
  static void Play(int levelIdx);
};

class DailyPuzzleSceneHandler : public engine::Component, public IGameScene {
 public:
  DailyPuzzleSceneHandler();
  static DailyPuzzleSceneHandler* Instance() { return Shared().Instance; }

  StarUIControl* starUIControl = nullptr;
  CoinUIControl* coinUIControl = nullptr;
  engine::Camera* cam = nullptr;
  engine::GameObject* curtain = nullptr;
  DailyPuzzleCalendar* calendar = nullptr;
  DailyPuzzleGauge* gauge = nullptr;
  DailyPuzzlePlayButton* playBtn = nullptr;
  engine::GameObject* offsetUL = nullptr;
  foundation::DateTime chosenDay;

  void OnEnterScene(std::any param) override;
  void OnDidEnterScene();
  void OnLeaveScene() override;
  void DoDataExchange() override {}
  void OnEscape();
  void OnClick(engine::GameObject* item);
  void ChooseDay(foundation::DateTime date);
  // The shown screen as tools read it.
  nlohmann::json Report() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct Statics {
    DailyPuzzleSceneHandler* Instance = nullptr;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};
