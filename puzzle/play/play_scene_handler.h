#pragma once
// Which pack and level are played, and in which mode. Kept across scene changes; read by the
// board, the line rules and the screens around the play.
#include <string>

enum class PLAYSCENE_STATUS : int { DEFAULT = 0, TUTORIAL = 1, DAILY = 2, EDITOR = 3, TRIAL = 4 };

class PlaySceneHandler {
 public:
  static inline PLAYSCENE_STATUS status = PLAYSCENE_STATUS::DEFAULT;
  static inline std::string lastSceneName;
  static inline int packIdx = -1;
  static inline int levelIdx = -1;

  static void ResetForTest() {
    status = PLAYSCENE_STATUS::DEFAULT;
    lastSceneName.clear();
    packIdx = -1;
    levelIdx = -1;
  }
};
