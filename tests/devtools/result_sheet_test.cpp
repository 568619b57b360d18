// Result sheets: the rows' cells, the spreadsheet client's forms against a fake web-script on a
// loopback server, the writer's row placement and its wait for the sheet, the runner's and the
// recorder's rows, and the settings (unset: a warning naming it, nothing sent; never logged).
#include <gtest/gtest.h>

#include <fstream>

#include "devtools/autoplay/solver_handler.h"
#include "devtools/cheat/google_sheet_manager.h"
#include "devtools/cheat/solver_manager.h"
#include "devtools/cheat/solver_result_logger.h"
#include "tests/fixtures/sheet_endpoint.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

using testutil::SheetEndpoint;
using ZarnModule::GoogleSpreadSheet::GoogleSheetManager;

constexpr const char* kSheetId = "1AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcd";  // 44 characters

// A row whose cells are handed in by the test, so a written row can be recognised by its text.
struct Cells : ZarnModule::CheatPad::IBaseSheetData {
  std::vector<std::string> cells;
  explicit Cells(std::vector<std::string> c) : cells(std::move(c)) {}
  std::vector<std::string> GetValue() const override { return cells; }
};

// One object implements both interfaces, so the same adapter serves the runner and the recorder.
// The id is a plain member because a test empties it to get a run without a sheet writer.
struct Adapter : ZarnModule::CheatPad::ISolverHandler, ZarnModule::CheatPad::IPlayRecordHandler {
  std::string id = kSheetId;
  int GetLastLevelIndex() override { return 20; }
  void StartLevel(int) override {}
  void StartSolver() override {}
  void StopSolver() override {}
  std::string GetGoogleSheetId() override { return id; }
};

class Sheets : public ::testing::Test {
 protected:
  // The endpoint is built on this server, so the server has to be declared first; members are also
  // destroyed in reverse, which lets the endpoint go before it.
  testutil::LoopbackServer loopback;
  SheetEndpoint endpoint{loopback};
  std::filesystem::path root = fixtures::FreshTestDir("result-sheet");
  std::unique_ptr<engine::World> world;
  testutil::LogCapture log;
  Adapter adapter;

  // The members are complete before this body runs, so the server starts with the endpoint already
  // built on it.
  Sheets() { loopback.Start(); }
  // The world is dropped by hand before its resources folder is deleted. Left to member
  // destruction it would outlive the folder, the adapter and the log capture, since members go in
  // reverse order of declaration.
  ~Sheets() override {
    world.reset();
    std::filesystem::remove_all(root);
  }
  // The settings are written before the world is built with this folder as its resources root. The
  // stream is a temporary that closes at the end of its statement, so the file is complete by
  // then.
  void NewWorld(nlohmann::json settings) {
    std::ofstream(root / "zarnmodule.configuration") << settings.dump();
    engine::World::Options o;
    o.resourcesRoot = root;
    world = std::make_unique<engine::World>(o);
  }
  // Only the web-script address is set here. The sheet ids stay unset, and the tests pass the
  // document id themselves.
  void NewWorld() { NewWorld({{"sheet_script_url", endpoint.Url(loopback)}}); }
  bool Until(const std::function<bool()>& pred) { return testutil::TickUntilReal(*world, pred); }
  // Pending is a static count, so this waits for the requests of the clients hidden inside the
  // logger and the recorder as well as for a client the test made itself.
  bool Idle() {
    return Until([] { return GoogleSheetManager::Pending() == 0; });
  }
  // A missing sheet and a missing row both give an empty vector, so a test can poll this before
  // the sheet exists and compare the result directly.
  std::vector<std::string> Row(const std::string& sheet, int row) {
    auto s = endpoint.sheets()[sheet];
    return s.rows.count(row) ? s.rows[row] : std::vector<std::string>{};
  }
  // No line names the web-script's address or the document id.
  void ExpectNoSecretLogged() {
    // Looks only at the lines captured up to the call, so it belongs at the end of a test, after
    // the requests have ended.
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.find(kSheetId), std::string::npos) << line;
      EXPECT_EQ(line.find("AKfycb"), std::string::npos) << line;
    }
  }
};

