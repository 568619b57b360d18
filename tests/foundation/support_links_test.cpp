// The support site's FAQ and privacy pages: their addresses, the publisher id and the recover point.
#include "foundation/network/share.h"

#include <gtest/gtest.h>

#include <fstream>

#include "device_fixture.h"
#include "engine/core/application.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"

namespace {

using OmbCommon::Share;

// Stands in for the device. A test can change the bundle id midway, while the version and vendor
// id are fixed so that the expected FAQ address can be written out in full.
class BundleDevice : public NativeInterfaceBase {
 public:
  std::string bundle;
  std::string GetBundleIdentifier() override { return bundle; }
  std::string GetBundleVersion() override { return "1.2.3"; }
  std::string VendorIdentifier() override { return "vid-9"; }
};

class SupportLinksTest : public testutil::DeviceTest {
 protected:
  std::shared_ptr<BundleDevice> device = std::make_shared<BundleDevice>();
  PlatformContext context;
  SupportLinksTest() {
    WriteConfig(R"({"bundle": "com.ombrix.pipe puzzle", "storeType": "GoogleStore"})");
    // The site has no trailing slash; the expected addresses continue it with /faq/. The temporary
    // stream closes at the end of the statement, so the text is in the file before a test reads
    // it.
    std::ofstream(root / "zarnmodule.configuration") << R"({"support_site_url": "https://help.example"})";
    NativeInterface::SetImpl(device);
  }
  const std::vector<std::string>& Opened() { return engine::Application::Settings().openedURLs; }
};

TEST_F(SupportLinksTest, PublisherIdComesFromTheBundleId) {
  // The publisher is the part after a com or kr.co prefix, so both com.ombrix.pipepuzzle and
  // kr.co.ombrix.pipe give ombrix. Another prefix, such as net, gives an empty text and no error.
  const std::pair<const char*, const char*> cases[] = {
      {"com.ombrix.pipepuzzle", "ombrix"}, {"kr.co.ombrix.pipe", "ombrix"}, {"net.ombrix.pipe", ""},
      {"kr.co", ""},  // too few parts for a publisher
      {"com", ""},    {"", ""},
  };
  for (auto [bundle, pub] : cases) {
    device->bundle = bundle;
    EXPECT_EQ(Share::GetPubId(), pub) << bundle;
  }
}

TEST_F(SupportLinksTest, PagesOpenAfterTheirRecoverPoint) {
  context.Initialize();
  device->bundle = "com.ombrix.pipepuzzle";
  Share::SendFeedback();
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], "https://help.example/faq/?vid=vid-9&appid=pipepuzzle&app_version=1.2.3&os=Android&pubid=ombrix")
      << "the application id loses its blanks";
  EXPECT_EQ(context.recoverPoint, "support");
  int resumes = 0;
  // The handler is added after the page has opened, with the recover point already at "support",
  // so the count covers just the return simulated on the next line.
  Ombrix::Platform::OnEnterFromApplicationPause().Add({nullptr, "count"}, [&] { ++resumes; });
  context.OnApplicationPause(false);
  EXPECT_EQ(resumes, 0) << "returning from the page is no resume";

  Share::ShowPrivacyPolicyNotice();
  EXPECT_EQ(Opened().back(), "https://help.example/faq/terms_private?os=Android");
  EXPECT_EQ(context.recoverPoint, "privacypolicynotice");
}

TEST_F(SupportLinksTest, WithoutTheSiteSettingNothingOpens) {
  // Reopening the file truncates it, which drops the address written by the constructor. The new
  // world comes after this write so that it starts from a configuration without the setting.
  std::ofstream(root / "zarnmodule.configuration") << "{}";
  engine::World fresh(testutil::ResourcesAt(root));
  Share::SendFeedback();
  Share::ShowPrivacyPolicyNotice();
  EXPECT_TRUE(engine::Application::Settings().openedURLs.empty());
  EXPECT_EQ(log.From("Setting \"support_site_url\" is not set").size(), 2u);
}

}  // namespace
