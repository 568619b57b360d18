#pragma once
// What scene, pop-up and overlay handlers implement. The interfaces mark a handler so that the
// scene director finds it by type; the director reaches handlers by named messages
// ("DoDataExchange", "OnEnterScene", ...), not through these calls.
#include <any>

#include "engine/task/routine.h"

class IHandlerBase {
 public:
  virtual ~IHandlerBase() = default;
  virtual void DoDataExchange() = 0;
};

class IGameScene : public virtual IHandlerBase {
 public:
  virtual void OnEnterScene(std::any param) = 0;
  virtual void OnLeaveScene() = 0;
};

class IUIOverlay : public virtual IHandlerBase {
 public:
  virtual void OnEnterUIOveray(std::any param) = 0;
  virtual void OnLeaveUIOveray() = 0;
};

class IPopupWnd : public virtual IHandlerBase {
 public:
  virtual void OnEnterPopup(std::any param) = 0;
  virtual void OnLeavePopup() = 0;
};

// Show and hide animations of a pop-up, each a frame routine the director waits for.
class IAnimationHandler {
 public:
  virtual ~IAnimationHandler() = default;
  virtual engine::Routine CoShowAnimation() = 0;
  virtual engine::Routine CoHideAnimation() = 0;
};

class IDirector : public virtual IHandlerBase {};
class IWidget : public virtual IHandlerBase {};
