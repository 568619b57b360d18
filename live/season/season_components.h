#pragma once
// The season module's scene components: the themed parts of a template, the countdown to the
// season's end, the theme switch's look, the developer list that applies any season by hand and
// an object shown only while the season's featured offer is available.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "foundation/util/date_time.h"
#include "live/season/season_event_manager.h"

// Themes the parts of a template when a copy of it is created. The entries' `Path`s are below
// the holder ("frame/icon"); an entry without an object there is skipped.
class TemplateHolder : public engine::Cloneable<TemplateHolder> {
 public:
  enum EActivationType { ALWAYS = 0, ODD_STEP, EVEN_STEP };

  std::vector<ResourcesHierarchy> Hierarchy;
  std::vector<int> ActivationTypeList;  // EActivationType, by index of Hierarchy
  std::function<void()> ApplyCallback;
  static int& CurrentActivationFlag() { return S().currentActivationFlag; }
  const std::string& Description() const { return description_; }
  void SetDescription(std::string text) { description_ = std::move(text); }

  // The current season's entries, while the theme switch is on; then the callback.
  void Apply();
  // Every transform below the holder, itself and inactive ones included; rebuilt when their
  // number changed.
  const std::vector<engine::Transform*>& Children();
  std::string Hash() const { return gameObject()->name(); }
  // Shows the current season's stepped entries by the step's parity; isOn flips when any was set.
  void ApplyActivationType(bool& isOn);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct Statics {
    int currentActivationFlag = 0;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
  void RefreshChildren();
  void Bind();
  std::vector<engine::Transform*> children_;
  std::string description_;
};

// Counts down to the last second of the current season on its label.
class CustomDDayViewer : public engine::Component {
 public:
  struct ViewerSetting {
    int DisplayStdHour = 72;
    std::function<std::string(foundation::TimeSpan)> DaysFormat = DefaultDays;
    std::function<std::string(foundation::TimeSpan)> LeftTimeFormat = DefaultLeftTime;
    static std::string DefaultDays(foundation::TimeSpan span);      // "{0} Days"
    static std::string DefaultLeftTime(foundation::TimeSpan span);  // total hours:minutes:seconds
  };

  ViewerSetting Setting;
  std::function<void()> TimerEndCallback;
  // The label written to: a text mesh, else a rich text, on the object or below it.
  engine::Ref<engine::TextMesh> label;
  engine::Ref<engine::RichText> richLabel;
  foundation::DateTime DueDate = Epoch();
  double LeftSeconds = 0;

  void Refresh();
  const std::string& Text() const { return text_; }
  bool ShowsDays() const { return showsDays_; }
  static foundation::DateTime Epoch();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Show(const std::string& text);
  foundation::DateTime lastRefresh_;
  bool showsDays_ = false;
  bool mayRunCallback_ = true;
  std::string text_;
};

// Draws the on or off state of a theme switch.
class ThemeToggleButtonCtrl : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> bgSprite, onOffSprite;
  engine::Ref<engine::GameObject> onObject, offObject;
  void Toggle(bool isOn);
};

// A developer list of every season ("none" first); a click on a row reverts the current season
// and applies that one. Rows are copies of `rowTemplate` (a UI item with a text mesh) under
// `rowParent`, one local unit apart.
class CustomCheatCtrl : public engine::Component {
 public:
  CustomCheatCtrl();
  engine::Ref<engine::TextMesh> nameText;
  engine::Ref<engine::GameObject> rowParent, rowTemplate;
  const std::vector<engine::Ref<engine::GameObject>>& Rows() const { return rows_; }
  void OnClickTheme(engine::GameObject* row);
  // [row name, row text] of every row.
  std::vector<std::pair<std::string, std::string>> Report() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void CreateRows();
  std::vector<engine::Ref<engine::GameObject>> rows_;
};

// Hides its object once the season's featured offer is missing or out of its period.
class IAPConditionObjectCtrl : public engine::Component {
 public:
  std::string key;

 protected:
  void Start() override;
  void Update() override;

 private:
  void TakeOffer();
  const SeasonEventData* season_ = nullptr;
  const StepIAPSetting* offer_ = nullptr;
};

// Authoring aid: named lists of scene objects and templates a season's entries are picked from.
class SEMSubData : public engine::Component {
 public:
  struct ResourceSet {
    engine::Ref<engine::GameObject> target;
    std::string name, description;
  };
  // None when the list is missing.
  std::optional<std::vector<ResourceSet>> ResourceList, TemplateList;
  // The `name` of every entry in order; empty when the list is missing.
  std::vector<std::string> GetResourcePopup() const { return Names(ResourceList); }
  std::vector<std::string> GetTemplatePopup() const { return Names(TemplateList); }

 private:
  static std::vector<std::string> Names(const std::optional<std::vector<ResourceSet>>& list);
};

// The module's settings asset, resource "Setting" (a new empty one when missing), read on the
// first use of Instance; nothing reads or writes it or CurrentData at run time.
class SeasonEventModule {
 public:
  static constexpr const char* kResource = "Setting";
  static SeasonEventModule& Instance();
  static SeasonEventData& CurrentData() { return S().currentData; }
  // Whether the resource was there when Instance first ran.
  bool found = false;

 private:
  struct Statics {
    std::unique_ptr<SeasonEventModule> instance;
    SeasonEventData currentData;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};
