/*
 * Runs events and user properties through AnalyticsHelper and AnalyticsManager into three
 * recording senders, and checks what arrives. An event passes the consent gate, has its name and
 * keys cleaned, and goes to the senders in its mask, each failing on its own. All senders append
 * to one list, so tests can check the order of delivery as well as the content. The last two tests
 * cover the text and URI helpers without a world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/analytics_manager.h"
#include "analytics/analytics_utils.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/profile.h"
#include "recording_sender.h"
#include "tests/foundation/log_capture.h"

namespace {

using testutil::RecordingSender;
using testutil::SentEvent;

// Reports a chosen country as the device's locale, which lets a test move the device into or out
// of the consent region.
class CountryImpl : public NativeInterfaceBase {
 public:
  explicit CountryImpl(std::string country) : country_(std::move(country)) {}
  std::string GetCurrentLocaleID() override { return country_; }

 private:
  std::string country_;
};

// Gives each test a new world with three senders registered. Receivers tells who got a named
// event, and From gives one sender's events in order of arrival.
class AnalyticsPipelineTest : public ::testing::Test {
 protected:
  AnalyticsPipelineTest() {
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();  // this thread is the main thread
    RegisterSenders();
  }
  // Takes out any country a test has set while the world still exists, as the members are
  // destroyed only after this body.
  ~AnalyticsPipelineTest() override { NativeInterface::SetImpl(nullptr); }

  // The start-up order of the game: cloud analytics, attribution, in-house log.
  void RegisterSenders() {
    // The senders write through a pointer to sent, and the registration order here is the order
    // the tests expect in it.
    firebase = std::make_shared<RecordingSender>(ANALYTICS_TYPE::FIREBASE, &sent);
    appsflyer = std::make_shared<RecordingSender>(ANALYTICS_TYPE::APPSFLYER, &sent);
    quask = std::make_shared<RecordingSender>(ANALYTICS_TYPE::QUASK, &sent);
    AnalyticsHelper::AddSender(firebase);
    AnalyticsHelper::AddSender(appsflyer);
    AnalyticsHelper::AddSender(quask);
  }
  std::vector<std::string> Receivers(const std::string& name) const {
    std::vector<std::string> out;
    for (auto& e : sent)
      if (e.name == name) out.push_back(e.sender);
    return out;
  }
  std::vector<SentEvent> From(const std::string& sender) const {
    std::vector<SentEvent> out;
    for (auto& e : sent)
      if (e.sender == sender) out.push_back(e);
    return out;
  }

  // Declared before the world, so it is capturing when the world is built and is destroyed after
  // it.
  testutil::LogCapture log;
  engine::World world;
  std::vector<SentEvent> sent;
  std::shared_ptr<RecordingSender> firebase, appsflyer, quask;
};

// A sender is reached when its bit is in the mask: 4 for FIREBASE, 8 for APPSFLYER and 1 for
// QUASK, so 13 reaches all three. Bit 2 adds no receiver, which is why 7 acts like 5 and 2 alone
// reaches nobody.
TEST_F(AnalyticsPipelineTest, MaskSelectsTheSenders) {
  struct Case {
    std::optional<int> mask;
    std::vector<std::string> receivers;
  };
  const std::vector<Case> cases = {
      {std::nullopt, {"FIREBASE"}},
      {4, {"FIREBASE"}},
      {5, {"FIREBASE", "QUASK"}},
      {7, {"FIREBASE", "QUASK"}},
      {8, {"APPSFLYER"}},
      {12, {"FIREBASE", "APPSFLYER"}},
      {13, {"FIREBASE", "APPSFLYER", "QUASK"}},
      {15, {"FIREBASE", "APPSFLYER", "QUASK"}},
      {2, {}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Every case has its own event name because the list of sent events is not cleared in between.
    const std::string name = "event" + std::to_string(i);
    // A case without a mask takes the overload that applies the default one.
    const bool ok = cases[i].mask ? AnalyticsHelper::LogEvent(name, static_cast<ANALYTICS_TYPE>(*cases[i].mask), {1})
                                  : AnalyticsHelper::LogEvent(name, {1});
    EXPECT_TRUE(ok) << name;
    EXPECT_EQ(Receivers(name), cases[i].receivers) << "mask " << cases[i].mask.value_or(-1);
  }
}

TEST_F(AnalyticsPipelineTest, SecondSenderOfOneTypeIsRefused) {
  // The duplicate writes to its own list, so an event delivered to it could not be mistaken for
  // one of the first sender's.
  std::vector<SentEvent> other;
  auto duplicate = std::make_shared<RecordingSender>(ANALYTICS_TYPE::FIREBASE, &other);
  EXPECT_FALSE(AnalyticsHelper::AddSender(duplicate));
  ASSERT_EQ(AnalyticsHelper::Senders().size(), 3u);
  EXPECT_EQ(AnalyticsHelper::Senders()[0], firebase);
  AnalyticsHelper::LogEvent("x", ANALYTICS_TYPE::FIREBASE, {1});
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(Receivers("x"), std::vector<std::string>{"FIREBASE"});
}

// Values are numbered from v1 in the order given. An absent value keeps its place as an empty
// text, so later numbers do not shift, and true becomes "True".
TEST_F(AnalyticsPipelineTest, PositionalValuesBecomeInvariantTexts) {
  engine::Application::Settings().cultureName = "de-DE";  // decimal comma locally; never in events
  // Without this the consent gate would stop the event, since the culture set above puts the
  // device in the consent region.
  engine::PlayerPrefs::SetString("TOS_Agreed", "yes");     // a German device asks for consent first
  ASSERT_TRUE(AnalyticsHelper::LogEvent("values", ANALYTICS_TYPE::FIREBASE,
                                        {int64_t{1}, 2.5, std::string("text"), std::monostate{}, 0.5f, true}));
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"v1", "1"}, {"v2", "2.5"}, {"v3", "text"}, {"v4", ""}, {"v5", "0.5"}, {"v6", "True"}};
  EXPECT_EQ(sent[0].params, expected);
}

// Characters not allowed in names become underscores, so "stage-end now" arrives as
// "stage_end_now". The event is still sent, and the assertion only reports the bad name.
TEST_F(AnalyticsPipelineTest, NamesAndKeysAreCleanedAfterAnAssertion) {
  EventParameters p;
  // Written straight into the dictionary to set up a key with a dot and an absent value.
  p.data->dict.emplace("level.name", std::monostate{});
  p.data->dict.emplace("ok_key", std::string("kept"));
  ASSERT_TRUE(AnalyticsHelper::LogEvent("stage-end now", ANALYTICS_TYPE::FIREBASE, p));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "stage_end_now");
  const std::vector<std::pair<std::string, std::string>> expected = {{"level_name", ""}, {"ok_key", "kept"}};
  EXPECT_EQ(sent[0].params, expected);
  EXPECT_EQ(log.From("[ASSERT]_eventName").size(), 1u);
  // The caller's record is left as it was.
  EXPECT_TRUE(p.data->dict.contains("level.name"));
}

// Keys can clash at three points, with three outcomes. A clash with a positional key fails inside
// each sender and LogEvent returns true; a clash caused by cleaning stops the event earlier and
// returns false; adding the same key twice throws at once.
TEST_F(AnalyticsPipelineTest, KeyCollisionsFailTheEventForEverySender) {
  EventParameters named;
  // The positional value takes the key v1, which is already in use as a name.
  named.Add("v1", "named").SetValues({1});
  EXPECT_TRUE(AnalyticsHelper::LogEvent("collide", ANALYTICS_TYPE::ALL, named));
  EXPECT_TRUE(sent.empty());
  // One assertion for each of the three senders shows that the clash was met separately for each.
  EXPECT_EQ(log.From("[ASSERT]_LogEvent::_sender.AnalyticsType_failed.").size(), 3u);

  EventParameters cleaned;
  // Distinct as given, but a.b is cleaned to a_b and then meets the second key.
  cleaned.Add("a.b", "1").Add("a_b", "2");
  EXPECT_FALSE(AnalyticsHelper::LogEvent("cleaned", ANALYTICS_TYPE::ALL, cleaned));
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(log.From("LogEvent::An item with the same key").empty());

  EXPECT_THROW(EventParameters().Add("k", "1").Add("k", 2.0), DuplicateParameterKey);
}

// An exception from one sender is caught and logged under that sender's name. The next ones still
// receive the event in order, and the result stays true.
TEST_F(AnalyticsPipelineTest, FailingSenderDoesNotStopTheOthers) {
  firebase->throwOnSend = true;
  EXPECT_TRUE(AnalyticsHelper::LogEvent("e", ANALYTICS_TYPE::ALL, {1}));
  EXPECT_EQ(Receivers("e"), (std::vector<std::string>{"APPSFLYER", "QUASK"}));
  EXPECT_EQ(log.From("[ASSERT]_LogEvent::_sender.AnalyticsType_failed._FIREBASE").size(), 1u);
}

// An absent value is sent as an empty text, so its key still arrives.
TEST_F(AnalyticsPipelineTest, NamedTextsWithAbsentValues) {
  ASSERT_TRUE(AnalyticsHelper::LogEvent("named", ANALYTICS_TYPE::FIREBASE,
                                        StringParams{{"method", "google"}, {"none", std::nullopt}}));
  const std::vector<std::pair<std::string, std::string>> expected = {{"method", "google"}, {"none", ""}};
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, expected);
}

// In the consent region, events and properties are refused until the terms are agreed; elsewhere
// they pass without agreement. LogEvent reports the refusal by returning false.
TEST_F(AnalyticsPipelineTest, ConsentGateHoldsEventsAndPropertiesUntilTermsAreAgreed) {
  NativeInterface::SetImpl(std::make_shared<CountryImpl>("DE"));
  EXPECT_FALSE(AnalyticsHelper::LogEvent("blocked", ANALYTICS_TYPE::ALL, {1}));
  AnalyticsHelper::SetUserProperty("vid", std::string("123"));
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(firebase->properties.empty());

  engine::PlayerPrefs::SetString("TOS_Agreed", "yes");
  EXPECT_TRUE(AnalyticsHelper::LogEvent("allowed", ANALYTICS_TYPE::FIREBASE, {1}));
  // Sent again after the agreement; a property takes no mask here and reaches FIREBASE and QUASK
  // alike.
  AnalyticsHelper::SetUserProperty("vid", std::string("123"));
  EXPECT_EQ(Receivers("allowed"), std::vector<std::string>{"FIREBASE"});
  EXPECT_EQ(firebase->properties["vid"], "123");
  EXPECT_EQ(quask->properties["vid"], "123");

  // Outside the consent region nothing waits for the terms.
  NativeInterface::SetImpl(std::make_shared<CountryImpl>("US"));
  // With the agreement gone, only the country can explain why the next event passes.
  engine::PlayerPrefs::DeleteKey("TOS_Agreed");
  EXPECT_TRUE(AnalyticsHelper::LogEvent("open", ANALYTICS_TYPE::FIREBASE, {1}));
}

// A property key is cleaned like an event key, and an absent value is passed on as empty. Each of
// the two problems logs its own assertion, but neither stops the property.
TEST_F(AnalyticsPipelineTest, UserPropertyKeyIsCleanedAndAbsentValuePassedOn) {
  AnalyticsHelper::SetUserProperty("user.level", std::nullopt);
  // Counted before operator[] is used, because that operator would insert a missing key and hide
  // its absence.
  EXPECT_EQ(firebase->properties.count("user_level"), 1u);
  EXPECT_EQ(firebase->properties["user_level"], "");
  EXPECT_EQ(log.From("[ASSERT]_UserPropertyKey").size(), 1u);
  EXPECT_EQ(log.From("[ASSERT]_UserProperty_value_should_not_be_null").size(), 1u);
  EXPECT_EQ(AnalyticsManager::Instance().GetUserProperty("user_level", ANALYTICS_TYPE::QUASK), "");
}

// The first argument picks the consent: 1 sets the ad-targeting property and event, 0 those of the
// terms. The answer appears as "True" or "False" in the property but as "1" or "0" in the event.
TEST_F(AnalyticsPipelineTest, ConsentAnswerSetsPropertyAndEvent) {
  AnalyticsManager::Instance().OnChangeConsentAgreeEvent(1, true);
  EXPECT_EQ(firebase->properties["agreed_ad_targeting"], "True");
  ASSERT_EQ(Receivers("Targeting_Ads_Agreed"), std::vector<std::string>{"FIREBASE"});
  EXPECT_EQ(From("FIREBASE").back().Get("v1"), "1");
  AnalyticsManager::Instance().OnChangeConsentAgreeEvent(0, false);
  EXPECT_EQ(quask->properties["agreed_tos"], "False");
  EXPECT_EQ(From("FIREBASE").back().name, "TOS_Agreed");
  EXPECT_EQ(From("FIREBASE").back().Get("v1"), "0");
}

// Using coins and earning hints each send FIREBASE a currency event before the item record, while
// the purchase sends only the record. QUASK receives just the three records, one per report.
TEST_F(AnalyticsPipelineTest, ItemReportsSendCurrencyAndRecordEvents) {
  // Set first because the item records carry the last stage name as v4.
  Ombrix::Profile::SetLastStageName("000_NORMAL/5/3@4");
  EXPECT_TRUE(AnalyticsHelper::LogItemUse("coin", 20, 0, std::nullopt, 0.1235f));
  EXPECT_TRUE(AnalyticsHelper::LogItemEarn("hint", 1, 4, std::string("ads"), 0.0f));
  EXPECT_TRUE(AnalyticsHelper::LogItemBuy("adfree", 1, 1, std::string("store"), 2.5f));

  std::vector<std::string> firebaseNames;
  for (auto& e : From("FIREBASE")) firebaseNames.push_back(e.name);
  EXPECT_EQ(firebaseNames, (std::vector<std::string>{"spend_virtual_currency", "Tollivan_Use", "earn_virtual_currency",
                                                     "Tollivan_Earn", "Tollivan_Buy"}));
  const auto quaskEvents = From("QUASK");
  ASSERT_EQ(quaskEvents.size(), 3u);
  // The missing fourth argument leaves v5 empty. The float is written as 0.1235, without the extra
  // digits it would show when widened to double.
  const std::vector<std::pair<std::string, std::string>> use = {
      {"v1", "coin"}, {"v2", "20"}, {"v3", "0"}, {"v4", "000_NORMAL/5/3@4"}, {"v5", ""}, {"v6", "0.1235"}};
  EXPECT_EQ(quaskEvents[0].params, use);
  EXPECT_EQ(quaskEvents[1].Get("v5"), "ads");
  // Copied out, since the vector returned by From ends with this statement.
  const auto spend = From("FIREBASE")[0];
  EXPECT_EQ(spend.Get("virtual_currency_name"), "coin");
  EXPECT_EQ(spend.Get("value"), "20");
}

// A deletion record has a status and three text fields. A failure reason is spread over them in
// parts of 64 characters, an absent one leaves them empty, and the token given on success goes
// into none of them.
TEST_F(AnalyticsPipelineTest, AccountDeletionRecords) {
  EXPECT_TRUE(AnalyticsHelper::LogAccountDeleteSucceed("secret-token"));
  // Seventy characters: 64 fill v2, the remaining six go to v3, and v4 stays empty.
  const std::string reason = std::string(64, 'a') + "bbbbbb";
  EXPECT_TRUE(AnalyticsHelper::LogAccountDeleteFailed(reason));
  EXPECT_TRUE(AnalyticsHelper::LogAccountDeleteFailed(std::nullopt));
  const auto events = From("FIREBASE");
  ASSERT_EQ(events.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> success = {{"v1", "success"}, {"v2", ""}, {"v3", ""}, {"v4", ""}};
  EXPECT_EQ(events[0].params, success);
  const std::vector<std::pair<std::string, std::string>> fail = {
      {"v1", "fail"}, {"v2", std::string(64, 'a')}, {"v3", "bbbbbb"}, {"v4", ""}};
  EXPECT_EQ(events[1].params, fail);
  EXPECT_EQ(events[2].Get("v2"), "");
  // Looks through the events of every sender, not only the FIREBASE ones checked above.
  for (auto& e : sent)
    for (auto& [k, v] : e.params) EXPECT_EQ(v.find("secret"), std::string::npos);
}

// The last part is whatever remains, even when that is nothing: six characters in parts of three
// give "abc", "def" and an empty text. An empty input likewise gives one empty part. Length is not
// counted in bytes, so the first Hangul part holds six bytes at a part length of 2.
TEST(AnalyticsTextTest, SplitByPartLength) {
  struct Case {
    std::string text;
    int partLen;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {"", 64, {""}},
      {"abc", 64, {"abc"}},
      {"abcdef", 3, {"abc", "def", ""}},
      {"abcdefg", 3, {"abc", "def", "g"}},
      {"\xED\x95\x9C\xEA\xB8\x80x", 2, {"\xED\x95\x9C\xEA\xB8\x80", "x"}},  // two Hangul syllables, one unit each
  };
  for (auto& c : cases) EXPECT_EQ(AnalyticsHelper::SplitStrByPartLen(c.text, c.partLen), c.parts) << c.text;
}

// Parsing is all or nothing: one item without an equals sign, or one repeated key, empties the
// whole result.
TEST(AnalyticsTextTest, UriAndTruncateHelpers) {
  using Q = AnalyticsUtils::QueryMap;
  EXPECT_EQ(AnalyticsUtils::ConvertUriQuery2Dict("?a=1&b=2"), (Q{{"a", "1"}, {"b", "2"}}));
  EXPECT_TRUE(AnalyticsUtils::ConvertUriQuery2Dict("?a=1&b").empty());
  EXPECT_TRUE(AnalyticsUtils::ConvertUriQuery2Dict("?a=1&a=2").empty());
  EXPECT_EQ(AnalyticsUtils::ConvertDict2UriQuery({}), "");
  // Values are joined as they are, without escaping; the space stays a space.
  EXPECT_EQ(AnalyticsUtils::ConvertDict2UriQuery({{"k", "v w"}, {"x", "1"}}), "?k=v w&x=1");
  // A key already in the address gets its new value in place, and a new key goes to the end.
  EXPECT_EQ(AnalyticsUtils::AddDict2Uri("https://h/p?a=1&b=2", {{"b", "3"}, {"c", "4"}}), "https://h/p?a=1&b=3&c=4");
  EXPECT_EQ(AnalyticsUtils::TruncateText(std::nullopt, 5, "..."), "");
  // The limit includes the ending: six minus three dots leaves room for "abc". A text that fits is
  // returned without dots.
  EXPECT_EQ(AnalyticsUtils::TruncateText(std::string("abcdefgh"), 6, "..."), "abc...");
  EXPECT_EQ(AnalyticsUtils::TruncateText(std::string("abc"), 6, "..."), "abc");
  // One underscore per character, not per byte: the two-byte é yields a single one after the one
  // for the space.
  EXPECT_EQ(AnalyticsUtils::Convert2AlphanumericOrUnderscore("a-b \xC3\xA9"), "a_b__");
}

}  // namespace
