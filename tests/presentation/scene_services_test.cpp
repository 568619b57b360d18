/*
 * Checks three helpers around the director: the scene graph reader, the widget factory and a scene
 * event. Each test gets an empty resource root in the temporary directory, which the world is
 * pointed at and TearDown deletes, so the files a test writes are the resources it reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>
#include <unistd.h>

#include "engine/core/prefabs.h"
#include "presentation/director/scene.h"
#include "tests/presentation/scene_fixture.h"

namespace {

namespace fs = std::filesystem;

// The type name leads to the template: ButtonWidgetHandler is created from
// widgets/ButtonWidget.json.
struct ButtonWidgetHandler : engine::Cloneable<ButtonWidgetHandler> {
  int taps = 0;
};

class SceneServices : public ::testing::Test {
 protected:
  static fs::path MakeRoot() {
    // The process id keeps test processes running side by side apart; remove_all clears what an
    // earlier run with the same id left.
    auto root = fs::temp_directory_path() / ("scene_services_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "widgets");
    return root;
  }
  static engine::World::Options Opts(const fs::path& root) {
    engine::World::Options o;
    o.resourcesRoot = root;
    return o;
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next call reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
  void TearDown() override { fs::remove_all(root); }
  // Must stay above world, whose initializer reads it.
  fs::path root = MakeRoot();
  testutil::LogCapture logs;
  engine::World world{Opts(root)};
};

TEST_F(SceneServices, SceneGraphReadsTheDescriptionOrNamesLineAndColumn) {
  Write("SceneGraph.txt", R"({"uScenes": [{"name": "play", "scenes": ["MainScene", "PlayScene"], "popups": ["Clear"]}]})");
  auto g = OmbCommon::SceneGraph::Get();
  ASSERT_TRUE(g);
  ASSERT_EQ(g->uScenes.size(), 1u);
  EXPECT_EQ(g->uScenes[0].scenes[1], "PlayScene");
  EXPECT_EQ(g->uScenes[0].popups[0], "Clear");
  Write("SceneGraph.txt", "{\n  \"uScenes\": [\n    {\"name\": }\n  ]\n}");
  EXPECT_FALSE(OmbCommon::SceneGraph::Get());
  auto lines = logs.From("SceneGraph: JSON reader parse error: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" on Line:3  Col:14"), std::string::npos) << lines[0];
}

TEST_F(SceneServices, WidgetCopiesTheTemplateNamedAfterTheHandler) {
  engine::ComponentTypes::Register<ButtonWidgetHandler>("ButtonWidgetHandler");
  Write("widgets/ButtonWidget.json",
        R"({"name": "ButtonWidget", "position": [3, 4, 0], "components": [{"type": "ButtonWidgetHandler"}]})");
  auto* w = Widget::Create<ButtonWidgetHandler>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->name(), "ButtonWidget(Clone)");
  // The template lies at (3, 4, 0), but the copy starts at the origin.
  EXPECT_EQ(w->transform().position(), (engine::Vector3{0, 0, 0}));
  // A template turned in any axis gives an upright copy.
  auto& turned = engine::Prefabs::Get().Load("widgets/ButtonWidget")->transform();
  // The turns are made on the loaded template in memory; the JSON file stays as written.
  turned.localRotationX = 10;
  turned.localRotationY = 20;
  turned.localRotationZ = 30;
  auto& upright = Widget::Create<ButtonWidgetHandler>()->transform();
  EXPECT_EQ(std::vector<float>({upright.localRotationX, upright.localRotationY, upright.localRotationZ}),
            std::vector<float>(3, 0));
  EXPECT_NE(Widget::Create<ButtonWidgetHandler>(), w) << "a new copy each time";
  // This type has no template, so the result is null, and its name, without a Handler ending,
  // appears whole in the log.
  EXPECT_FALSE(Widget::Create<scenetest::SceneRecorder>());
  EXPECT_EQ(logs.From("Widget.Create : no template 'SceneRecorder'").size(), 1u);
}

TEST_F(SceneServices, SceneEnteredEventIsAPlainHolder) {
  int calls = 0;
  auto& e = ZarnModule::SceneBase::GameSceneEvent::OnDidEnter();
  e.Add({nullptr, "t"}, [&] { ++calls; });
  e.Invoke();
  // Removal goes by an equal key, not by the function. It is needed before the test returns,
  // because the listener refers to the local counter.
  EXPECT_TRUE(e.Remove({nullptr, "t"}));
  EXPECT_EQ(calls, 1);
}

}  // namespace
