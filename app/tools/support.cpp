// support help [--resources DIR] [--platform android|ios|editor] [--set ...]... --script "TOKENS"
//   The help module over the stand-in support SDK: tokens `create` (the binder's creation),
//   `init` (Initialize), `token:T` (a push token on the cloud SDK's token event), `help`,
//   `contact` (through Help), `meta:K=V` (Help::SetCustomMetaData); a JSON line a token
//   {"token", "sdk": [[op, args...]], "recoverPoint", "log"}. Push tokens show as "***".
// support deeplink URL
//   The deep-link receiver with URL as the launch address: {"activated", "host", "query"}.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analytics/help/deep_link_receiver.h"
#include "analytics/help/help.h"
#include "analytics/help/help_shift_manager.h"
#include "app/tools/cli.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "app/tools/step_tool.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform_context.h"
#include "sdk/helpdesk/help_desk_sdk.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using sdk::helpdesk::HelpDeskSdk;

struct Token {
  // For "token", a is the push token; for "meta", a is the key and b the value. The other kinds
  // leave both empty.
  std::string kind, a, b;
  std::string shown;  // as the line names it
};

// Gives none for an unknown word, for "token:" with nothing after it and for a meta pair without a
// key.
std::optional<Token> ParseToken(const std::string& t) {
  if (t == "create" || t == "init" || t == "help" || t == "contact") return Token{t, "", "", t};
  // The real token goes into a for the event, while the printed name is masked, so the output's
  // "token" field does not reveal it.
  if (t.rfind("token:", 0) == 0 && t.size() > 6) return Token{"token", t.substr(6), "", "token:***"};
  if (t.rfind("meta:", 0) == 0) {
    const std::string kv = t.substr(5);
    // The first '=' ends the key, so the value may contain more: "meta:a=b=c" sets a to "b=c".
    // "meta:a=" is valid and sets an empty value.
    const size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    return Token{"meta", kv.substr(0, eq), kv.substr(eq + 1), t};
  }
  return std::nullopt;
}

// Turns the calls taken from the SDK into arrays of the operation followed by its arguments. Two
// operations carry a further element, appended last.
json SdkCalls() {
  json out = json::array();
  for (const auto& c : HelpDeskSdk::Current().TakeCalls()) {
    json call = json::array({c.op});
    for (const auto& a : c.args) call.push_back(a);
    if (c.op == "install") {
      json config = json::object();
      for (const auto& [k, v] : c.config) config[k] = v;
      call.push_back(config);
    }
    if (c.op == "metadata") {
      json pairs = json::array();
      // Written as a list of pairs because an object would merge repeated keys into one entry.
      for (const auto& [k, v] : c.metadata) pairs.push_back(json::array({k, v}));
      call.push_back(pairs);
    }
    out.push_back(call);
  }
  return out;
}

