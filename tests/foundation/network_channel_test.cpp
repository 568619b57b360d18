// The enciphered query channel, the plain GET, the watched POST and the gateway cipher, against
// loopback servers.
#include <gtest/gtest.h>

#include <fstream>

#include "device_fixture.h"
#include "engine/core/url.h"
#include "foundation/network/cipher.h"
#include "foundation/network/crypto.h"
#include "foundation/network/encryptor.h"
#include "foundation/network/ombrix_request.h"
#include "foundation/network/web_request_helper.h"
#include "tests/fixtures/loopback_server.h"

namespace {

using Ombrix::Encryptor;
using ZarnModule::Network::WebRequestError;
using ZarnModule::Network::WebRequestHelper;
using ZarnModule::Security::Crypto;

const std::string kKeyText = "0123456789abcdef";
// The same 16 bytes as the "ombrix_request_key" setting, so server handlers can cipher with an
// explicit key and still match the client. The tests pass them both as key and as IV.
const std::vector<uint8_t> kKey(kKeyText.begin(), kKeyText.end());

// Member order matters here. The world is built from root, so root comes first, and the world is
// destroyed before log, so lines written during its shutdown still reach a live sink.
class ChannelTest : public ::testing::Test {
 protected:
  testutil::LoopbackServer loopback;
  std::filesystem::path root = testutil::TempFolder("channel");
  testutil::LogCapture log;
  engine::World world{testutil::ResourcesAt(root)};

