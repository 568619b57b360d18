#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/fixtures/loopback_server.h"

namespace {

using engine::WebRequest;
using Result = WebRequest::Result;

class WebRequestTest : public ::testing::Test {
 protected:
  testutil::LoopbackServer loopback;
  engine::World world;

  WebRequestTest() {
    loopback.server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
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
  for (const char* host : {"128.0.0.1", "127.0.0", "127.0.0.256", "127.0.0.1.example.com", "localhost.example", "10.0.0.1", ""})
    EXPECT_FALSE(engine::IsLoopbackHost(host)) << host;
}

TEST_F(WebRequestTest, AwaitableRaisesOnNetworkAndHttpErrors) {
  auto ok = engine::SendWebRequest(WebRequest::Get(loopback.Url("/hello")));
  auto missing = engine::SendWebRequest(WebRequest::Get(loopback.Url("/missing")));
  auto refused = engine::SendWebRequest(WebRequest::Get("http://example.com/"));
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
  r->Abort();
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(engine::WebPump::Current().RunningCount(), 0u);
}

}  // namespace