// Parses the full script before it creates the store or the world, so a bad token ends the run
// before any step has acted.
int RunHelp(const CLI::App& app, const std::optional<std::string>& resources, const std::string& platform,
            const std::vector<std::string>& sets, const std::string& script) {
  std::vector<Token> tokens;
  for (const auto& word : SplitTrimmed(script, ' ')) {
    auto t = ParseToken(word);
    if (!t) return cli::Fail(app, "bad token '" + word + "'");
    tokens.push_back(*t);
  }
  const auto root = ToolResources("pipepuzzle-tools support", resources ? std::optional<std::filesystem::path>(*resources)
                                                                        : std::nullopt);
  // ToolResources has already written the reason to stderr, so only the exit code is left to give.
  if (!root) return 2;
  StoreFile store;
  if (!store.Make(std::nullopt, "support")) return cli::Fail(app, "no temporary folder");
  // Created before the world, so it hears the lines logged during construction and, being
  // destroyed later, those of the teardown as well.
  LineLog log;
  engine::World::Options o;
  o.resourcesRoot = *root;
  o.prefsPath = store.path;
  engine::World world(o);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
  // Applied before the platform context and the help manager are created, so both can find these
  // values when they start.
  for (const auto& s : sets)
    if (!ApplySet(world.prefs(), s)) return cli::Fail(app, "--set takes int|float|string:KEY=VALUE, not '" + s + "'");
  auto& settings = engine::Application::Settings();
  // The option accepts three names, so the last branch is android. The editor case takes the Linux
  // player platform and is told apart by isEditor below.
  settings.platform = platform == "ios" ? engine::RuntimePlatform::IPhonePlayer
                      : platform == "editor" ? engine::RuntimePlatform::LinuxPlayer
                                             : engine::RuntimePlatform::Android;
  settings.isEditor = platform == "editor";
  auto context = std::make_shared<PlatformContext>();
  context->Initialize();
  // Stays null until a create token. A second create builds the new manager before the old one is
  // released.
  std::shared_ptr<HelpShiftManager> manager;
  // Calls and log lines from the setup are taken and dropped, so the first token's JSON line
  // starts from its own effects.
  HelpDeskSdk::Current().TakeCalls();
  log.Take();
  // Only init checks for a manager; without one it logs a warning, which shows up in that token's
  // log. The push token, help, contact and meta steps go through static entry points, so a script
  // can also try them before create.
  for (const auto& t : tokens) {
    if (t.kind == "create") manager = std::make_shared<HelpShiftManager>();
    else if (t.kind == "init") {
      if (manager) manager->Initialize();
      else engine::Log::Warning("support: no help module to initialise (create it first)");
    } else if (t.kind == "token") ZarnPlatform::FirebaseInitializer::OnTokenReceived().Invoke(nullptr, t.a);
    else if (t.kind == "help") Help::ShowHelp();
    else if (t.kind == "contact") Help::ShowContact();
    else if (t.kind == "meta") Help::SetCustomMetaData(t.a, t.b);
    const auto& point = context->recoverPoint;
    // A braced list is evaluated from left to right, so the SDK calls are taken before the log,
    // and a line logged while taking them would still belong to this token.
    PrintJson({{"token", t.shown}, {"sdk", SdkCalls()}, {"recoverPoint", point ? json(*point) : json(nullptr)},
               {"log", log.Take()}});
  }
  return 0;
}

int RunDeeplink(const std::string& url) {
  engine::World::Options o;
  engine::World world(o);
  // Has to be set before CallIfActivated below, the call whose outcome this address is meant to
  // decide.
  engine::Application::Settings().absoluteURL = url;
  // These values stand when the callback does not run, giving false and two nulls. Listing the
  // keys here also fixes their order in the output.
  json out{{"activated", false}, {"host", nullptr}, {"query", nullptr}};
  out["activated"] = DeepLinkReceiver::CallIfActivated([&](const std::string& host, const std::map<std::string, std::string>& q) {
    out["host"] = host;
    // Starts as an object so that an address without parameters prints {} and not null. The map
    // holds one value per key and yields its keys sorted.
    json query = json::object();
    for (const auto& [k, v] : q) query[k] = v;
    out["query"] = query;
  });
  PrintJson(out);
  // An address that does not activate the receiver is a normal result, reported in the JSON and
  // not in the exit code.
  return 0;
}

}  // namespace

int RunSupport(const Args& args) {
  auto app = cli::Make("support", "The help desk over the stand-in support SDK, and the deep-link receiver.");
  app->require_subcommand(1);
  auto* help = app->add_subcommand("help", "the help module's tokens, a JSON line each");
  std::string resources, platform = "android", script, url;
  std::vector<std::string> sets;
  // The option is kept so that its count can tell a given folder from none; without one,
  // ToolResources searches by environment variable and executable path.
  auto* resourcesOption = help->add_option("--resources", resources, "the resources folder (else the game's)")->check(cli::Directory);
  help->add_option("--platform", platform, "the device's platform")->capture_default_str()->check(CLI::IsMember({"android", "ios", "editor"}));
  // The form of each entry is checked later by ApplySet, which needs the world's preferences to
  // write to.
  help->add_option("--set", sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  help->add_option("--script", script, "tokens create init token:T help contact meta:K=V")->required();
  auto* deeplink = app->add_subcommand("deeplink", "the deep-link receiver with URL as the launch address");
  deeplink->add_option("URL", url, "the address the application was opened with")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  if (deeplink->parsed()) return RunDeeplink(url);
  return RunHelp(*help, resourcesOption->count() ? std::optional<std::string>(resources) : std::nullopt, platform, sets,
                 script);
}

}  // namespace tools
