/*
 * Exercises text look-up, language switching and the sprite, material and font caches against
 * small JSON files written for each test. A test first writes its tables into the fixture's
 * temporary directory, then calls Open to make a World that reads from there, and then
 * LocalizationHelper::Initialize to load them. From then on ChangeLanguage drives everything: it
 * saves the choice and tells the listeners and components, whose visible state is compared.
 * Messages are checked through a log capture, because bad tables and failed look-ups are reported
 * there while the calls carry on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "presentation/services/localization_components.h"
#include "presentation/services/localization_helper.h"
#include "tests/foundation/log_capture.h"

namespace {

namespace fs = std::filesystem;
using namespace ZarnModule::Localization;
using namespace ZarnModule::ResourceCacheSystem;
using ZarnModule::FontAssetCacheSystem::FontAssetCacheHelper;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes each language change as one string such as "a:Unknown>English". Several recorders write
// into one vector, which is how the order between listeners becomes visible; the vector is not
// owned and must outlive them.
class Recorder : public ILocalizationListener {
 public:
  explicit Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnChangeLanguage(DeviceLanguage o, DeviceLanguage n) override {
    log_->push_back(name_ + ":" + engine::ToString(o) + ">" + engine::ToString(n));
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Gives each test an empty resource directory and a World that can be reopened on it. The process
// id in the directory name keeps test processes running side by side apart.
class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() {
    dir_ = fs::temp_directory_path() / ("localization_test_" + std::to_string(::getpid()));
    // A directory left behind by an earlier process with the same id would bring old tables and
    // saved preferences into this test.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Localization");
  }
  ~LocalizationTest() override {
    // The World goes first because its preferences file lies in the directory deleted next.
    world_.reset();
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  // Calling this again acts like a restart of the program: the old World is destroyed before the
  // new one is made, while the tables and prefs.db stay on disk. The device language is set before
  // the caller can ask for a language, since the first choice depends on it.
  engine::World& Open(engine::SystemLanguage system = engine::SystemLanguage::English) {
    world_.reset();
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    engine::Application::Settings().systemLanguage = system;
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    return *world_;
  }
  std::vector<std::string> Errors(const std::string& part) { return log_.From(part); }

  fs::path dir_;
  std::unique_ptr<engine::World> world_;
  // Captures from the start of the test and across every Open, so counts taken from it cover all
  // Worlds of the test.
  testutil::LogCapture log_;
};

// The "Language" row is the header that names the columns. "Klingon" is a name without a
// DeviceLanguage, "only_en" is shorter than the header, and "two" holds a backslash and an n after
// JSON parsing, not a real line break.
constexpr const char* kTable = R"([
  {"key": "Language", "values": ["English", "Japanese", "Klingon"]},
  {"key": "LEVEL", "values": ["LEVEL", "レベル", "lvl"]},
  {"key": "only_en", "values": ["English only"]},
  {"key": "two", "values": ["one\\ntwo"]}
])";

TEST_F(LocalizationTest, ColumnsFollowTheHeaderAndUnknownNamesAreUnknown) {
  Open();
  LocalizationString table;
  table.LoadStringInfosFromJson(kTable);
  std::string s;
  EXPECT_TRUE(table.TryGetString(DeviceLanguage::Japanese, "LEVEL", s));
  EXPECT_EQ(s, "レベル");
  // The column with the unrecognised name is filed under Unknown, so its text "lvl" can still be
  // reached.
  EXPECT_TRUE(table.TryGetString(DeviceLanguage::Unknown, "LEVEL", s));
  EXPECT_EQ(s, "lvl");
  // A row with one value has nothing for the second column. The failed look-up still writes its
  // output, which then holds the key itself.
  EXPECT_FALSE(table.TryGetString(DeviceLanguage::Japanese, "only_en", s));
  EXPECT_EQ(s, "only_en");
}

// The table has no Korean column, so GetString answers from the English one without logging.
// TryGetString does not take that step and reports failure with the key. Only a key that is
// missing in English as well makes GetString log an error.
TEST_F(LocalizationTest, LookUpFallsBackToEnglishThenToTheKey) {
  Write("Localization/texts.json", kTable);
  Open(engine::SystemLanguage::Korean);
  LocalizationHelper::Initialize();
  EXPECT_EQ(LocalizationHelper::GetString("only_en"), "English only");
  EXPECT_THAT(Errors("LocalizationString"), IsEmpty());
  std::string s;
  EXPECT_FALSE(LocalizationHelper::TryGetString("only_en", s));
  EXPECT_EQ(s, "only_en");
  EXPECT_EQ(LocalizationHelper::GetString("missing"), "missing");
  EXPECT_THAT(Errors("LocalizationString"), ElementsAre("LocalizationString Not Found: missing"));
}

// The entry from a.json stays and the one from b.json is dropped with a message. Both files also
// repeat the "Language" header, yet one line is logged, so header rows do not count as duplicates.
TEST_F(LocalizationTest, ADuplicateKeepsTheFirstText) {
  Write("Localization/a.json", kTable);
  Write("Localization/b.json", R"([{"key": "Language", "values": ["English"]}, {"key": "LEVEL", "values": ["X"]}])");
  Open();
  LocalizationHelper::Initialize();
  EXPECT_EQ(LocalizationHelper::GetString("LEVEL"), "LEVEL");
  const auto lines = Errors("exception: stringKey:");
  ASSERT_EQ(lines.size(), 1u);
  // Finding the prefix at position 0 is a starts-with test, which leaves the rest of the message
  // open.
  EXPECT_EQ(lines[0].rfind("exception: stringKey: '[English, LEVEL]', ", 0), 0u) << lines[0];
}

// A fault costs as little as possible: a file that does not parse is skipped whole, a row before
// the header is skipped alone, and a row that is too long loses its surplus values. With one
// language, "long" keeps "kept" and loses "dropped". Tables in other files still load.
TEST_F(LocalizationTest, BadTablesAreNamedAndTheReadableCellsStay) {
  Write("Localization/a_broken.json", "[{\"key\": \"Language\", ");
  Write("Localization/b_rows.json", R"([{"key": "early", "values": ["x"]},
      {"key": "Language", "values": ["English"]}, {"key": "long", "values": ["kept", "dropped"]}])");
  Write("Localization/c_good.json", kTable);
  Open();
  LocalizationHelper::Initialize();
  EXPECT_EQ(Errors("Localization/a_broken.json cannot be read").size(), 1u);
  EXPECT_EQ(Errors("Localization/b_rows.json: row 'early' comes before the header row").size(), 1u);
  EXPECT_EQ(Errors("Localization/b_rows.json: row 'long' has 2 values for 1 languages").size(), 1u);
  EXPECT_EQ(LocalizationHelper::GetString("long"), "kept");
  EXPECT_EQ(LocalizationHelper::GetString("LEVEL"), "LEVEL");
}

TEST_F(LocalizationTest, ChangeLanguageSavesAndTellsListenersInOrder) {
  Open();
  std::vector<std::string> told;
  Recorder a(&told, "a"), b(&told, "b");
  // Listeners registered before Initialize hear the first choice too, as a change from Unknown.
  LocalizationHelper::AddListener(&a);
  LocalizationHelper::AddListener(&b);
  LocalizationHelper::Initialize();
  EXPECT_THAT(told, ElementsAre("a:Unknown>English", "b:Unknown>English"));
  told.clear();
  // Choosing the language already in use is no change: nobody is told and nothing is saved. The
  // missing preference also shows that the language taken from the device at start is not stored.
  LocalizationHelper::ChangeLanguage(DeviceLanguage::English);
  EXPECT_THAT(told, IsEmpty());
  EXPECT_FALSE(world_->prefs().HasKey("ZARNMODULE_LOCALIZATION_LANGUAGE"));
  LocalizationHelper::RemoveListener(&a);
  LocalizationHelper::ChangeLanguage(DeviceLanguage::Japanese);
  EXPECT_THAT(told, ElementsAre("b:English>Japanese"));
  // A second store opened on the same file sees the value while the World is still running, so the
  // change was written out at once. Choosing Japanese stores 22, and existing saves depend on that
  // number.
  EXPECT_EQ(engine::PrefsStore(dir_ / "prefs.db").GetInt("ZARNMODULE_LOCALIZATION_LANGUAGE"), 22) << "flushed";
  Open();  // the saved language wins over the device's
  EXPECT_EQ(LocalizationHelper::GetLanguage(), DeviceLanguage::Japanese);
}

TEST_F(LocalizationTest, AManagerCannotBeReplacedOnceItExists) {
  Open();
  // Asking for the language is enough to create the default manager, so a custom one has to be set
  // before any such call.
  LocalizationHelper::GetLanguage();
  // The exception is caught by hand because its text is checked as well as its type.
  try {
    LocalizationHelper::SetManager(std::make_shared<BaseLocalizationManager>());
    FAIL() << "no exception";
  } catch (const LocalizationHelperInitializedException& e) {
    EXPECT_STREQ(e.what(), "ILocalizationManager already initialized");
  }
}

// The font goes through the same table as the text: the current font name "Body" is the key, the
// Japanese column gives "BodyJP", and that name is fetched from the font cache filled by
// fonts.json. The component also turns the backslash and n of the table into a real line break.
TEST_F(LocalizationTest, TextComponentsShowTheTextWithLineBreaksAndSwitchFonts) {
  Write("Localization/texts.json", R"([{"key": "Language", "values": ["English", "Japanese"]},
      {"key": "two", "values": ["one\\ntwo", "いち\\nに"]}, {"key": "Body", "values": ["Body", "BodyJP"]}])");
  Write("Localization/fonts.json", R"({"type": "FontAssetCacheScriptable", "fontAssets": ["Body", "BodyJP"]})");
  Open();
  LocalizationHelper::Initialize();
  auto* go = world_->CreateGameObject("two");
  // The RichText and its font must be in place before LocalizationText is added, because that
  // component takes its keys from what it finds there.
  go->AddComponent<engine::RichText>()->fontAsset = "Body";
  go->AddComponent<LocalizationText>();
  auto* fixed = world_->CreateGameObject("__NONE__");  // an empty key takes the object's name
  fixed->AddComponent<engine::RichText>()->text = "as is";
  fixed->AddComponent<LocalizationText>();
  auto* text = go->GetComponent<engine::RichText>();
  EXPECT_EQ(text->text, "one\ntwo");
  LocalizationHelper::ChangeLanguage(DeviceLanguage::Japanese);
  EXPECT_EQ(text->text, "いち\nに");
  EXPECT_EQ(text->fontAsset, "BodyJP");
  EXPECT_EQ(fixed->GetComponent<engine::RichText>()->text, "as is");
}

TEST_F(LocalizationTest, TextComponentsSwitchTheFontMaterialByItsSharedName) {
  Write("Localization/texts.json", R"([{"key": "Language", "values": ["English", "Japanese"]},
      {"key": "Outline", "values": ["Outline", "OutlineJP"]}])");
  Write("Localization/materials.json",
        R"({"type": "MaterialCacheScriptable", "materials": ["Outline", "OutlineJP"]})");
  Open();
  LocalizationHelper::Initialize();
  auto* go = world_->CreateGameObject("__NONE__");  // text left alone, material still switched
  auto* text = go->AddComponent<engine::RichText>();
  text->text = "as is";
  // The key is the name without the " (Instance)" ending, so "Outline (Instance)" is looked up as
  // "Outline" in both the table and the material cache.
  text->fontMaterial = "Outline (Instance)";  // the object's own copy of the shared material
  auto* loc = go->AddComponent<LocalizationText>();
  EXPECT_EQ(loc->fontMaterialKey, "Outline");
  EXPECT_EQ(text->fontMaterial, "Outline") << "the shared material replaces the copy";
  LocalizationHelper::ChangeLanguage(DeviceLanguage::Japanese);
  EXPECT_EQ(text->fontMaterial, "OutlineJP");
  EXPECT_EQ(text->text, "as is");
  text->fontMaterial = "Missing (Instance)";
  // Initialize reads the key anew from the material now shown, and RefreshAll then looks it up.
  // With no such material in the cache, the old one stays instead of being cleared.
  loc->Initialize();
  EXPECT_EQ(loc->fontMaterialKey, "Missing");
  loc->RefreshAll();
  EXPECT_EQ(text->fontMaterial, "Missing (Instance)") << "a material the cache lacks leaves what is shown";
}

TEST_F(LocalizationTest, SpriteRenderersAndImagesSwitchToTheLanguagesSprite) {
  Write("Localization/texts.json", R"([{"key": "Language", "values": ["English", "Japanese"]},
      {"key": "title", "values": ["title_en", "title_jp"]}])");
  Open();
  LocalizationHelper::Initialize();
  auto atlas = SpriteCacheScriptable::FromJson(nlohmann::json::parse(
      R"({"atlases": [{"name": "a", "sprites": [{"name": "title_en"}, {"name": "title_jp"}]}]})"));
  // The cache is filled by hand, as this test writes no sprite file. The table turns the key
  // "title" into a sprite name, and the cache turns that name into the sprite.
  SpriteCacheHelper::InitializeManually({atlas});
  auto* sprite = world_->CreateGameObject("sprite");
  sprite->AddComponent<engine::SpriteRenderer>()->spriteName = "title";  // its key: the current sprite
  sprite->AddComponent<LocalizationSpriteRenderer>();
  auto* image = world_->CreateGameObject("image");
  image->SetActive(false);  // its key is set before it wakes
  auto* ui = image->AddComponent<engine::UIImage>();
  image->AddComponent<LocalizationImage>()->spriteKey = "title";
  image->SetActive(true);
  EXPECT_EQ(sprite->GetComponent<engine::SpriteRenderer>()->spriteName, "title_en");
  ASSERT_TRUE(ui->sprite);
  EXPECT_EQ(ui->sprite->name, "title_en");
  LocalizationHelper::ChangeLanguage(DeviceLanguage::Japanese);
  EXPECT_EQ(sprite->GetComponent<engine::SpriteRenderer>()->spriteName, "title_jp");
  EXPECT_EQ(ui->sprite->name, "title_jp");
  image->SetActive(false);
  LocalizationHelper::ChangeLanguage(DeviceLanguage::English);
  EXPECT_EQ(ui->sprite->name, "title_jp") << "a disabled image hears nothing";
  image->SetActive(true);
  EXPECT_EQ(ui->sprite->name, "title_en") << "refreshed when enabled again";
}

// Both atlases hold a sprite "s", told apart by width 1 and 2, so the width shows which atlas
// answered.
TEST_F(LocalizationTest, SpriteCacheTakesTheFirstAtlasThenAnswersItself) {
  Open();
  testutil::LogCapture log;
  EXPECT_EQ(SpriteCacheHelper::Get("a"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u) << "not filled yet";
  auto first = SpriteCacheScriptable::FromJson(nlohmann::json::parse(
      R"({"sprites": ["loose"], "atlases": [{"name": "one", "sprites": [{"name": "s", "width": 1}]}]})"));
  auto second = SpriteCacheScriptable::FromJson(
      nlohmann::json::parse(R"({"atlases": [{"name": "two", "sprites": [{"name": "s", "width": 2}]}]})"));
  SpriteCacheHelper::InitializeManually({first, second});
  SpriteCacheHelper::InitializeManually({nullptr});  // a missing asset leaves the cache as it is
  EXPECT_EQ(SpriteCacheHelper::Get("s")->width, 1);
  EXPECT_EQ(SpriteCacheHelper::Get("s")->width, 1);
  // Two calls of Get reached the atlas once; the second was answered from the cache's own store.
  EXPECT_EQ(first->atlases[0]->lookups(), 1) << "the second look-up is the cache's";
  EXPECT_NE(SpriteCacheHelper::Get("loose"), nullptr);
  // Removal must also drop answers already stored from that atlas, or "s" would go on returning
  // width 1.
  SpriteCacheHelper::RemoveSpriteCacheScriptable(first);
  EXPECT_EQ(SpriteCacheHelper::Get("s")->width, 2) << "the removed atlas is forgotten";
  log.Clear();
  EXPECT_EQ(SpriteCacheHelper::Get("x"), nullptr);
  EXPECT_THAT(log.lines(), ElementsAre("<color=red> CANNOT FIND SPRITE: x</color>"));
  // A missing sprite is an ordinary log line, unlike a missing material or font, which is an
  // error.
  EXPECT_THAT(log.types(), ElementsAre(engine::LogType::Log));
}

TEST_F(LocalizationTest, MaterialAndFontMissesAreErrors) {
  // "MaterialCacheInfo" is accepted as a type name just as "MaterialCacheScriptable" is.
  Write("Localization/m.json", R"({"type": "MaterialCacheInfo", "materials": ["Outline"]})");
  Open();
  LocalizationHelper::Initialize();
  testutil::LogCapture log;
  EXPECT_NE(MaterialCacheHelper::Get("Outline"), nullptr);
  EXPECT_EQ(MaterialCacheHelper::Get("Bold"), nullptr);
  EXPECT_EQ(FontAssetCacheHelper::Get("Body"), nullptr);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], "<color=red>CANNOT FIND MATERIAL: Bold</color>");
  EXPECT_THAT(log.types(), ElementsAre(engine::LogType::Error, engine::LogType::Error));
  EXPECT_EQ(LocalizationHelper::GetSprite("  "), nullptr) << "a blank name looks nothing up";
}

TEST_F(LocalizationTest, InitializeAsyncReportsItsThreeSteps) {
  Write("SpriteCacheScriptable.json", R"({"type": "SpriteCacheScriptable", "sprites": ["a"]})");
  Open();
  std::vector<float> steps;
  // The first step runs inside the call itself, so 0.33 is there before any tick; the other two
  // need the World to advance. The callback holds a reference to steps, which therefore has to
  // outlive the task.
  auto task = ResourcesCacheHelper::InitializeAsync([&](float p) { steps.push_back(p); });
  EXPECT_THAT(steps, ElementsAre(0.33f));
  world_->Tick(0.02f);
  world_->Tick(0.02f);
  EXPECT_THAT(steps, ElementsAre(0.33f, 0.66f, 1.0f));
  EXPECT_NE(SpriteCacheHelper::Get("a"), nullptr);
  auto quick = ResourcesCacheHelper::InitializeAsync();
  EXPECT_TRUE(quick.IsCompletedSuccessfully()) << "no sink: one go";
}

TEST_F(LocalizationTest, TheFontHookFollowsItsSetting) {
  Write("FontAssetCacheScriptable.json", R"({"type": "FontAssetCacheScriptable", "fontAssets": ["Body"]})");
  Open();
  FontAssetCacheHelper::InitializeOnLoad();
  EXPECT_NE(FontAssetCacheHelper::FontAssetCacheManager(), nullptr) << "on when the setting is absent";
  // The setting is written before the World is reopened. The new World starts without a font
  // manager, so the null result comes from the setting and not from the earlier run.
  Write("zarnmodule.configuration.json", R"({"autoLoadFontAsset": false})");
  Open();
  FontAssetCacheHelper::InitializeOnLoad();
  EXPECT_EQ(FontAssetCacheHelper::FontAssetCacheManager(), nullptr);
}

}  // namespace
