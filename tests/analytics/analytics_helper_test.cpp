/*
 * Checks that an event reaches exactly the registered senders whose type bit is in its mask, in
 * registration order. Each Recorder writes the events it receives into one shared list as text,
 * which the test compares with the expected lines.
 */
#include "analytics/analytics_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"

namespace {

// Prefixes every line with its own type number, so the shared list shows who received what. The
// list belongs to the test and must outlive the recorder.
struct Recorder : IAnalyticsSender {
  ANALYTICS_TYPE type;
  std::vector<std::string>* sent;
  Recorder(ANALYTICS_TYPE t, std::vector<std::string>* s) : type(t), sent(s) {}
  ANALYTICS_TYPE AnalyticsType() const override { return type; }
  std::string GetUserProperty(const std::string&) override { return {}; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& p) override {
    std::string line = std::to_string(static_cast<int>(type)) + ":" + name;
    // Parameters follow as key=value, giving lines such as "4:BootTime v1=1.5 v2=3".
    for (auto& [k, v] : p.data->dict)
      line += " " + k + "=" +
              (std::holds_alternative<std::string>(v) ? std::get<std::string>(v)
                                                      : foundation::Format("{0}", std::get<double>(v)));
    sent->push_back(line);
  }
};

TEST(AnalyticsHelperTest, EventsReachTheSendersOfTheirMask) {
  engine::World world;
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();  // sends run at once on the main thread
  std::vector<std::string> sent;
  AnalyticsHelper::AddSender(std::make_shared<Recorder>(ANALYTICS_TYPE::FIREBASE, &sent));
  AnalyticsHelper::AddSender(std::make_shared<Recorder>(ANALYTICS_TYPE::APPSFLYER, &sent));
  AnalyticsHelper::AddSender(std::make_shared<Recorder>(ANALYTICS_TYPE::QUASK, &sent));

  EXPECT_TRUE(AnalyticsHelper::LogEvent("BootTime", {std::string("1.5"), int64_t{3}}));
  EXPECT_EQ(sent, (std::vector<std::string>{"4:BootTime v1=1.5 v2=3"}))
      << "default mask 6: cloud analytics only";

  struct Case {
    int mask;
    std::vector<std::string> reached;
  };
  // Masks are sums of type bits: 5 is 4 + 1 and 15 covers all three senders. Mask 2 matches no
  // sender, yet LogEvent still returns true.
  for (const Case& c :
       {Case{5, {"4:e", "1:e"}}, Case{8, {"8:e"}}, Case{15, {"4:e", "8:e", "1:e"}}, Case{2, {}}}) {
    SCOPED_TRACE(c.mask);
    sent.clear();
    EXPECT_TRUE(AnalyticsHelper::LogEvent("e", static_cast<ANALYTICS_TYPE>(c.mask), {}));
    EXPECT_EQ(sent, c.reached);
  }
}

}  // namespace
