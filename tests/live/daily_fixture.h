#pragma once
// A small level data set for the daily puzzle's chooser, written to a temporary resources folder,
// a world on it with a manual clock at a chosen local date, and recorded analytics. Level i of
// the pack at position p has the key "p<p>.<i>".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "engine/core/world.h"
#include "foundation/util/date_time.h"
#include "live/daily/daily_puzzle.h"
#include "puzzle/data/level_data.h"
#include "puzzle/data/level_data.pb.h"

namespace dailytest {

// A pack as a list of (width, count) groups, in order.
using PackWidths = std::vector<std::pair<int, int>>;

class Recorder : public IAnalyticsSender {
 public:
  std::vector<std::vector<std::string>> events;  // name, then the values
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& p) override {
    std::vector<std::string> e{name};
    for (auto& [k, v] : p.ToStringDictionary()) e.push_back(v);
    events.push_back(e);
  }
  std::vector<std::vector<std::string>> Named(const std::string& name) const {
    std::vector<std::vector<std::string>> out;
    for (auto& e : events)
      if (e[0] == name) out.emplace_back(e.begin() + 1, e.end());
    return out;
  }
};

inline foundation::DateTime Date(int y, int m, int d) { return *foundation::DateTime::FromParts(y, m, d); }

// The n-th date (from 0) of the year falling on the weekday (Sunday 0).
inline foundation::DateTime Nth(int year, int weekday, int n) {
  foundation::DateTime d = Date(year, 1, 1);
  while (d.DayOfWeek() != weekday) d = d.AddDays(1);
  return d.AddDays(7.0 * n);
}

class DailyWorld : public ::testing::Test {
 protected:
  DailyWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "daily-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~DailyWorld() override {
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Packs by position; a position left empty holds one 5 x 5 level.
  void Start(const std::vector<PackWidths>& packs, const std::string& now = "2026-03-10 12:00:00") {
    pb::Data::Root root;
    root.mutable_savedata()->set_key("savedata");
    for (size_t p = 0; p < packs.size(); ++p) {
      auto* pack = root.add_packs();
      pack->set_num(static_cast<int>(p));
      pack->set_name("p" + std::to_string(p));
      pack->set_key("packs.p" + std::to_string(p));
      int i = 0;
      const PackWidths groups = packs[p].empty() ? PackWidths{{5, 1}} : packs[p];
      for (auto [width, count] : groups)
        for (int k = 0; k < count; ++k, ++i) {
          auto* lv = pack->add_levels();
          lv->set_num(i);
          lv->set_width(width);
          lv->set_height(width);
          lv->set_key("p" + std::to_string(p) + "." + std::to_string(i));
          lv->add_flows(std::string{0, static_cast<char>(width - 1)});
        }
    }
    std::ofstream(dir_ / "Data.Root.bin", std::ios::binary) << root.SerializeAsString();
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    SetNow(now);
    sender_ = std::make_shared<Recorder>();
    AnalyticsHelper::AddSender(sender_);
  }
  void SetNow(const std::string& now) {
    const auto at = foundation::ParseExactInvariant(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc);
    world_->clock().SetUtcNow(at->ToWallTime());
  }
  void Choose(foundation::DateTime d) {
    DailyPuzzle::year() = d.Year();
    DailyPuzzle::month() = d.Month();
    DailyPuzzle::day() = d.Day();
  }
  static std::vector<std::string> Keys(const std::vector<std::shared_ptr<Data::Level>>& levels) {
    std::vector<std::string> out;
    for (auto& l : levels) out.push_back(l ? l->key.value_or("?") : "none");
    return out;
  }
  // Keys "p<pack>.<i>" for each i.
  static std::vector<std::string> KeysOf(int pack, std::vector<int> idx) {
    std::vector<std::string> out;
    for (int i : idx) out.push_back("p" + std::to_string(pack) + "." + std::to_string(i));
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<Recorder> sender_;
};

}  // namespace dailytest
