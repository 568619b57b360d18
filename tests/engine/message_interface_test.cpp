// Names declared by a message interface reach its implementation without a registration of their
// own; an optional name that a handler lacks is reported once.
#include "engine/core/message_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// Declares its message in the constructor, so an implementer only has to override Greet. The
// handler captures this and calls the virtual method when the message arrives, which by then
// reaches the override. A clone needs a handler of its own, since a copied one would still point
// at the original.
class IGreeter : public virtual engine::MessageInterface {
 public:
  IGreeter() {
    // any_cast needs the exact type, which is why the senders below wrap their text in
    // std::string; a bare literal would be held as const char* and the cast would throw.
    DeclareMessage("Greet", [this](const std::any& a) { Greet(std::any_cast<std::string>(a)); });
  }
  virtual void Greet(const std::string& who) = 0;
};

struct Greeter : engine::Cloneable<Greeter>, IGreeter {
  std::vector<std::string> heard;
  void Greet(const std::string& who) override { heard.push_back(who); }
};

// A component without a message interface, for the cases where no handler is present.
struct Plain : engine::Component {};

class MessageInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetSink([this](engine::LogType t, const std::string& s) {
      lines.push_back((t == engine::LogType::Error ? "E:" : t == engine::LogType::Warning ? "W:" : "I:") + s);
    });
  }
  // The sink captures the fixture, so it must be removed before the fixture is destroyed.
  void TearDown() override { engine::Log::SetSink(nullptr); }
  std::vector<std::string> lines;
};

TEST_F(MessageInterfaceTest, DeclaredNamesReachTheImplementationAndEachCloneItself) {
  engine::World world;
  auto* original = world.CreateGameObject("a")->AddComponent<Greeter>();
  original->gameObject()->SendMessage("Greet", std::string("one"), true);
  // Cloned after "one" was heard and before "two" is sent, so "two" may appear in the copy's list
  // only.
  auto* copy = engine::Instantiate(original);
  ASSERT_NE(copy, nullptr);
  copy->gameObject()->SendMessage("Greet", std::string("two"), true);
  EXPECT_EQ(original->heard, (std::vector<std::string>{"one"}));
  EXPECT_EQ(copy->heard, (std::vector<std::string>{"one", "two"}))
      << "the copy starts with the original's fields";
  EXPECT_TRUE(lines.empty());
}

TEST_F(MessageInterfaceTest, AMissingReceiverIsReportedAsTheMessageAsks) {
  const std::string nobody = "SendMessage Nobody has no receiver!",
                    other = "SendMessage Other has no receiver!";
  struct Case {
    const char* what;
    bool handler;  // the object carries a message interface
    bool required;
    bool broadcast;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"optional to a handler: dropped", true, false, false, {}},
      {"required: an error every time", true, true, false, {"E:" + nobody, "E:" + nobody, "E:" + other}},
      {"optional to a plain object: dropped", false, false, false, {}},
      {"optional broadcast: dropped", true, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("target");
    if (c.handler)
      go->AddComponent<Greeter>();
    else
      go->AddComponent<Plain>();
    // The repeated name shows that required messages are reported per send, not per name: three
    // sends give three errors, two of them for Nobody.
    for (const char* name : {"Nobody", "Nobody", "Other"}) {
      if (c.broadcast)
        go->BroadcastMessage(name, {}, c.required);
      else
        go->SendMessage(name, {}, c.required);
    }
    // Compares the whole log, so an unexpected extra line fails the case just as a missing one
    // does.
    EXPECT_EQ(lines, c.expected);
  }
}

}  // namespace
