/*
 * Ties each tool's name to its usage text and to the Run function that carries it out. The
 * functions are declared by hand below, and their addresses go into a table that Groups() builds
 * on its first call and hands out unchanged from then on. An entry is enough to start a tool: its
 * pointer takes the Args and gives back an int, which RunLevels and RunGateway use as the exit
 * code. A new tool therefore needs three things that agree: a definition in this namespace, a
 * declaration here and a row in the table.
 */
#include "app/tools/tools.h"

namespace tools {

// These declarations stand in for headers, so the compiler cannot compare them with the
// definitions. A definition with another parameter type, or one left inside an unnamed namespace,
// still compiles in its own file and shows up only at link time as an undefined function. The
// order of the declarations has no effect on the table.
int RunPrefs(const Args& args);
// One row serves several subcommands: RunLevels parses dump, build, generate, join and check
// itself. It hands the last three on to functions of their own, RunLevelsGenerate, RunLevelsJoin
// and RunLevelsCheck, which have no row here and are reached only through it in this table.
int RunLevels(const Args& args);
int RunBoard(const Args& args);
int RunPlay(const Args& args);
int RunRender(const Args& args);
int RunRandom(const Args& args);
int RunSound(const Args& args);
int RunLoc(const Args& args);
int RunCrypt(const Args& args);
int RunWeb(const Args& args);
int RunCc(const Args& args);
int RunCloud(const Args& args);
int RunSession(const Args& args);
int RunCheatpad(const Args& args);
int RunGallery(const Args& args);
// The usage text of this tool joins six forms with bars: autolist, snap, pagegrid, safearea,
// shadow and input. They share this one function, so a seventh form needs a change to the text but
// no new declaration or row.
int RunUi(const Args& args);
int RunEditor(const Args& args);
int RunTween(const Args& args);
int RunMesh(const Args& args);
int RunTransition(const Args& args);
int RunMotion(const Args& args);
int RunAds(const Args& args);
// Not to be confused with RunLoc: "loc" and "locale" are separate rows with separate functions.
// Every Run function has the same signature, so a row holding the wrong one of the two would
// compile and link without a warning.
int RunLocale(const Args& args);
int RunSprite(const Args& args);
int RunButton(const Args& args);
int RunPager(const Args& args);
int RunUpdate(const Args& args);
int RunSettings(const Args& args);
int RunLogin(const Args& args);
int RunSync(const Args& args);
// Unlike a tool that does its work and ends, this one blocks in sigwait until SIGINT or SIGTERM,
// then stops the server and returns 0. It returns 2 when the cipher key setting cannot be read and
// 1 when the server cannot start. Request lines go to stdout while the listening address and
// errors go to stderr, so a script can read stdout as pure JSON lines.
int RunGateway(const Args& args);
int RunSocial(const Args& args);
int RunMatch(const Args& args);
int RunDaily(const Args& args);
int RunNotify(const Args& args);
int RunAttribution(const Args& args);
int RunAnalytics(const Args& args);
int RunSeason(const Args& args);
int RunSupport(const Args& args);
int RunPromo(const Args& args);
int RunAutoplay(const Args& args);
int RunConsent(const Args& args);

// Tool groups, one entry per file in app/tools/.
const std::vector<ToolGroup>& Groups() {
  // A static local is built once, on the first call, even when several threads make that call
  // together. Code that runs during static initialisation in another file therefore also gets a
  // full table. Long usage texts are written as neighbouring string literals that the compiler
  // joins with nothing between them, so each piece carries its own space: "[--change L] " and
  // "[--locale-init]" become "[--change L] [--locale-init]". A comma between two pieces would turn
  // the second into the next member of the row and shift the function pointer out of place.
  static const std::vector<ToolGroup> groups = {
      {"prefs", "prefs dump [--store FILE]", &RunPrefs, true},
      {"levels", "levels dump FILE | levels build SRC_DIR_OR_JSON OUT.bin | levels generate ... | levels join ... | levels check FILE", &RunLevels, true},
      {"board", "board print FILE PACK LEVEL [--daily YYYY-MM-DD]", &RunBoard, true},
      {"play", "play FILE PACK LEVEL [--scene --store PREFS.db] (--script \"TOKENS\" | --script-file FILE) [--json]",
       &RunPlay, true},
      {"render", "render FILE PACK LEVEL --out BOARD.png [--daily YYYY-MM-DD] [--script \"TOKENS\"] [--size WxH]",
       &RunRender, true},
      {"random", "random rand SEED MIN MAX COUNT | random ms SEED COUNT | random unique VID MAX", &RunRandom, true},
      {"sound",
       "sound trace --script \"TOKENS\" [--store FILE] [--resources DIR] [--set-int KEY=N]...", &RunSound, true},
      {"loc",
       "loc lookup LANGUAGE KEY... [--resources DIR] | loc language --store FILE [--system L] [--change L] "
       "[--locale-init] [--resources DIR]",
       &RunLoc, true},
      {"crypt", "crypt (enc|dec TEXT | param [K=V]... | gw-enc|gw-dec [--hex] TEXT) [--resources DIR]", &RunCrypt, true},
      {"web", "web (post URL --data TEXT --timeout S [--timescale X] | get URL [--header N:V]...) [--resources DIR]",
       &RunWeb, true},
      {"cc",
       "cc fetch --base URL [--store PREFS.db] [--times N] [--together] [--answer yes|no] [--country CC] [--offline] "
       "[--deeplink URL] [--push JSON]... [--resources DIR]",
       &RunCc, true},
      {"cloud",
       "cloud start [--store PREFS.db] [--check available|unavailable|fault] [--token T|--token-error] "
       "[--today YYYY-MM-DD] [--property K=V]... [--country CC] [--tos yes|no] [--resources DIR]",
       &RunCloud, true},
      {"update",
       "update check --local TEXT[:CODE] --store-version CODE|error [--store-after D] --suggestions TEXT "
       "[--cloud ok|fail] [--timeout-setting X] [--autoinit true|false] [--cheat] [--prefs PREFS.db] [--seconds S] "
       "[--resources DIR]",
       &RunUpdate, true},
      {"settings",
       "settings run --store PREFS.db --script \"TOKENS\" [--scene MainScene|PlayScene] [--offline] "
       "[--login none|facebook|google|apple] [--login-ready false] [--sync-id ID] [--remove ok|fail] "
       "[--delete ok|fail] [--country CC] [--cheat] [--update-priority N] [--resources DIR]",
       &RunSettings, true},
      {"login",
       "login --store PREFS.db --script \"STEP; ...\" [--account none|UID|anon:UID] [--offline] [--fb A,...] "
       "[--google A,...] [--auth A,...] [--fb-logout ok|fail] [--set int|float|string:KEY=VALUE]... [--resources DIR]",
       &RunLogin, true},
      {"sync",
       "sync --store PREFS.db --gateway URL [--database URL] [--mock] [--account none|UID|anon:UID] [--offline] "
       "[--fb A,...] [--google A,...] [--auth A,...] [--fb-logout ok|fail] [--set int|float|string:KEY=VALUE]... "
       "[--data FILE] [--now \"YYYY-MM-DD HH:MM:SS\"] [--show KEY,...] --script \"STEP; ...\" [--resources DIR]",
       &RunSync, true},
      {"gateway", "gateway serve --port P [--fault API=KIND]... [--resources DIR]", &RunGateway, true},
      {"social",
       "social --store PREFS.db --script \"STEP; ...\" [--sign ok|fail,...] [--report ok|fail,...] "
       "[--set int|float|string:KEY=VALUE]... [--resources DIR]",
       &RunSocial, true},
      {"match", "match [--pair] --script \"STEP; ...\" [--set int|float|string:KEY=VALUE]... [--resources DIR]", &RunMatch, true},
      {"gallery", "gallery --out DIR [--language english|japanese] [--size WxH]", &RunGallery, true},
      {"notify",
       "notify --store FILE --now \"YYYY-MM-DD HH:MM:SS\" [--resources DIR] [--set int|float|string:KEY=VALUE]... "
       "[--messages \"A|B|...\"] [--schedule JSON]... [--answer true|false|fail] --script \"TOKENS\"",
       &RunNotify, true},
      {"attribution",
       "attribution start [--resources DIR] [--store FILE] [--now \"YYYY-MM-DD HH:MM:SS\"] [--install T] [--country CC] "
       "[--set int|float|string:KEY=VALUE]... [--no-template] --script \"TOKENS\" | attribution cp click|impression "
       "[--resources DIR] [--store FILE] [--set ...] [--country CC] [--offline] [--click-url URL] [--impression-url URL] "
       "--param K=V...",
       &RunAttribution, true},
      {"promo",
       "promo --tiles A,B,... [--repo NAME] [--store FILE] [--set int|float|string:KEY=VALUE]... [--remote KEY=TEXT]... "
       "[--cloud ok|fail] [--fetch success|pending|failure] [--ads running|stopped] [--amazon] [--area W,H] [--aspect A] "
       "--script \"TOKENS\"",
       &RunPromo, true},
      {"analytics",
       "analytics sim [--resources DIR] [--store FILE] [--now \"YYYY-MM-DD HH:MM:SS\"] [--install T] [--country CC] "
       "[--culture C] [--set int|float|string:KEY=VALUE]... [--show KEY,...] [--remote-config TEXT | --remote-fail "
       "error|throttled | --remote-pending] [--check available|unavailable|fault] [--log-url URL] --script \"TOKENS\"",
       &RunAnalytics},
      {"support",
       "support help [--resources DIR] [--platform android|ios|editor] [--set int|float|string:KEY=VALUE]... "
       "--script \"create init token:T help contact meta:K=V\" | support deeplink URL",
       &RunSupport, true},
      {"consent",
       "consent run [--resources DIR] [--store FILE] [--set int|float|string:KEY=VALUE]... [--country CC] [--language L] "
       "[--orientation O] [--platform android|ios] [--ios-version V] [--version V] --script \"TOKENS\"",
       &RunConsent, true},
      {"session",
       "session [--resources DIR] [--store FILE] [--now \"YYYY-MM-DD HH:MM:SS\"] [--version V] [--culture C] "
       "[--remote KEY=N]... [--set int|float|string:KEY=VALUE]... [--show KEY,...] [--ads video=complete|cancel|fail|none] "
       "[--offline] [--nav \"STEP; ...\"] [--country CC] [--consent \"TOKENS\"] [--screenshot FILE.png] --json",
       &RunSession, true},
      {"cheatpad",
       "cheatpad [--resources DIR] [--store FILE] [--now \"YYYY-MM-DD HH:MM:SS\"] [--set int|float|string:KEY=VALUE]... "
       "--script \"TOKENS\" --json",
       &RunCheatpad, true},
      {"autoplay",
       "autoplay [--data FILE] [--resources DIR] [--store FILE] [--pack N] [--levels LIST] [--play-count K] [--advance] "
       "[--random COUNT] [--seed S] [--timescale X] [--sheet NAME] [--sheet-url URL] [--sheet-id ID] [--log-url URL] "
       "[--out FILE] [KEY=VALUE]... --json",
       &RunAutoplay, true},
      {"ui",
       "ui autolist ROWS --view H (--height S | --heights a,b,...) --scroll y1,... | ui snap --items w1,... --viewport W "
       "[--screen-spacing] [--dots D,I --align top|bottom --offset O] --script \"...\" | ui pagegrid --script \"p,c,r ...\" | "
       "ui safearea --screen WxH [--safe x,y,w,h] [--platform android|iphone] [--editor] [--fake-notch] [--notch TOP,BOTTOM] "
       "[--portrait] --script \"...\" | ui shadow --distance X,Y --fade D --script \"...\""
       " | ui input [--pattern DIGITS]... --script \"...\"",
       &RunUi, true},
      {"editor", "editor --project DIR --script \"TOKENS\" [--store PREFS.db] [--json]", &RunEditor, true},
      {"tween", "tween sample EASE [--steps N] [--duration S] [--amplitude A] [--period P] [--overshoot O]", &RunTween, true},
      {"mesh", "mesh dump circle|hexagon|star", &RunMesh, true},
      {"transition", "transition trace NAMES [--change-time S] [--dt S]", &RunTransition, true},
      {"motion", "motion OP ARGS [--dt S] [--seconds T]", &RunMotion, true},
      {"ads",
       "ads sim --config FILE --zones FILE --script \"...\" [--store PREFS.db] [--store-type LABEL] [--country CC] "
       "[--targeting yes|no] [--ecpm-host URL] [--ecpm-timeout S] [--hold-init] [--watchdogs] [--resources DIR]",
       &RunAds, true},
      {"locale", "locale show DIR --language NAME [KEY...]", &RunLocale, true},
      {"sprite",
       "sprite tiled --dimensions DX,DY [--texels W,H] [--texel-size T] [--borders L,R,T,B] [--anchor N] [--fit] | "
       "sprite progress --value V [--min A] [--max B] [--portrait] [--rotated] | "
       "sprite percent --percent P [--left-draw] [--rotated]",
       &RunSprite, true},
      {"button", "button trace [--target-scale F] [--occluder] [--hide-on-click] [--mouse] --script \"TOKENS\"",
       &RunButton, true},
      {"pager",
       "pager sim PAGES [--recycled] [--grid WxH] [--enable-below N] --script \"TOKENS\"",
       &RunPager, true},
      {"daily",
       "daily pack FILE --date YYYY-MM-DD | daily reward --now \"YYYY-MM-DD HH:MM:SS\" [--store FILE] "
       "[--set int|float|string:KEY=VALUE]... [--seed N] [--culture C] [--script \"kickoff receive receive:D next\"]",
       &RunDaily, true},
      {"season",
       "season --resources DIR --now \"YYYY-MM-DD HH:MM:SS\" [--store FILE] [--set int|float|string:KEY=VALUE]... "
       "[--culture C] [--seed S] [--template FILE]... --script \"TOKENS\"",
       &RunSeason, true},
  };
  // The reference stays valid until static objects are destroyed at exit, so callers may keep
  // pointers to rows without copying them. The vector is const, so no row can be added at run time
  // and those pointers are not moved by growth.
  return groups;
}

}  // namespace tools
