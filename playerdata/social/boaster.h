#pragma once
// Facebook sharing: publish permission, feed posts, photo posts and page likes through the
// social SDK, each an operation on the task runner that polls its outcome flags once per frame.
// Logs name the login outcome and the granted permissions, never a raw answer or a token.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A picture to post: its name and PNG bytes.
struct BoastImage {
  std::string name;
  std::vector<uint8_t> png;
};

class Boaster {
 public:
  static bool& fbInit();
  static bool& fbCancel();
  static bool& fbDone();
  static std::optional<std::vector<std::string>>& permissions();
  static bool& twInit();
  static bool& twCancel();
  static bool& twDone();

  static void FacebookReadyToPublish(std::function<void(bool)> callback);
  static void FacebookPost(const std::string& message, const std::string& pictureUrl, std::function<void(bool)> callback);
  static void FacebookPostImage(const BoastImage* img, const std::string& message, std::function<void(bool)> callback);
  static void FacebookLikePage(const std::string& url, std::function<void(bool)> callback);
  static void Twit(const std::string& message, std::function<void(bool)> callback);
  static bool isPermissionExist(const std::string& perm);
  // Fetches the granted permissions into permissions(); done() runs once answered.
  static void buildPermissionList(std::function<void()> done = nullptr);
  // A JSON object text as a key-value map (values as JSON texts, strings unquoted); empty when
  // the text is not an object.
  static std::map<std::string, std::string> parseResult(const std::string& res);

  // Answer handlers of the SDK's events.
  static void facebookLoginFailed(const std::string& error);
  static void facebookReauthorizationFailed(const std::string& error);
  static void facebookDialogFailed(const std::string& error);
  static void facebookGraphRequestFailed(const std::string& error);
  static void facebookDialogCompletedWithUrl(const std::string& url);
  static void facebookGraphRequestCompleted(const std::string& answer);
  static void facebookComposerCompleted(bool didSucceed);
  static void twitterLoginFailed(const std::string& error);
  static void twitterPostFailed(const std::string& error);
  static void twitterRequestSucceeded();
  static void twitterPostSucceeded();
  static void twitterSheetCompleted(bool success);
};