  // Runs after the world member is built, which works because the settings file is read later, on
  // use.
  ChannelTest() {
    Settings(R"({"ombrix_request_key": "0123456789abcdef", "datasync_gateway_key": "fedcba9876543210"})");
  }
  ~ChannelTest() override { std::filesystem::remove_all(root); }
  // Replaces the whole file. The temporary stream is closed on return, so a later read sees
  // complete JSON.
  void Settings(const std::string& json) { std::ofstream(root / "zarnmodule.configuration") << json; }
  bool Logged(const std::string& part) { return !log.From(part).empty(); }
  // Ticks the world until the condition holds; requests finish during these frames, so a test
  // can't simply block on a result.
  bool Run(const std::function<bool()>& pred) { return testutil::TickUntilReal(world, pred); }
};

TEST_F(ChannelTest, EncryptPadsByCharactersWithKeyAsIV) {
  // 16 characters plus 16 of padding make 32 bytes, which Base64 turns into 44 characters. Empty
  // text still gets one 16-byte block, hence 24.
  EXPECT_EQ(Encryptor::Encrypt("abcdefghijklmnop").size(), 44u) << "a whole block of padding";
  EXPECT_EQ(Encryptor::Encrypt("").size(), 24u);
  // Reference: openssl enc -aes-128-cbc -nopad, key = IV, 9 padding bytes of 9.
  EXPECT_EQ(Encryptor::Encrypt("protocolVer=2.1&vid=abc"), "Pnd0mfyUvGQJOg02XxPeRtgXiLyvXVAu4emC6b15hPQ=");
  // Texts with "=", "&" and "%2b" must come back unchanged, since this layer neither splits nor
  // escapes.
  for (const std::string text : {"", "a", "abcdefghijklmnop", "k=v&x=1=2", "no escaping: %2b + / ="})
    EXPECT_EQ(Encryptor::Decrypt(Encryptor::Encrypt(text)), text) << text;

  // Padding counts UTF-16 units, so multi-byte text needs zero bytes to fill the block, and
  // deciphering keeps that tail (its last character is U+0000, which removes nothing).
  EXPECT_EQ(Encryptor::PKCS7_Pad(u"\u00e9").size(), 16u);
  // Two units plus 14 of padding fill 16. The single unit above takes 15.
  EXPECT_EQ(Encryptor::PKCS7_Pad(u"\U0001F600").size(), 16u) << "a surrogate pair counts twice";
  const std::string e = "\xC3\xA9";
  // The text is 2 bytes in UTF-8 and its 15 padding characters bring it to 17, so 15 zero bytes
  // are added to reach 32. The last character read back is then zero, and the padding stays in the
  // result.
  EXPECT_EQ(Encryptor::Decrypt(Encryptor::Encrypt(e)), e + std::string(15, '\x0f') + std::string(15, '\0'));
}

TEST_F(ChannelTest, UnpadAndDecryptFailuresRaise) {
  EXPECT_THROW(Encryptor::PKCS7_UnPad(u""), std::exception);
  // The last unit is taken as the number of units to remove. 0x11 asks for 17 of 16 and raises,
  // while 0x10 below removes exactly all 16.
  EXPECT_THROW(Encryptor::PKCS7_UnPad(std::u16string(16, u'\x11')), std::exception);
  EXPECT_EQ(Encryptor::PKCS7_UnPad(std::u16string(16, u'\x10')), u"");
  // The inputs fail at different stages: no data, not Base64, 3 bytes that are no whole block, and
  // a full 16-byte block that still has to raise.
  for (const char* bad : {"", "%%%", "abcd", "AAAAAAAAAAAAAAAAAAAAAA=="}) EXPECT_THROW(Encryptor::Decrypt(bad), std::exception) << bad;
}

TEST_F(ChannelTest, QueryValueIsEscapedCipherText) {
  // No parameters give an empty value, not the 24-character cipher text of an empty string.
  EXPECT_EQ(Ombrix::OmbrixRequest::GetParameter({}), "");
  const auto value = Ombrix::OmbrixRequest::GetParameter({{"protocolVer", "2.1"}, {"vid", "abc"}});
  // The pairs are joined as "protocolVer=2.1&vid=abc", so this is the reference text of the first
  // test with its final "=" escaped.
  EXPECT_EQ(value, "Pnd0mfyUvGQJOg02XxPeRtgXiLyvXVAu4emC6b15hPQ%3d");
  // Over many texts only "+", "/" and "=" are escaped, always as lower-case hex.
  for (int i = 0; i < 40; ++i) {
    // The text grows from 3 to 43 characters, so the cipher text is 16, 32 or 48 bytes long. Those
    // lengths end in two, one and no "=" in Base64, which covers every kind of ending.
    const auto v = Ombrix::OmbrixRequest::GetParameter({{"i", std::to_string(i) + std::string(i, 'x')}});
    for (size_t at = v.find('%'); at != std::string::npos; at = v.find('%', at + 1)) {
      const auto code = v.substr(at, 3);
      EXPECT_TRUE(code == "%2b" || code == "%2f" || code == "%3d") << v;
    }
    EXPECT_EQ(v.find_first_of("+/="), std::string::npos) << v;
  }
}

TEST_F(ChannelTest, MissingOrMalformedKeyStopsTheChannelWithoutSendingOrLoggingIt) {
  // The key is absent, too short, or 16 characters long but 17 bytes in UTF-8. The last one shows
  // that the length has to be right in bytes, not just in characters.
  for (const std::string& settings : {std::string("{}"), std::string(R"({"ombrix_request_key": "short"})"),
                                     std::string(R"({"ombrix_request_key": "0123456789abcde\u00e9"})")}) {
    Settings(settings);
    // A new world is needed for each case so that the rewritten settings are read afresh.
    engine::World fresh(testutil::ResourcesAt(root));
    log.Clear();
    EXPECT_THROW(Ombrix::OmbrixRequest::GetParameter({{"vid", "abc"}}), std::runtime_error) << settings;
    auto task = Ombrix::OmbrixRequest::GetAsync(loopback.Url("/never?data="), {{"vid", "abc"}});
    // The failure arrives inside the returned task, already complete without a tick, while
    // GetParameter above throws directly.
    EXPECT_TRUE(task.IsFaulted()) << "the query cannot be built, nothing is sent";
    EXPECT_EQ(engine::WebPump::Current().RunningCount(), 0u);
    EXPECT_TRUE(Logged("Setting \"ombrix_request_key\"")) << settings;
    // None of the three settings contains the gateway key, so this cipher has to fail each time as
    // well.
    EXPECT_THROW(Crypto::EncryptWithAES(std::string("x")), std::runtime_error);
    EXPECT_TRUE(Logged("Setting \"datasync_gateway_key\""));
    // Searches for the 15 characters that the third malformed key starts with, so an error message
    // must name the setting and not quote its value.
    for (auto& line : log.lines()) EXPECT_EQ(line.find("0123456789abcde"), std::string::npos) << line;
  }
}

TEST_F(ChannelTest, GetAsyncSendsTheQueryAndDeciphersTheAnswer) {
  std::string seenQuery;
  loopback.server.Get("/api/v1/profile", [&](const httplib::Request& req, httplib::Response& res) {
    // The HTTP library has already decoded "%3d" and the like, so Decrypt receives plain Base64.
    seenQuery = Encryptor::Decrypt(req.get_param_value("data"), kKey, kKey);
    res.set_content(Encryptor::Encrypt(R"({"userLv":5})", kKey, kKey), "text/plain");
  });
  loopback.server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
  loopback.server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) { res.set_content("%%%", "text/plain"); });
  loopback.Start();

  auto ok = Ombrix::OmbrixRequest::GetAsync(loopback.Url("/api/v1/profile?data="), {{"protocolVer", "2.1"}, {"vid", "a&b=c"}});
  ASSERT_TRUE(Run([&] { return ok.IsDone(); }));
  EXPECT_EQ(ok.Result(), R"({"userLv":5})");
  // The "&" and "=" inside vid arrive bare, so a receiver can't tell them from separators. Callers
  // have to keep them out of values if that matters.
  EXPECT_EQ(seenQuery, "protocolVer=2.1&vid=a&b=c") << "values are not escaped before ciphering";

  struct Case {
    const char* path;
    const char* logged;
  };
  // Each failure ends in an empty result instead of a faulted task, so only the log tells them
  // apart. No handler exists for /missing, so the server itself answers 404.
  for (const Case c : {Case{"/empty?data=", "OmbrixRequest.decrypt Fail.. text : , exception: "},
                       Case{"/garbage?data=", "OmbrixRequest.decrypt Fail.. text : %%%"},
                       Case{"/missing?data=", "HTTP/1.1 404"}}) {
    log.Clear();
    auto t = Ombrix::OmbrixRequest::GetAsync(loopback.Url(c.path), {});
    ASSERT_TRUE(Run([&] { return t.IsDone(); }));
    EXPECT_EQ(t.Result(), "") << c.path;
    EXPECT_TRUE(Logged(c.logged)) << c.path;
  }
}

