/*
 * Checks the node tree and what is built on it: placement, path lookup, hit testing, toggle groups
 * and grid layout, then scene loading and the log viewer. Most UI tests make a root with its pivot
 * at the origin, so expected coordinates can be worked out directly from its size. Nodes made with
 * Add belong to the tree, and the tests keep plain pointers to them. Scene loading moves on only
 * when Update is called, and the log viewer test changes process-wide log switches that it must
 * set back.
 */
#include <gtest/gtest.h>

#include "platform/log_viewer.h"
#include "platform/scene_manager.h"
#include "platform/ui_layout.h"
#include "platform/ui_node.h"
#include "platform/ui_toggle.h"

using namespace ZQ::Platform;

namespace {


TEST(UITreeTest, AnchorsPivotAndStretchPlaceNodes) {
    UINode root("root");
    root.pivot = {0, 0};
    root.size = {1080, 1920};
    auto* corner = root.Add<UINode>("Corner");
    corner->SetAnchors({1, 1}, {1, 1});
    corner->pivot = {1, 1};
    corner->size = {100, 50};
    corner->position = {-10, -20};
    // Both anchors sit at the parent's far corner and the pivot at the node's own, so the origin
    // is the corner plus the offset less the size: 970 and 1850.
    Rect b = corner->WorldBounds();
    EXPECT_FLOAT_EQ(b.x, 1080 - 10 - 100);
    EXPECT_FLOAT_EQ(b.y, 1920 - 20 - 50);
    auto* panel = root.Add<UINode>("Panel");
    // An inset of 40 on every side leaves 1080 - 80 = 1000 wide and 1920 - 80 = 1840 high.
    panel->Stretch(40);
    Rect p = panel->WorldBounds();
    EXPECT_FLOAT_EQ(p.x, 40);
    EXPECT_FLOAT_EQ(p.w, 1000);
    auto* child = panel->Add<UINode>("Child");
    child->SetAnchors({0, 0}, {0, 0});
    child->pivot = {0, 0};
    child->size = {10, 10};
    EXPECT_FLOAT_EQ(child->WorldBounds().x, 40) << "children are placed in the parent's rectangle";
    panel->rotation = 90;
    panel->scale = {0.5f, 0.5f};
    // The bounds enclose the turned rectangle, so the width comes from the old height: 1840 * 0.5
    // = 920.
    Rect turned = panel->WorldBounds();
    EXPECT_NEAR(turned.w, 1840 * 0.5f, 0.01f) << "a quarter turn swaps the sides";
}

TEST(UITreeTest, FindByPathAndHitTestHonourVisibilityAndClipping) {
    UINode root("root");
    root.pivot = {0, 0};
    root.size = {1000, 1000};
    auto* box = root.Add<UINode>("Box");
    box->size = {200, 200};  // centred: 400..600
    box->clip = true;
    struct Touchable : UINode {
        using UINode::UINode;
        bool Interactive() const override { return true; }
    };
    auto* inner = box->Add<Touchable>("Inner");
    inner->size = {600, 100};  // sticks out of the clipping box on both sides
    EXPECT_EQ(root.Find("Box/Inner"), inner);
    EXPECT_EQ(root.Find("Inner"), inner);
    EXPECT_EQ(root.Find("Box/Nothing"), nullptr);
    EXPECT_EQ(inner->Path(), "Box/Inner");
    // Inner spans 200 to 800 across, but the box clips it to 400 to 600. The point at 250 is
    // therefore inside the node and still misses.
    EXPECT_EQ(root.HitTest({500, 500}), inner);
    EXPECT_EQ(root.HitTest({250, 500}), nullptr) << "clipped away";
    auto* cover = root.Add<Touchable>("Cover");
    cover->size = {100, 100};
    EXPECT_EQ(root.HitTest({500, 500}), cover) << "the later sibling is on top";
    cover->order = -1;
    EXPECT_EQ(root.HitTest({500, 500}), inner) << "unless its order puts it below";
    // Hiding the parent hides Inner too, although its own flag is untouched, so the cover is hit
    // despite its lower order.
    box->visible = false;
    EXPECT_FALSE(inner->IsShownInTree());
    EXPECT_EQ(root.HitTest({500, 500}), cover);
}

TEST(UITreeTest, ToggleGroupKeepsOneOn) {
    UINode root("root");
    UIToggleGroup group;
    auto* a = root.Add<UIToggle>("A", "a", &group);
    auto* b = root.Add<UIToggle>("B", "b", &group);
    int changes = 0;
    a->OnValueChanged.Add([&](bool) { ++changes; });
    a->SetIsOn(true);
    b->SetIsOn(true);
    EXPECT_FALSE(a->IsOn());
    EXPECT_EQ(group.ActiveToggle(), b);
    // Only A is observed: once when it is switched on, and once when the group switches it off for
    // B.
    EXPECT_EQ(changes, 2);
    b->OnPointerUp({}, true);  // tapping the one that is on does not leave none
    EXPECT_TRUE(b->IsOn());
    root.RemoveChild(b);  // a removed toggle leaves the group
    a->SetIsOn(true);
    EXPECT_EQ(group.ActiveToggle(), a);
}

// A scene's group often ends before the tree that holds its toggles.
TEST(UITreeTest, ToggleGroupEndingFirstLetsItsTogglesGo) {
    UINode root("root");
    UIToggle* a = nullptr;
    UIToggle* b = nullptr;
    {
        // The inner scope ends the group while the tree and both toggles are still alive.
        UIToggleGroup group;
        a = root.Add<UIToggle>("A", "a", &group);
        b = root.Add<UIToggle>("B", "b", &group);
        a->SetIsOn(true);
        EXPECT_EQ(a->Group(), &group);
    }
    EXPECT_EQ(a->Group(), nullptr);
    EXPECT_EQ(b->Group(), nullptr);
    // The same tap left the toggle on while it had a group, so switching off here shows that the
    // tie is gone.
    a->OnPointerUp({}, true);  // a lone toggle switches off
    EXPECT_FALSE(a->IsOn());
    b->SetIsOn(true);
    root.RemoveChild(b);  // and leaves no group behind when it ends
}

TEST(UITreeTest, GridLayoutWrapsAndFitsItsHeight) {
    UINode root("root");
    root.pivot = {0, 0};
    root.size = {1000, 1000};
    auto* grid = root.Add<UILayout>("Grid", UILayout::Kind::Grid);
    grid->SetAnchors({0, 0}, {1, 0});
    grid->pivot = {0.5f, 0};
    // With anchors spanning the parent, the size is added to the span: 1000 - 660 = 340, which is
    // 3 * 100 + 2 * 10.
    grid->size = {-660, 0};  // 340 wide: three 100-wide cells with 10 between
    grid->cellSize = {100, 50};
    grid->spacing = 10;
    grid->fitHeight = true;
    for (int i = 0; i < 7; ++i) grid->Add<UINode>("c" + std::to_string(i));
    // Positions and the fitted height are read only after this update, which lets the layout place
    // its children.
    grid->Update(0);
    // Three cells fit a row, so index 3 opens the second row at 50 + 10 = 60. Index 5 is in the
    // third column at 2 * 110 = 220, and index 6 opens the third row at 120.
    EXPECT_EQ(grid->Children()[3]->position, (Vec2{0, 60}));
    EXPECT_EQ(grid->Children()[5]->position, (Vec2{220, 60}));
    EXPECT_EQ(grid->Children()[6]->position, (Vec2{0, 120}));
    // Three rows and two gaps: 3 * 50 + 2 * 10.
    EXPECT_FLOAT_EQ(grid->RectSize().y, 170);
}

class StepScene : public Scene {
public:
    // The counter belongs to the test and must outlive the scene, which holds only a pointer to
    // it.
    explicit StepScene(int* built) : _built(built) {}
    int LoadSteps() const override { return 3; }
    void LoadStep(int) override { ++*_built; }

private:
    int* _built;
};

TEST(SceneManagerTest, LoadingReportsProgressAndHoldsActivation) {
    SceneManager scenes;
    int built = 0, activations = 0;
    scenes.Register(ZQ::ZQ_Scenes::MAIN_MENU, [&] { return std::make_unique<StepScene>(&built); });
    scenes.OnSceneActivated.Add([&](int id) {
        ++activations;
        EXPECT_EQ(id, int(ZQ::ZQ_Scenes::MAIN_MENU));
    });
    auto load = scenes.LoadAsync(ZQ::ZQ_Scenes::MAIN_MENU);
    ASSERT_TRUE(load);
    load->allowSceneActivation = false;
    // More updates than the three steps need, so a load that activated by itself or repeated a
    // step would be caught.
    for (int i = 0; i < 10; ++i) scenes.Update();
    EXPECT_EQ(built, 3);
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f) << "held at 0.9 until allowed";
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(scenes.Active(), nullptr);
    load->allowSceneActivation = true;
    scenes.Update();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(activations, 1);
    EXPECT_NE(scenes.Active(), nullptr);
    // This id was never registered with the manager above, so no load is started.
    EXPECT_EQ(scenes.LoadAsync(ZQ::ZQ_Scenes::TUTORIAL_MINEIRO), nullptr) << "unknown scenes are refused";
}

}  // namespace

