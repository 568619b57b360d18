#pragma once
// The date of the daily puzzle being played. The board's daily transform reads it; the daily
// puzzle screens set it when the player picks a day.
class DailyPuzzle {
 public:
  static inline int year = 0;
  static inline int month = 0;  // 1..12
  static inline int day = 0;    // 1..31

  static void ResetForTest() { year = month = day = 0; }
};