TEST_F(ChannelTest, PlainGetCallsBackWithEveryBodyAndHeadersApplyOnce) {
  std::mutex m;  // the server answers on several threads
  std::vector<std::string> probes;
  loopback.server.Get("/page", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    probes.push_back(req.get_header_value("X-Probe"));
    res.set_content("page", "text/plain");
  });
  loopback.server.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("gone body", "text/plain");
  });
  loopback.Start();

  std::vector<std::string> bodies;
  auto keep = [&](std::string b) { bodies.push_back(std::move(b)); };
  // Applies to the next request only. The three /page requests must therefore show the header
  // exactly once.
  Ombrix::Request::tempHeaders().emplace_back("X-Probe", "once");
  Ombrix::Request::GET(loopback.Url("/page"), keep);
  Ombrix::Request::GET(loopback.Url("/page"), keep);
  Ombrix::Request::GET(loopback.Url("/gone"), keep);
  Ombrix::Request::GET("http://127.0.0.1:1/closed", keep);
  // A null callback is allowed; the request is still sent, which is why three probes are awaited
  // below.
  Ombrix::Request::GET(loopback.Url("/page"), nullptr);
  auto seen = [&] {
    std::lock_guard lock(m);
    return probes.size();
  };
  // Three bodies come from two /page calls and /gone. The refused connection and the null callback
  // add none.
  ASSERT_TRUE(Run([&] { return bodies.size() == 3 && seen() == 3; }));
  // Half a second of further frames gives the refused connection time to be logged, and would
  // reveal an unwanted fourth callback.
  for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
  // The requests overlap and may finish in any order, so both lists are sorted before comparing.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<std::string>{"gone body", "page", "page"}));
  std::sort(probes.begin(), probes.end());
  EXPECT_EQ(probes, (std::vector<std::string>{"", "", "once"}));
  EXPECT_TRUE(Logged("Connection refused") || Logged("connect")) << "the network error is logged, no callback";
}

