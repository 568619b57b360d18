// pipepuzzle-tools play --scene on one store, killed (SIGKILL) at random moments while it plays
// and saves a level of the starter pack. After every kill the store opens, passes SQLite's
// integrity check, every level record in it reads, and no clear seen before (in the store or
// reported by a run that finished) is gone. Kills: $PIPEPUZZLE_CRASH_KILLS (default 20).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "puzzle/data/level_data.h"
#include "puzzle/data/level_data.pb.h"
#include "puzzle/logic/logic_script.h"
#include "tests/engine/sqlite_check.h"

namespace {

namespace fs = std::filesystem;

// Returns the whole file as bytes, or an empty string when it cannot be opened.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlaySceneCrashKill, SavedClearsSurviveKillsAndEveryRecordReads) {
  const char* env = std::getenv("PIPEPUZZLE_CRASH_KILLS");
  // Text that atoi cannot read counts as 0, and then no run takes place.
  const int kills = env ? std::atoi(env) : 20;
  const fs::path resource = fs::path(PP_STARTER_LEVELS);
  pb::Data::Root root;
  ASSERT_TRUE(root.ParseFromString(ReadFile(resource)));
  // The tool is given the same pack number, "1", below; the two must change together or the levels
  // would not match.
  const auto& pack = root.packs(1);
  const fs::path dir = fs::temp_directory_path() / ("play_crash_kill_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path store = dir / "prefs.db", out = dir / "out.txt";
  std::mt19937 rng(std::random_device{}());
  // Keys of the levels known to be cleared. It only grows, and the whole set is checked after each
  // kill, so a clear lost many runs later is still noticed.
  std::set<std::string> cleared;
  int finished = 0;

  for (int kill = 0; kill < kills; ++kill) {
    const int index = static_cast<int>(rng() % pack.levels_size());
    const auto& level = pack.levels(index);
    std::vector<std::vector<std::uint8_t>> flows;
    for (const auto& f : level.flows()) flows.emplace_back(f.begin(), f.end());
    // Turns the level's stored flows into the moves that solve it, so a run left alone ends with a
    // clear to save.
    const std::string script = LogicScript::SolutionScript(flows, level.width());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Truncating the file keeps an earlier run's report from being read as this one's.
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(::open("/dev/null", O_WRONLY), 2);
      ::execl(PP_TOOLS_BIN, PP_TOOLS_BIN, "play", resource.c_str(), "1", std::to_string(index).c_str(), "--scene",
              "--store", store.c_str(), "--script", script.c_str(), "--json", static_cast<char*>(nullptr));
      // Reached only if the program could not be started. _exit leaves without running the test
      // process's own exit handlers in the child.
      _exit(127);
    }
    // Waits less than 0.13 s, so a kill can land in start-up, play or saving. If the child has
    // already ended, the signal does nothing, and its process id stays taken until waitpid.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 130000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only if the run ended before the kill; then it must have succeeded and left a full
    // report.
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(out);
      ++finished;
      // The report is the last line of the output.
      std::istringstream lines(ReadFile(out));
      std::string last;
      for (std::string line; std::getline(lines, line);) last = line;
      // With exceptions turned off, bad JSON gives a discarded value, so the assertion can show
      // the line.
      const auto report = nlohmann::json::parse(last, nullptr, false);
      ASSERT_FALSE(report.is_discarded()) << last;
      if (report["cleared"] == true) cleared.insert(level.key());
    }

    engine::World world;  // the record holders read through its store
    engine::PrefsStore prefs(store);
    ASSERT_TRUE(prefs.IsOpen()) << "kill " << kill << ": " << prefs.error();
    for (const auto& l : pack.levels()) {
      // A level without a record has not been saved yet, which is no loss.
      if (!prefs.HasKey(l.key())) continue;
      Data::Level holder;
      holder.key = l.key();
      ASSERT_TRUE(holder.LoadContextFromJson(prefs.GetString(l.key())))
          << "kill " << kill << ": the record of " << l.key() << " does not read: " << prefs.GetString(l.key());
      // A run may save its clear and be killed before reporting it, so clears found in the store
      // count from now on as well.
      if (holder.record().isClear) cleared.insert(l.key());
    }
    for (const auto& key : cleared)
      ASSERT_TRUE(prefs.HasKey(key) && prefs.GetString(key).find("\"isClear\":true") != std::string::npos)
          << "kill " << kill << ": the saved clear of " << key << " is lost";
    ASSERT_EQ(testutil::IntegrityCheck(store), "ok") << "kill " << kill;
  }
  // The zeros are fixed text: a lost clear or a damaged store ends the test at an assertion before
  // this line.
  std::printf("crash-kill (play --scene): %d runs, %d finished before the kill, %zu levels cleared, 0 lost, 0 corrupt\n",
              kills, finished, cleared.size());
  // A failed assertion returns earlier, so the store and the output stay on disk for a look.
  fs::remove_all(dir);
}

}  // namespace