TEST(SheetRows, CellsOfTheSolverAndRecordRows) {
  CustomSolverResult empty;
  const auto cells = empty.GetValue();
  ASSERT_EQ(cells.size(), 12u);
  // Joining the three texts and comparing with "" proves each one empty in a single check. Indexes
  // 7 to 9 are columns 8 to 10. Numbers differ from lists: an unset number is written as "0", as
  // the next check shows.
  EXPECT_EQ(cells[7] + cells[8] + cells[9], "") << "no missions, entities or moves: empty cells 8 to 10";
  EXPECT_EQ(cells[1], "0");

  CustomSolverResult r;
  r.RepoId = "vonderil";
  r.LevelIndex = 7;
  r.RetryCount = 2;
  r.EndResult = "WIN";
  r.UsedMoveCount = 5;
  // A mission with nothing left is still written, as "b:0". Pairs are joined with a colon and
  // entries with a comma, for the moves too: {1, 2}, {3, 4} becomes "1:2,3:4". The two "0" cells
  // around the used move count come from fields this test leaves unset.
  r.LeftMissions = {{"a", 2}, {"b", 0}};
  r.LeftEntities = {{"e", 1}};
  r.MoveCoordinates = {{1, 2}, {3, 4}};
  r.CascadeCount = 9;
  r.MaxCascadeCount = 4;
  EXPECT_EQ(r.GetValue(), (std::vector<std::string>{"vonderil", "7", "2", "WIN", "0", "5", "0", "a:2,b:0", "e:1",
                                                    "1:2,3:4", "9", "4"}));
  // The header must have as many cells as a result row, or the titles would stand over the wrong
  // columns. The record sheet has the same rule with 7 cells.
  EXPECT_EQ(SolverSheetHeader().GetValue().size(), 12u);

  engine::World world;
  PlayRecordHandler::Result p;
  p.LevelNum = 12;
  // 3.25 is exact in binary, so the expected text does not depend on rounding.
  p.PlayTime = 3.25f;
  p.Retry = 2;
  p.StarCount = 3;
  p.UsedMoveCount = 6;
  p.LeftMissionsWhenFailed = {{"m", 1}, {"n", 3}};
  EXPECT_EQ(p.GetValue(), (std::vector<std::string>{"12", "3.25", "2", "3", "6", "0", "m:1,n:3"}));
  EXPECT_EQ(PlayRecordHandler::Result().GetValue().back(), "");
  EXPECT_EQ(PlayRecordHandler::SheetHeader().GetValue().size(), 7u);
}