// Collects what one Post reported. The callbacks write into it by reference, so it has to outlive
// the request.
struct PostOutcome {
  bool called = false;
  WebRequestError error;
  std::optional<std::string> resp;
  int frame = -1;
  std::vector<float> progress;
};

TEST_F(ChannelTest, PostIdsOutcomesAndTheNoProgressTimeOut) {
  loopback.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
  });
  loopback.server.Post("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("nothing here", "text/plain");
  });
  loopback.Start();
  auto post = [&](const std::string& path, float timeout, PostOutcome& out) {
    return WebRequestHelper::Post(
        loopback.Url(path), "body", timeout,
        [&](WebRequestError e, std::optional<std::string> r) {
          // Assigning the whole struct would wipe the progress collected so far, so the old list
          // is passed back in.
          out = {true, e, r, world.clock().frameCount(), out.progress};
        },
        [&](float p) { out.progress.push_back(p); });
  };

  PostOutcome ok, missing, silent, early;
  // Ids are handed out in call order, so the next Post returns 3.
  EXPECT_EQ(post("/echo", 5, ok), 2) << "the first id of a run is 2";
  EXPECT_EQ(post("/missing", 5, missing), 3);
  ASSERT_TRUE(Run([&] { return ok.called && missing.called; }));
  EXPECT_FALSE(ok.error.isNetworkError || ok.error.isHttpError || ok.error.text);
  EXPECT_EQ(ok.resp, "text/plain|body");
  EXPECT_TRUE(missing.error.isHttpError);
  EXPECT_EQ(missing.error.text, "HTTP/1.1 404 Not Found");
  // An HTTP error still delivers the body, unlike a time-out, which leaves resp empty.
  EXPECT_EQ(missing.resp, "nothing here");

  // Silent server, paused game: the time-out runs on unscaled time.
  world.clock().SetTimeScale(0);
  const int start = world.clock().frameCount();
  post("/silent", 1.0f, silent);
  // Sixty frames of 1/60 s add up to about one second without passing it. The next frame does, so
  // the callback comes on frame 61.
  for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60);
  EXPECT_FALSE(silent.called) << "1 s has not passed yet";
  world.Tick(1.0f / 60);
  ASSERT_TRUE(silent.called);
  EXPECT_EQ(silent.frame - start, 61);
  EXPECT_TRUE(silent.error.isNetworkError);
  EXPECT_FALSE(silent.error.isHttpError);
  EXPECT_EQ(silent.error.text, "timeout");
  EXPECT_FALSE(silent.resp);

  // The callback runs inside Post itself, before any tick, so callers must be ready for it before
  // Post returns.
  post("/silent", -1.0f, early);
  EXPECT_TRUE(early.called) << "a negative time-out ends before the first frame";
  EXPECT_EQ(early.error.text, "timeout");
  EXPECT_TRUE(WebRequestHelper::runningReqs().empty());
}

