/*
 * Drives web requests against a server on the loopback address and checks how they end: result,
 * status, error text and body. A fixture registers the server's handlers and starts it; a request
 * is then built, sent and carried forward by ticking the world until it reports done. Requests
 * still under way are counted by the current pump, which several tests read to see that ended ones
 * have left it. Further tests cover aborting, draining without frames, certificate checks and the
 * limits on size and time.
 */
#include "engine/net/web_request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/net/network_limits.h"
#include "tests/fixtures/loopback_server.h"

namespace {

using engine::WebRequest;
using Result = WebRequest::Result;

class WebRequestTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the world goes first, while the server its requests
  // may still be talking to is up.
  testutil::LoopbackServer loopback;
  engine::World world;

  WebRequestTest() {
    loopback.server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      // The probe header comes back in the body, which shows that request headers arrive. A
      // missing header reads as empty, so a plain request gets "hello " with a trailing space.
      res.set_content("hello " + req.get_header_value("X-Probe"), "text/plain");
    });
    loopback.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    loopback.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    loopback.Start();
  }

  // Sends the request and ticks the world until it is done. The check is an EXPECT because a fatal
  // gtest assertion cannot be used in a function that returns a value, so the request is handed
  // back even if it did not finish.
  std::shared_ptr<WebRequest> Run(std::shared_ptr<WebRequest> r) {
    r->Send();
    EXPECT_TRUE(testutil::TickUntilReal(world, [&] { return r->isDone(); })) << r->url();
    return r;
  }
};

TEST_F(WebRequestTest, OutcomesCarryStatusErrorTextAndBody) {
  auto get = WebRequest::Get(loopback.Url("/hello"));
  get->SetRequestHeader("X-Probe", "one");
  Run(get);
  EXPECT_EQ(get->result(), Result::Success);
  EXPECT_EQ(get->responseCode(), 200);
  EXPECT_EQ(get->text(), "hello one");
  EXPECT_EQ(get->error(), "");
  EXPECT_FLOAT_EQ(get->downloadProgress(), 1);

  auto missing = Run(WebRequest::Get(loopback.Url("/missing")));
  EXPECT_EQ(missing->result(), Result::ProtocolError);
  EXPECT_TRUE(missing->isHttpError());
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->text(), "no such page");

  auto post = Run(WebRequest::Post(loopback.Url("/echo"), "body text", "text/plain"));
  EXPECT_EQ(post->result(), Result::Success);
  EXPECT_EQ(post->text(), "text/plain|body text");
}

TEST_F(WebRequestTest, RefusedUnsafeAndMalformedAddressesAreConnectionErrors) {
  struct Case {
    const char* url;
    bool sentAtAll;  // false: ended inside Send, before any frame
  };
  const Case cases[] = {
      {"http://example.com/plain", false},  // plain http beyond loopback
      {"ftp://127.0.0.1/file", false},      // not a web scheme
      {"not a url", false},
      {"http://127.0.0.1:1/closed", true},  // nothing listens there
  };
  for (const auto& c : cases) {
    auto r = WebRequest::Get(c.url);
    r->Send();
    // A refused address ends inside Send, so it reads as done before a frame has run. The closed
    // port is only found out by trying to connect, so that request is still running here.
    EXPECT_EQ(r->isDone(), !c.sentAtAll) << c.url;
    if (c.sentAtAll) Run(r);
    EXPECT_EQ(r->result(), Result::ConnectionError) << c.url;
    EXPECT_TRUE(r->isNetworkError()) << c.url;
    EXPECT_FALSE(r->error().empty()) << c.url;
  }
  EXPECT_EQ(engine::WebPump::Current().RunningCount(), 0u);
}

TEST(LoopbackHost, OnlyLoopbackAddressesQualify) {
  for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "::1", "[::1]"}) EXPECT_TRUE(engine::IsLoopbackHost(host)) << host;
  // Near misses: a first octet off by one, too few parts, an octet above 255, names that merely
  // start like a loopback host, a private address and the empty string.
  for (const char* host : {"128.0.0.1", "127.0.0", "127.0.0.256", "127.0.0.1.example.com", "localhost.example", "10.0.0.1", ""})
    EXPECT_FALSE(engine::IsLoopbackHost(host)) << host;
}

TEST_F(WebRequestTest, AwaitableRaisesOnNetworkAndHttpErrors) {
  auto ok = engine::SendWebRequest(WebRequest::Get(loopback.Url("/hello")));
  auto missing = engine::SendWebRequest(WebRequest::Get(loopback.Url("/missing")));
  auto refused = engine::SendWebRequest(WebRequest::Get("http://example.com/"));
  // refused is left out of the wait because a disallowed address fails during the send; it must
  // already be faulted when the loop below asks.
  ASSERT_TRUE(testutil::TickUntilReal(world, [&] { return ok.IsDone() && missing.IsDone(); }));
  EXPECT_EQ(ok.Result()->text(), "hello ");
  for (auto* t : {&missing, &refused}) {
    ASSERT_TRUE(t->IsFaulted());
    try {
      t->Result();
    } catch (const engine::WebRequestException& e) {
      EXPECT_EQ(e.what(), e.request()->error());
      EXPECT_TRUE(e.request()->isNetworkError() || e.request()->isHttpError());
    }
  }
}

