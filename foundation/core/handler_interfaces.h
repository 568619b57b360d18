#pragma once
// What scene, pop-up and overlay handlers implement. The interfaces mark a handler so that the
// scene director finds it by type; the director reaches handlers by named messages
// ("DoDataExchange", "OnEnterScene", ...), which each interface registers for its own methods.
#include <any>

#include "engine/core/message_interface.h"
#include "engine/task/routine.h"

class IHandlerBase : public virtual engine::MessageInterface {
 public:
  IHandlerBase() {
    DeclareMessage("DoDataExchange", [this](const std::any&) { DoDataExchange(); });
  }
  virtual void DoDataExchange() = 0;
};

class IGameScene : public virtual IHandlerBase {
 public:
  IGameScene() {
    DeclareMessage("OnEnterScene", [this](const std::any& param) { OnEnterScene(param); });
    DeclareMessage("OnLeaveScene", [this](const std::any&) { OnLeaveScene(); });
  }
  virtual void OnEnterScene(std::any param) = 0;
  virtual void OnLeaveScene() = 0;
};

class IUIOverlay : public virtual IHandlerBase {
 public:
  IUIOverlay() {
    DeclareMessage("OnEnterUIOveray", [this](const std::any& param) { OnEnterUIOveray(param); });
    DeclareMessage("OnLeaveUIOveray", [this](const std::any&) { OnLeaveUIOveray(); });
  }
  virtual void OnEnterUIOveray(std::any param) = 0;
  virtual void OnLeaveUIOveray() = 0;
};

class IPopupWnd : public virtual IHandlerBase {
 public:
  IPopupWnd() {
    DeclareMessage("OnEnterPopup", [this](const std::any& param) { OnEnterPopup(param); });
    DeclareMessage("OnLeavePopup", [this](const std::any&) { OnLeavePopup(); });
  }
  virtual void OnEnterPopup(std::any param) = 0;
  virtual void OnLeavePopup() = 0;
};

// Show and hide animations of a pop-up, each a frame routine the director waits for; the director
// calls them directly, not by message.
class IAnimationHandler {
 public:
  virtual ~IAnimationHandler() = default;
  virtual engine::Routine CoShowAnimation() = 0;
  virtual engine::Routine CoHideAnimation() = 0;
};

class IDirector : public virtual IHandlerBase {};
class IWidget : public virtual IHandlerBase {};