TEST_F(ChannelTest, TricklingAnswerNeverTimesOutAndStopCancels) {
  std::mutex m;
  std::condition_variable cv;
  // Counts the bytes the handler may send and is guarded by m. written reports back how many have
  // been handed to the socket.
  int released = 0;
  std::atomic<int> written = 0;
  constexpr int kBytes = 12;
  std::atomic<bool> asked = false;
  loopback.server.Post("/trickle", [&](const httplib::Request&, httplib::Response& res) {
    asked = true;
    res.set_content_provider(kBytes, "text/plain", [&](size_t offset, size_t, httplib::DataSink& sink) {
      std::unique_lock lock(m);
      // Byte n is sent only once released exceeds n, so one increment lets out exactly one byte.
      // The stopping() check keeps a waiting handler from blocking server shutdown.
      cv.wait(lock, [&] { return released > static_cast<int>(offset) || loopback.stopping(); });
      if (loopback.stopping()) return false;
      const bool ok = sink.write("x", 1);
      written = static_cast<int>(offset) + 1;
      return ok;
    });
  });
  loopback.Start();

  PostOutcome trickle;
  WebRequestHelper::Post(
      loopback.Url("/trickle"), "", 0.05f,
      [&](WebRequestError e, std::optional<std::string> r) {
        trickle.called = true;
        trickle.error = e;
        trickle.resp = r;
      },
      [&](float p) { trickle.progress.push_back(p); });
  // Frames of no time until the server has the request.
  ASSERT_TRUE(testutil::TickUntilReal(world, [&] { return asked.load(); }, 4000, 0));
  // One byte each frame of 0.02 s: 0.24 s in all, far beyond the 0.05 s time-out, which only
  // counts time without progress.
  for (int i = 0; i < kBytes && !trickle.called; ++i) {
    {
      std::lock_guard lock(m);
      ++released;
    }
    cv.notify_all();
    // Waits at most 5000 times 200 microseconds, about one second, for the byte to be written, so
    // that the tick below can see progress. Only this thread changes released, so reading it here
    // without the lock is fine.
    for (int spin = 0; spin < 5000 && written < released; ++spin) std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    world.Tick(0.02f);
  }
  ASSERT_TRUE(Run([&] { return trickle.called; }));
  // The text is dereferenced only when the check fails, which is exactly when it holds a value.
  EXPECT_FALSE(trickle.error.text) << *trickle.error.text;
  EXPECT_EQ(trickle.resp, std::string(kBytes, 'x'));
  ASSERT_GE(trickle.progress.size(), 2u);
  EXPECT_TRUE(std::is_sorted(trickle.progress.begin(), trickle.progress.end()));
  EXPECT_LE(trickle.progress.back(), 1.0f);

  PostOutcome stopped;
  // The time-out of 100 s is far beyond the two short ticks below, so only Stop can end this
  // request.
  const int held = WebRequestHelper::Post(loopback.Url("/silent"), "", 100, [&](WebRequestError e, std::optional<std::string> r) {
    stopped.called = true;
    stopped.error = e;
    stopped.resp = r;
  });
  world.Tick(0.02f);
  // The callback is expected after the next tick, and by then the id must also be gone from
  // stopReqs.
  WebRequestHelper::Stop(held);
  world.Tick(0.02f);
  ASSERT_TRUE(stopped.called);
  EXPECT_EQ(stopped.error.text, "canceled");
  EXPECT_TRUE(WebRequestHelper::stopReqs().empty());
  {
    std::lock_guard lock(m);
    // Larger than any offset, so a handler still waiting can finish. Its lock and condition
    // variable are locals of this test, while the server lives on in the fixture.
    released = 1000;
  }
  cv.notify_all();
}

TEST_F(ChannelTest, GatewayCipherRoundTripsBytesAndRaisesOnDamage) {
  EXPECT_EQ(Crypto::EncryptWithAES(std::vector<uint8_t>{}).size(), 24u) << "one block of padding";
  const std::vector<uint8_t> bytes = {0, 1, 2, 250, 255, 10, 13};
  const auto inner = Crypto::DecryptWithAES(Crypto::EncryptWithAES(bytes));
  // This overload returns the deciphered bytes as Base64, not as text. The seven bytes become
  // "AAEC", "+v8K" and "DQ==".
  EXPECT_EQ(inner, "AAEC+v8KDQ==");
  // Reference: openssl enc -aes-128-cbc of "abc", PKCS7, key = IV.
  EXPECT_EQ(foundation::cipher::Base64Encode(Crypto::EncryptWithAES("abc", kKey, kKey)), "oOaWhtl60o/eWk89PutFWw==");
  EXPECT_THROW(Crypto::DecryptWithAES("%%%"), std::exception);
  // The text was ciphered with kKey, but this call uses the gateway key from the settings.
  EXPECT_THROW(Crypto::DecryptWithAES("oOaWhtl60o/eWk89PutFWw=="), std::exception) << "another key: bad padding";
}

}  // namespace
