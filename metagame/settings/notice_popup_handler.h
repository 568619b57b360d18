#pragma once
// "NoticePopup": a message box with one OK button or yes and no buttons; its texts come from the
// first registered notice definition whose key is the pop-up's parameter.
#include <any>
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"

namespace engine {
class TextMesh;
}

enum class NOTICE_POPUP_BUTTONCOUNT : int { ONE_BUTTON = 0, TWO_BOTTON = 1 };

// One notice definition placed in a scene; it registers itself when it starts.
class NoticePopupInfo : public engine::Component {
 public:
  std::string key;
  std::string titleLabel;
  std::string contentLabel;
  NOTICE_POPUP_BUTTONCOUNT buttonCount = NOTICE_POPUP_BUTTONCOUNT::ONE_BUTTON;
  std::string OkButtonLabel, YesButtonLabel, NoButtonLabel;

 protected:
  void Start() override;
};

class NoticePopupHandler : public engine::Component, public IPopupWnd {
 public:
  // A registered definition: its values, and the object it came from.
  struct Entry {
    int instanceId = 0;
    std::string key, titleLabel, contentLabel;
    NOTICE_POPUP_BUTTONCOUNT buttonCount = NOTICE_POPUP_BUTTONCOUNT::ONE_BUTTON;
    std::string OkButtonLabel, YesButtonLabel, NoButtonLabel;
  };
  // The registry, in registration order; it lasts for the world's run.
  static std::vector<Entry>& NoticePopupInfoList() { return engine::World::Current().Service<Registry>().list; }
  // Adds the definition unless that object is already registered.
  static void Register(const NoticePopupInfo& info);

  NoticePopupHandler();
  engine::TextMesh *title = nullptr, *shadow = nullptr, *contents = nullptr;
  engine::TextMesh *OKLabel = nullptr, *YesLabel = nullptr, *NoLabel = nullptr;
  engine::GameObject* OKBtn = nullptr;
  std::array<engine::GameObject*, 2> YesNoBtns{};  // [0] yes, [1] no

  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnEscape();
  void OnClick(engine::GameObject* item);

 protected:
  void Awake() override;

 private:
  struct Registry {
    std::vector<Entry> list;
  };
  void Close(const std::string& result);
};
