// The touch-script grammar, its refusals, and the player: touches reach the hub as engine input,
// and the hub then raises exactly what the grammar says.
#include <gmock/gmock.h>

#include "tests/puzzle/logic_fixture.h"

namespace {

using K = TouchToken::Kind;
using Hub = InputManagerWithStylusPen;

TEST(TouchScriptGrammar, ParsesEveryForm) {
  struct Case {
    std::string text;
    K kind;
    int value;
    double seconds;
  };
  // Fields a kind does not use stay 0. Some forms share a beginning, so "undo" must not be taken
  // for "u", nor "hint3" for "hint". The longest cell index here has six digits and the longest
  // wait is 3600; the refusal test below has seven digits and 3601.
  for (const Case& c : std::vector<Case>{{"d0", K::Down, 0, 0},
                                         {"d123456", K::Down, 123456, 0},
                                         {"m17", K::Drag, 17, 0},
                                         {"u", K::Up, 0, 0},
                                         {"w0.25", K::Wait, 0, 0.25},
                                         {"w3600", K::Wait, 0, 3600},
                                         {"undo", K::Undo, 0, 0},
                                         {"reset", K::Reset, 0, 0},
                                         {"hint", K::Hint, 0, 0},
                                         {"hint3", K::HintColour, 3, 0}}) {
    std::string why;
    const auto t = TouchScript::Parse(c.text, why);
    // Stops the test on a refusal, since the checks below dereference the result.
    ASSERT_TRUE(t) << c.text << ": " << why;
    EXPECT_EQ(t->kind, c.kind) << c.text;
    EXPECT_EQ(t->value, c.value) << c.text;
    EXPECT_DOUBLE_EQ(t->seconds, c.seconds) << c.text;
  }
  EXPECT_EQ(TouchScript::Tokenize("  d0\tm1\n u  "), (std::vector<std::string>{"d0", "m1", "u"}));
}

TEST(TouchScriptGrammar, RefusesMalformedTokensWithTheirReason) {
  struct Case {
    std::string text, why;
  };
  // A bare "d" or "w" counts as unknown rather than as a missing number, and the letters are case
  // sensitive. Numbers are plain digits: no sign, no exponent, and a decimal point only for waits.
  for (const Case& c : std::vector<Case>{{"q7", "unknown token"},
                                         {"d", "unknown token"},
                                         {"w", "unknown token"},
                                         {"U", "unknown token"},
                                         {"dx", "expected a cell index"},
                                         {"d-1", "expected a cell index"},
                                         {"m2.0", "expected a cell index"},
                                         {"d1234567", "expected a cell index"},
                                         {"w-1", "expected seconds"},
                                         {"w1e2", "expected seconds"},
                                         {"w3601", "expected seconds"},
                                         {"hintx", "expected hint<colour>"},
                                         {"hint-1", "expected hint<colour>"}}) {
    // Fresh for each case, so a reason left by the previous token cannot satisfy the check.
    std::string why;
    EXPECT_FALSE(TouchScript::Parse(c.text, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

class TouchPlay : public testutil::LogicTest {
 protected:
  // The hub's events raised by each token, as text.
  std::vector<std::string> HubEvents(const std::string& script) {
    std::vector<std::string> out;
    // Shared by the three handlers and pointed at the newest entry before each token runs, so an
    // event is filed under the token that raised it.
    std::string* now = nullptr;
    Hub::onMouseDown().Add({this, "down"}, [&] { *now += "down "; });
    Hub::onMouseDrag().Add({this, "drag"}, [&] { *now += "drag "; });
    Hub::onMouseUp().Add({this, "up"}, [&] { *now += "up "; });
    for (const auto& t : TouchScript::Tokenize(script)) {
      out.emplace_back();
      // Taken again after every emplace_back, because growing the vector can move its strings and
      // leave the old pointer dangling.
      now = &out.back();
      std::string error;
      EXPECT_TRUE(play_->Run(t, error)) << error;
    }
    // The handlers capture locals of this call by reference, so they must be gone before it
    // returns. Each Remove needs the same owner and name as its Add.
    Hub::onMouseDown().Remove({this, "down"});
    Hub::onMouseDrag().Remove({this, "drag"});
    Hub::onMouseUp().Remove({this, "up"});
    return out;
  }
};

TEST_F(TouchPlay, TheHubRaisesWhatEachTokenSays) {
  Open(testutil::kBars);
  // Dragging on the same cell still raises a drag for each token. With the finger already down, d3
  // raises nothing; once it is up, a second u and the stray m2 raise nothing either.
  EXPECT_EQ(HubEvents("d0 m0 m0 m1 d3 u u m2 w0.1 d2 m3 u"),
            (std::vector<std::string>{"down ", "drag ", "drag ", "drag ", "", "up ", "", "", "", "down ",
                                      "drag ", "up "}));
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1}));
}

TEST_F(TouchPlay, TheFingerIsOverTheTouchedCellOrOverNothing) {
  Open(testutil::kHook);
  struct Case {
    std::string token;
    int underFinger;
  };
  // The tokens run in order on one play, so the finger's state carries over. Cell 4 gives -1 for a
  // drag and for a press alike, while m3 reports cell 3 although the finger was lifted just
  // before.
  for (const Case& c :
       std::vector<Case>{{"d0", 0}, {"m4", -1}, {"m8", 8}, {"u", -1}, {"m3", 3}, {"d4", -1}}) {
    std::string error;
    ASSERT_TRUE(play_->Run(c.token, error)) << error;
    EXPECT_EQ(Logic::tileIndexOnMouse(), c.underFinger) << c.token;
  }
}

TEST_F(TouchPlay, LevelChecksNameTheToken) {
  Open(testutil::kBars);
  struct Case {
    std::string token, error;
  };
  // The first two tokens are well formed and fail only against this level; the last two fail in
  // the grammar, and their reason gets the same "bad token" prefix.
  for (const Case& c : std::vector<Case>{{"m25", "bad token 'm25': cell 25 is off the board"},
                                         {"hint5", "bad token 'hint5': no colour 5 on this level"},
                                         {"q7", "bad token 'q7': unknown token"},
                                         {"w-1", "bad token 'w-1': expected seconds"}}) {
    std::string error;
    EXPECT_FALSE(play_->Check(c.token, error)) << c.token;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // The highest values that pass, one below the refused ones: cell 24 against 25, colour 4 against
  // 5.
  EXPECT_TRUE(play_->Check("d24", error)) << error;
  EXPECT_TRUE(play_->Check("hint4", error)) << error;
}

}  // namespace
