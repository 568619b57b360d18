// A writer process saves the preference store in random batches and is killed (SIGKILL) at
// random moments. After every kill the store opens, passes SQLite's integrity check and holds
// exactly the state after one whole batch: the last one whose Save() the writer reported, or
// the one after it (committed, killed before it could report). Kills: $PIPEPUZZLE_CRASH_KILLS
// (default 20); scripts/fuzz runs a long series.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/prefs_store.h"
#include "tests/engine/sqlite_check.h"

namespace {

using engine::PrefsStore;
using State = std::map<std::string, PrefsStore::Value>;

constexpr const char* kLastKey = "batch";
constexpr int kKeys = 40;

// Batch n's changes, the same in writer and checker: some keys set to values of n (every type,
// texts long enough to span pages), some deleted, and the batch number itself.
void ApplyBatch(int n, State& state) {
  std::mt19937 rng(static_cast<unsigned>(n) * 2654435761u);
  const int changes = 1 + static_cast<int>(rng() % 24);
  for (int i = 0; i < changes; ++i) {
    const std::string key = "k" + std::to_string(rng() % kKeys);
    switch (rng() % 4) {
      case 0: state[key] = static_cast<int32_t>(n); break;
      case 1: state[key] = static_cast<float>(n) + 0.5f; break;
      case 2: state[key] = std::string(rng() % 3000, static_cast<char>('a' + n % 26)) + std::to_string(n); break;
      default: state.erase(key); break;
    }
  }
  state[kLastKey] = static_cast<int32_t>(n);
}

void Write(PrefsStore& store, const State& before, const State& after) {
  for (const auto& [key, value] : before)
    if (!after.count(key)) store.DeleteKey(key);
  for (const auto& [key, value] : after) {
    if (const auto* i = std::get_if<int32_t>(&value)) store.SetInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
  }
}

State StateAfter(int last) {
  State s;
  for (int n = 1; n <= last; ++n) ApplyBatch(n, s);
  return s;
}

// The writer: continues after the store's last batch and reports each returned save on `ack`.
[[noreturn]] void RunWriter(const std::filesystem::path& path, int ack) {
  PrefsStore store(path);
  if (!store.IsOpen()) _exit(3);
  int n = store.GetInt(kLastKey, 0);
  State state = StateAfter(n);
  for (;;) {
    State next = state;
    ApplyBatch(++n, next);
    Write(store, state, next);
    if (!store.Save()) _exit(4);
    if (::write(ack, &n, sizeof n) != sizeof n) _exit(5);
    state = std::move(next);
  }
}

TEST(PrefsCrashKill, EveryReturnedSaveSurvivesAKillAndNoSaveIsHalfDone) {
  const char* env = std::getenv("PIPEPUZZLE_CRASH_KILLS");
  const int kills = env ? std::atoi(env) : 20;
  const auto dir = std::filesystem::temp_directory_path() / ("prefs_crash_kill_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto path = dir / "prefs.db";
  std::mt19937 rng(std::random_device{}());
  int acked = 0, committed = 0, unreported = 0;
  State model;  // the state after batch `committed`

  for (int kill = 0; kill < kills; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      RunWriter(path, fds[1]);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit " << WEXITSTATUS(status);
    for (int n; ::read(fds[0], &n, sizeof n) == sizeof n;) acked = n;
    ::close(fds[0]);

    {
      // Opening for writing rolls a hot journal back, as the game's next start does.
      PrefsStore store(path);
      ASSERT_TRUE(store.IsOpen()) << "kill " << kill << ": " << store.error();
      const int last = store.GetInt(kLastKey, 0);
      ASSERT_GE(last, committed) << "kill " << kill << ": a committed batch was undone";
      ASSERT_GE(last, acked) << "kill " << kill << ": a reported save was lost";
      // Beyond what the store held or the writer reported, only the save in flight may be there.
      const int known = std::max(acked, committed);
      ASSERT_LE(last, known + 1) << "kill " << kill << ": the store holds batch " << last << ", known " << known;
      for (int n = committed + 1; n <= last; ++n) ApplyBatch(n, model);
      ASSERT_TRUE(store.values() == model) << "kill " << kill << ": batch " << last << " is half saved";
      if (last == known + 1) ++unreported;
      committed = last;
    }
    ASSERT_EQ(testutil::IntegrityCheck(path), "ok") << "kill " << kill;
  }
  std::printf("crash-kill: %d kills, %d batches saved, %d committed but killed before reporting, 0 lost, 0 corrupt\n",
              kills, committed, unreported);
  std::filesystem::remove_all(dir);
}

}  // namespace