namespace {

TEST(LogViewerTest, KeepsRecentLinesWithTheirLevelsAndSkipsTraces) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    LogViewer viewer;
    EXPECT_FALSE(viewer.IsShown()) << "hidden until asked";
    ZQ::Core::Log::Info("dealt");
    ZQ::Core::Log::Warning("slow");
    ZQ::Core::Log::Error("broken");
    // Debug output is switched on for this one line, so its absence from the viewer is the
    // viewer's own choice and not the log dropping it.
    ZQ::Core::Log::SetDebugEnabled(true);
    ZQ::Core::Log::Debug("bot reasoning");
    ZQ::Core::Log::SetDebugEnabled(false);
    ASSERT_EQ(viewer.Lines().size(), 3u);
    EXPECT_EQ(viewer.Lines()[1].level, ZQ::Core::LogLevel::Warning);
    EXPECT_NE(LogViewer::LevelColor(ZQ::Core::LogLevel::Error), LogViewer::LevelColor(ZQ::Core::LogLevel::Info));
    // Numbering starts at 0, so the last of MAX_LINES + 5 lines is MAX_LINES + 4. Finding it at
    // the back shows that the oldest lines make way, not the newest.
    for (std::size_t i = 0; i < LogViewer::MAX_LINES + 5; ++i) ZQ::Core::Log::Info("line " + std::to_string(i));
    EXPECT_EQ(viewer.Lines().size(), LogViewer::MAX_LINES);
    EXPECT_EQ(viewer.Lines().back().text, "line " + std::to_string(LogViewer::MAX_LINES + 4));
    viewer.Toggle();
    EXPECT_TRUE(viewer.IsShown());
    ZQ::Core::Log::SetConsoleEnabled(true);
}

}  // namespace