TEST_F(Sheets, EachOrderIsOneFormWithItsFieldsInOrder) {
  NewWorld();
  GoogleSheetManager sheet(kSheetId);
  // The three orders are issued without waiting for each other. The sheet name has a space and an
  // ampersand and one cell has a quote, so the comparisons below also show that form escaping and
  // JSON quoting survive the trip.
  sheet.CreateSheet("S 1&2").Forget();
  sheet.SetRow("S 1&2", 3, 1, {"a", "b\"c"}).Forget();
  sheet.SetRange("S 1&2", 4, 2, {{"x", "y"}, {"z", ""}}).Forget();
  ASSERT_TRUE(Until([&] { return endpoint.forms().size() == 3; }));
  // A form reaches the server before the client has handled its reply, so three received forms are
  // not yet three finished requests. The log checks below need the replies.
  ASSERT_TRUE(Idle());
  using Form = SheetEndpoint::Form;
  std::vector<Form> forms = endpoint.forms();
  // Arrival order is not fixed, so the forms are sorted by the value of their first field, the
  // order name: createSheet, setRange, setRow. The order of fields inside a form is left untouched
  // and is part of the comparison.
  std::sort(forms.begin(), forms.end(), [](auto& a, auto& b) { return a[0].second < b[0].second; });
  EXPECT_EQ(forms[0], (Form{{"order", "createSheet"}, {"sheetId", kSheetId}, {"sheetName", "S 1&2"}}));
  // A range travels as a JSON array of rows and a single row as a flat array. Cells are sent as
  // strings, and an empty cell keeps its place as "".
  EXPECT_EQ(forms[1], (Form{{"order", "setRange"}, {"sheetId", kSheetId}, {"sheetName", "S 1&2"}, {"row", "4"},
                            {"col", "2"}, {"value", R"([["x","y"],["z",""]])"}}));
  EXPECT_EQ(forms[2], (Form{{"order", "setRow"}, {"sheetId", kSheetId}, {"sheetName", "S 1&2"}, {"row", "3"},
                            {"col", "1"}, {"value", R"(["a","b\"c"])"}}));
  EXPECT_FALSE(log.From("sending request...").empty());
  EXPECT_FALSE(log.From("done: True").empty());
  ExpectNoSecretLogged();
}

TEST_F(Sheets, RepliesParseOrFailTheOperation) {
  NewWorld();
  endpoint.AddSheet("old", 4);
  GoogleSheetManager sheet(kSheetId);
  // Three questions are open at the same time, and each must get its own answer whichever reply
  // comes first.
  auto has = sheet.HasSheet("old");
  auto hasNot = sheet.HasSheet("new");
  auto last = sheet.GetLastRow("old");
  ASSERT_TRUE(Until([&] { return has.IsDone() && hasNot.IsDone() && last.IsDone(); }));
  EXPECT_TRUE(has.Result()) << "\"True\" in any letter case";
  EXPECT_FALSE(hasNot.Result());
  EXPECT_EQ(last.Result(), 4);

  // The sheet "old" exists, so a plain false here would be a wrong answer. The operation has to
  // fail instead, which lets a caller tell "no such sheet" from "no answer" and not create a sheet
  // that is already there.
  endpoint.Fail("hasSheet");
  auto failed = sheet.HasSheet("old");
  ASSERT_TRUE(Until([&] { return failed.IsDone(); }));
  EXPECT_TRUE(failed.IsFaulted()) << "an error reply gives no reply and fails the question";
  EXPECT_FALSE(log.From("HTTP/1.1 500").empty());
  ExpectNoSecretLogged();
}

TEST_F(Sheets, ResultRowsLandBelowTheRowsAlreadyUsedAndTheHeaderInRowOne) {
  struct Case {
    int usedRows;  // -1: no such sheet
    int firstRow;
  };
  // Row 1 is kept for the header, so a missing, empty or header-only sheet takes its first result
  // in row 2. With 10 used rows the first free row is 11.
  for (const Case c : {Case{-1, 2}, Case{0, 2}, Case{1, 2}, Case{10, 11}}) {
    SCOPED_TRACE(c.usedRows);
    NewWorld();
    // The endpoint lives through the whole loop and keeps the forms of earlier cases, so each case
    // uses a sheet name of its own and the checks below filter by it.
    const std::string name = "run" + std::to_string(c.usedRows);
    if (c.usedRows >= 0) endpoint.AddSheet(name, c.usedRows);
    SolverResultLogger logger(kSheetId);
    logger.Create(name, std::make_shared<Cells>(std::vector<std::string>{"H1", "H2"})).Forget();
    // Create returns with its questions still unanswered, and the logger counts as busy from that
    // moment.
    EXPECT_TRUE(logger.busy());
    // Issued at once: it waits for the sheet.
    logger.SetRow(2, 1, std::make_shared<Cells>(std::vector<std::string>{"r2"})).Forget();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Until([&] { return Row(name, c.firstRow) == std::vector<std::string>{"r2"}; }));
    EXPECT_EQ(Row(name, 1), (std::vector<std::string>{"H1", "H2"}));
    size_t created = 0;
    for (const auto& f : endpoint.forms())
      created += SheetEndpoint::Field(f, "order") == "createSheet" && SheetEndpoint::Field(f, "sheetName") == name;
    // A sheet that exists but has no rows is not created again; only the case of -1 sends the
    // order.
    EXPECT_EQ(created, c.usedRows < 0 ? 1u : 0u);
    // Despite its name the offset shifts rows: callers count from row 2, and the logger adds the
    // offset. With 10 used rows it is 9, so row 2 lands in row 11; with 0 or 1 used rows it is 0.
    EXPECT_EQ(logger.columnOffset(), c.firstRow - 2);
    // The row write went out only after the sheet's questions were answered.
    const auto forms = endpoint.forms();
    // forms.size() marks "no write found yet", so only the first setRow is kept, while
    // lastQuestion is overwritten until the last match. The row comparison above has already
    // proved that a write took place.
    size_t lastQuestion = 0, firstWrite = forms.size();
    for (size_t i = 0; i < forms.size(); ++i) {
      const std::string o = SheetEndpoint::Field(forms[i], "order");
      if (SheetEndpoint::Field(forms[i], "sheetName") != name) continue;
      if (o == "hasSheet" || o == "getLastRow" || o == "createSheet") lastQuestion = i;
      if (o == "setRow" && firstWrite == forms.size()) firstWrite = i;
    }
    EXPECT_LT(lastQuestion, firstWrite);
  }
}

TEST_F(Sheets, ASheetThatCannotBePreparedTakesNoRows) {
  NewWorld();
  endpoint.Fail("hasSheet");
  SolverResultLogger logger(kSheetId);
  // The outcome of Create is dropped here, so its failure must show elsewhere: in the log, and in
  // the row write that waits for the sheet. That write has to fail without sending anything, and
  // the logger must not stay busy.
  logger.Create("broken", nullptr).Forget();
  auto write = logger.SetRow(2, 1, std::make_shared<Cells>(std::vector<std::string>{"r"}));
  ASSERT_TRUE(Until([&] { return write.IsDone(); }));
  EXPECT_TRUE(write.IsFaulted());
  EXPECT_FALSE(logger.busy());
  EXPECT_EQ(endpoint.Count("setRow"), 0u);
  EXPECT_FALSE(log.From("sheet broken was not prepared").empty());
}

TEST_F(Sheets, UnsetSettingsWarnNamingThemAndSendNothing) {
  // The settings file exists but is an empty object. The server still runs, so a form sent by
  // mistake would be recorded and caught at the end.
  NewWorld(nlohmann::json::object());
  SolverResultLogger logger(kSheetId);
  auto created = logger.Create("S", nullptr);
  ASSERT_TRUE(Until([&] { return created.IsDone(); }));
  EXPECT_TRUE(created.IsFaulted());
  EXPECT_FALSE(log.From("Setting \"sheet_script_url\" is not set").empty());

  SolverHandler::Init();
  EXPECT_EQ(SolverHandler::Instance().GetGoogleSheetId(), "");
  EXPECT_FALSE(log.From("Setting \"solver_sheet_id\" is not set").empty());
  EXPECT_EQ(PlayRecordHandler::Instance().GetGoogleSheetId(), "");
  EXPECT_FALSE(log.From("Setting \"playrecord_sheet_id\" is not set").empty());
  // A run goes on without a sheet writer.
  ZarnModule::CheatPad::SolverSetting setting;
  // The sheet name is filled in, so a blank name is not what leaves the runner without a logger.
  setting.sheetName = "S";
  setting.levels = "";
  SolverManager::Instance().SetSolverHandler(&adapter);
  adapter.id = "";
  SolverManager::Instance().InitializeSolver(setting);
  EXPECT_EQ(SolverManager::Instance().solverResultLogger(), nullptr);
  // Some frames pass first, so that work put off to a later frame has had its turn before the
  // forms are counted.
  for (int i = 0; i < 20; ++i) world->Tick(1.0f / 60);
  EXPECT_TRUE(endpoint.forms().empty());
}

TEST_F(Sheets, ARunWritesItsHeaderAndOneRowAPlay) {
  NewWorld();
  auto& m = SolverManager::Instance();
  m.SetSolverHandler(&adapter);
  m.SetSheetHeader(std::make_shared<Cells>(std::vector<std::string>{"Head"}));
  ZarnModule::CheatPad::SolverSetting setting;
  // The name carries the separators of the composed sheet names, so the rows are found under it
  // only if "#", "&" and "@" arrive unchanged.
  setting.sheetName = "20261228#1&x@me";
  setting.levels = "1-2";
  setting.playCount = 2;
  m.StartSolver(setting);
  // Two levels with two plays each make four reports. No frame is ticked in between, so the plays
  // are reported before the replies can be handled.
  for (int i = 0; i < 4 && m.IsActive(); ++i) {
    m.JustFinishLevel(true, std::make_shared<Cells>(std::vector<std::string>{"play" + std::to_string(i)}));
  }
  // Rows start at 2 below the header, so four plays take rows 2 to 5 and leave the counter at 6.
  // Each row number is settled when the play is reported, so a late or reordered write cannot move
  // it.
  EXPECT_EQ(m.logRow(), 6) << "the row number advances at once";
  ASSERT_TRUE(Until([&] { return endpoint.sheets()[setting.sheetName].rows.size() == 5; }));
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(Row(setting.sheetName, r), std::vector<std::string>{"play" + std::to_string(r - 2)});
  EXPECT_EQ(Row(setting.sheetName, 1), std::vector<std::string>{"Head"});
  ExpectNoSecretLogged();
}

TEST_F(Sheets, ARecordWritesItsRowsInTurnAndAFailedWriteDoesNotAdvance) {
  NewWorld();
  auto& m = PlayRecordManager::Instance();
  m.SetPlayRecordHandler(&adapter);
  m.SetSheetHeader(std::make_shared<Cells>(std::vector<std::string>{"Head"}));
  // Five used rows give an offset of 4: the recorder's row 2 becomes sheet row 6 and its row 3
  // becomes row 7. The counter checked below is the one without the offset, hence 4 after two
  // rows.
  endpoint.AddSheet("used", 5);
  m.StartRecord("used");
  auto row = [](const char* t) { return std::make_shared<Cells>(std::vector<std::string>{t}); };
  m.SendLog(row("a")).Forget();
  m.SendLog(row("b")).Forget();  // before the first write ended
  // Both counts must be zero before the rows and the counter can be read as final.
  ASSERT_TRUE(Until([&] { return m.Writing() == 0 && GoogleSheetManager::Pending() == 0; }));
  EXPECT_EQ(Row("used", 6), std::vector<std::string>{"a"}) << "5 used rows: the first row is row 6";
  EXPECT_EQ(Row("used", 7), std::vector<std::string>{"b"});
  EXPECT_EQ(m.recordRow(), 4);

  // The error hits only the next setRow. "lost" is tried at the recorder's row 4, sheet row 8, and
  // fails, so "c" takes that same row and the counter moves by one, to 5. The runner differs: it
  // advances without waiting for the write.
  endpoint.Fail("setRow");
  m.SendLog(row("lost")).Forget();
  m.SendLog(row("c")).Forget();
  ASSERT_TRUE(Until([&] { return m.Writing() == 0 && GoogleSheetManager::Pending() == 0; }));
  EXPECT_EQ(Row("used", 8), std::vector<std::string>{"c"}) << "the failed write left its row";
  EXPECT_EQ(m.recordRow(), 5);

  m.StopRecord();
  m.SendLog(row("after")).Forget();
  for (int i = 0; i < 20; ++i) world->Tick(1.0f / 60);
  // Row 9 is where the next record would have gone, so an empty row here shows that a stopped
  // recorder drops it.
  EXPECT_EQ(Row("used", 9), std::vector<std::string>{});
  EXPECT_FALSE(m.IsActive());
}

}  // namespace