TEST_F(WebRequestTest, AbortEndsARunningRequestAndThePumpForgetsIt) {
  auto r = WebRequest::Get(loopback.Url("/silent"));
  r->Send();
  for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60);
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(engine::WebPump::Current().RunningCount(), 1u);
  // Abort settles the request at once: result, error and the pump's count are checked with no tick
  // in between.
  r->Abort();
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(engine::WebPump::Current().RunningCount(), 0u);
}

// The end of a program: no frame follows, the drain finishes what it can within its time.
TEST_F(WebRequestTest, DrainFinishesRunningRequestsWithoutFramesWithinItsTime) {
  auto quick = WebRequest::Get(loopback.Url("/hello"));
  quick->Send();
  EXPECT_TRUE(engine::WebPump::Current().Drain(10));
  EXPECT_EQ(quick->result(), Result::Success);
  EXPECT_EQ(quick->text(), "hello ");

  auto silent = WebRequest::Get(loopback.Url("/silent"));
  silent->Send();
  // Here false means the time ran out. Drain leaves the request running instead of aborting it, so
  // the test aborts it before the last call can return true.
  EXPECT_FALSE(engine::WebPump::Current().Drain(0.2));
  EXPECT_FALSE(silent->isDone());
  EXPECT_EQ(engine::WebPump::Current().RunningCount(), 1u);
  silent->Abort();
  EXPECT_TRUE(engine::WebPump::Current().Drain(0));  // nothing left: at once
}

}  // namespace

namespace {

// An https server with a self-signed certificate: the verified connection refuses it.
TEST(WebRequestTls, UnverifiableCertificateIsAConnectionError) {
  const auto dir = std::filesystem::temp_directory_path() / ("tls_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  // -nodes leaves the key without a passphrase so the server can load it unattended, and the
  // single quotes keep paths with spaces whole in the shell.
  const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                           key + "' -out '" + cert + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  httplib::SSLServer server(cert.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  bool answered = false;
  server.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
    answered = true;
    res.set_content("hello", "text/plain");
  });
  // Bound before the thread starts, so the port is known when the address is built.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  {
    engine::World world;
    auto r = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/hello");
    r->Send();
    EXPECT_TRUE(testutil::TickUntilReal(world, [&] { return r->isDone(); }));
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    EXPECT_FALSE(answered) << "no request passes an unverified connection";
  }
  // stop makes listen_after_bind return, which join below waits for.
  server.stop();
  thread.join();
  std::filesystem::remove_all(dir);
}

}  // namespace

// Answers past the world's limits: a large one (announced or not) ends as a data error and is
// dropped; a slow drip ends at the deadline; a log quote stops at 1 KiB.
class WebRequestLimitsTest : public WebRequestTest {
 protected:
  WebRequestLimitsTest() {
    loopback.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100000, 'b'), "text/plain");
    });
    loopback.server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      // No length is announced here. offset is the number of bytes already sent, so the provider
      // writes 100 pieces of 1000 and reports done at 100000.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 100000) {
          sink.done();
          return true;
        }
        const std::string part(1000, 'c');
        return sink.write(part.data(), part.size());
      });
    });
    loopback.server.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      // One byte every 100 ms keeps the connection from falling idle. Returning false once the
      // server is stopping ends an answer that otherwise has no end and would hold up the
      // shutdown.
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return !loopback.stopping() && sink.write("d", 1);
      });
    });
  }
};

TEST_F(WebRequestLimitsTest, LargeAnswersEndAsDataErrorsAndSlowOnesAtTheDeadline) {
  engine::NetworkLimits::Current().maxAnswerBytes = 10000;
  for (const char* path : {"/big", "/chunked"}) {
    SCOPED_TRACE(path);
    auto r = Run(WebRequest::Get(loopback.Url(path)));
    EXPECT_EQ(r->result(), Result::DataProcessingError);
    EXPECT_EQ(r->error(), "Answer larger than 10000 bytes");
    EXPECT_EQ(r->text(), "");
  }
  engine::NetworkLimits::Current().maxAnswerBytes = 200000;
  EXPECT_EQ(Run(WebRequest::Get(loopback.Url("/chunked")))->text().size(), 100000u) << "within the limit";

  // The idle time-out alone never ends a drip: Run's frames outlast the deadline by far.
  engine::NetworkLimits::Current().deadlineSeconds = 1;
  auto drip = Run(WebRequest::Get(loopback.Url("/drip")));
  EXPECT_EQ(drip->result(), Result::ConnectionError) << drip->error();
}

TEST(QuoteAnswer, StopsAtOneKibibyte) {
  EXPECT_EQ(engine::QuoteAnswer("short"), "short");
  // Exactly 1024 characters pass uncut and without a suffix; of 5000 the first 1024 stay and the
  // suffix gives the full size.
  EXPECT_EQ(engine::QuoteAnswer(std::string(1024, 'a')), std::string(1024, 'a'));
  EXPECT_EQ(engine::QuoteAnswer(std::string(5000, 'a')), std::string(1024, 'a') + "... (5000 bytes)");
}
