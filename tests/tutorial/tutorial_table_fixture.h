// The tutorial table screen in a test tree, on virtual time: a tutorial of either form, presses
// made where a finger would press (so the dimming and the raised controls decide who gets them),
// and a player who follows each screen of the overlay, or skips at a chosen one, and otherwise
// plays the first card it holds and accepts every challenge.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "engine/player.h"
#include "table/ui_end_game.h"
#include "table/ui_game_help_popup.h"
#include "table/ui_game_player_card.h"
#include "table_state_fixture.h"
#include "tutorial/game_controller_tutorial_mineiro.h"
#include "tutorial/ui_game_tutorial.h"
#include "ui/analytics_sink.h"
#include "ui/scene_loader.h"

namespace ZQ::Tutorial::Testing {

class TutorialTableTest : public Table::Testing::TableStateTest {
protected:
    static constexpr float STEP = 1.0f / 30.0f;

    TutorialTableTest() : TableStateTest("quillo-tutorial-") {}
    void SetUp() override {
        TableStateTest::SetUp();
        Core::Random::Seed(21);
        // The tree stands for the canvas, so presses land where they would on a phone.
        root.size = {1080, 1920};
        root.pivot = {0, 0};
        UI::AnalyticsSink::SetSender([this](const std::string& e) { events.push_back(e); });
        UI::SceneLoader::SetLoader([this](ZQ_Scenes scene, std::function<void()>) { loaded.push_back(scene); });
    }
    void TearDown() override {
        Close();
        UI::SceneLoader::SetLoader(nullptr);
        UI::AnalyticsSink::SetSender(nullptr);
        TableStateTest::TearDown();
    }

    void Open(GameMode form) {
        Close();
        if (form == GameMode::Mineiro) controller = std::make_unique<GameControllerTutorialMineiro>();
        else controller = std::make_unique<GameControllerTutorial>();
        controller->ForceMatchOptions(form);  // as the tutorial scene does before it builds the table
        screen = root.Add<UIGameTutorial>(*controller);
        screen->screenSize = [] { return Platform::Vec2{1080, 1920}; };
        screen->visible = false;
        screen->SetActive(true);
        acted.clear();
        screensSeen.clear();
        holding = nullptr;
    }
    void Close() {
        controller.reset();  // the controller goes while the panels it talks to still exist
        if (screen) root.RemoveChild(screen);
        screen = nullptr;
    }

    void Frame() {
        Core::Scheduler::Main().Tick(STEP);
        Platform::TweenManager::Main().Tick(STEP);
        root.UpdateTree(STEP);
    }
    void Advance(float seconds) {
        for (float t = 0; t < seconds; t += STEP) Frame();
    }

    // A tap where the node is shown: whatever is topmost there takes it. True when it was the node
    // or the overlay's raised copy of it.
    bool Press(Platform::UINode* node) {
        Platform::UINode* hit = PressDown(node);
        if (!hit) return false;
        PressUp(hit, node);
        return IsNodeOrItsCopy(hit, node);
    }
    void TapAt(Platform::Vec2 at) {
        if (Platform::UINode* hit = root.HitTest(at)) {
            const Platform::Vec2 local = hit->WorldTransform().Inverse().Apply(at);
            hit->OnPointerDown(local);
            hit->OnPointerUp(local, true);
        }
    }
    Platform::UINode* PressDown(Platform::UINode* node) {
        if (!node || !node->IsShownInTree()) return nullptr;
        const Platform::Vec2 at = node->WorldBounds().Center();
        Platform::UINode* hit = root.HitTest(at);
        if (hit) hit->OnPointerDown(hit->WorldTransform().Inverse().Apply(at));
        return hit;
    }
    void PressUp(Platform::UINode* hit, Platform::UINode* node) {
        const Platform::Vec2 at = node->WorldBounds().Center();
        hit->OnPointerUp(hit->WorldTransform().Inverse().Apply(at), true);
    }
    static bool IsNodeOrItsCopy(Platform::UINode* hit, Platform::UINode* node) {
        if (hit == node) return true;
        auto* raised = dynamic_cast<UIRaisedControl*>(hit);
        return raised && raised->Target() == node;
    }

    Table::UIGamePlayer& LocalPanel() { return *screen->PanelOf(0); }
    Player& Human() { return *controller->GetPlayerByID(0); }

    // What the player does on a shown screen of the overlay (once per showing).
    void FollowScreen(int shown) {
        if (acted.count(shown)) return;
        UITutorialScreen* s = screen->StepScreen(shown);
        Table::UIGamePlayerButton* buttons = screen->UIPlayerButton();
        switch (shown) {
            case 2: Act(shown, Find("HelpButton")); break;
            case 5:
            case 10:
            case 12: Act(shown, screen->StepCardSelected()); break;
            case 6: HoldThenTap(shown); break;
            case 8: Act(shown, buttons->BtnTruco()); break;
            case 11: Act(shown, buttons->BtnAccept()); break;
            case 13: Act(shown, buttons->BtnNum()); break;
            default: Act(shown, s->Continue()); break;
        }
    }
    void Act(int shown, Platform::UINode* control) {
        acted.insert(shown);
        const bool reached = Press(control);
        EXPECT_TRUE(reached) << "screen " << shown << ": the control it asks for did not take the tap";
    }
    // The second round of the first deal: hold the card until it turns face down, then tap it.
    void HoldThenTap(int shown) {
        Table::UIGamePlayerCard* card = screen->StepCardSelected();
        if (!holding) {
            // A tap while the card is face up plays nothing.
            const int held = Human().Hand().Size();
            Press(card);
            faceUpTapPlayed = Human().Hand().Size() != held;
            holding = PressDown(card);
            return;
        }
        if (!card->IsHided()) return;  // still holding
        PressUp(holding, card);
        holding = nullptr;
        acted.insert(shown);
        EXPECT_TRUE(Press(card));
    }
    Platform::UINode* Find(const std::string& path) { return screen->Find(path); }

    // An ordinary player, through the table's controls (closing the help menu when it is open).
    void PlayLikeAnyone() {
        if (auto* help = dynamic_cast<Table::UIGameHelpPopup*>(Find("GameHelp")); help && help->MenuShown()) {
            if (!help->Sliding()) TapAt({1040, 960});  // on the dimmed table beside the menu
            return;
        }
        Table::UIGamePlayerButton* buttons = screen->UIPlayerButton();
        switch (buttons->Shown()) {
            case ShownButtons::Move: {
                if (!Human().CanUseCard()) return;
                for (Table::UIGamePlayerCard* slot : LocalPanel().CardsController().CardsPlayerContainer()->Cards())
                    if (slot->HoldsCard() && slot->Tappable()) {
                        Press(slot);
                        return;
                    }
                return;
            }
            case ShownButtons::TrucoAnswer:
            case ShownButtons::HandOf11Answer:
                if (buttons->BtnAccept()->visible && !buttons->Hiding()) Press(buttons->BtnAccept());
                return;
            case ShownButtons::None: return;
        }
    }

    struct Run {
        bool ended = false;
        std::vector<int> screens;  // in the order they were first shown
        bool shownAfterSkip = false;
    };
    // Plays to the end screen; at screen `skipAt` (-1: never) the player skips instead. `afterSkip`
    // runs once right after the skip.
    Run PlayTutorial(int skipAt = -1, const std::function<void()>& afterSkip = nullptr, int maxFrames = 60000) {
        Run run;
        bool skipped = false;
        for (int frame = 0; frame < maxFrames && !run.ended; ++frame) {
            Frame();
            run.ended = screen->EndScreen()->visible;
            const int shown = screen->ShownScreen();
            if (shown >= 0) {
                if (std::find(run.screens.begin(), run.screens.end(), shown) == run.screens.end()) run.screens.push_back(shown);
                if (skipped) run.shownAfterSkip = true;
                if (shown == skipAt && !skipped) {
                    EXPECT_TRUE(Press(screen->StepScreen(shown)->Skip()));
                    skipped = true;
                    if (afterSkip) afterSkip();
                    continue;
                }
                FollowScreen(shown);
                continue;
            }
            if (!screen->TutorialObject()->visible) PlayLikeAnyone();
        }
        return run;
    }

    // Follows the overlay (and plays between its steps) until screen `target` shows; true then.
    bool FollowUntilScreen(int target, int maxFrames = 40000) {
        for (int frame = 0; frame < maxFrames && screen->ShownScreen() != target; ++frame) {
            Frame();
            const int shown = screen->ShownScreen();
            if (shown >= 0 && shown != target) FollowScreen(shown);
            else if (shown < 0 && !screen->TutorialObject()->visible) PlayLikeAnyone();
        }
        return screen->ShownScreen() == target;
    }

    bool Sent(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    // The arrow's tip on the canvas: the point it is placed by.
    Platform::Vec2 ArrowTip() const { return screen->TutorialArrow()->WorldTransform().Apply({0, 0}); }
    static float Covered(const Platform::Rect& a, const Platform::Rect& b) {
        const Platform::Rect i = a.Intersect(b);
        return i.w * i.h;
    }
    // The table's buttons, cards and texts shown (not the overlay's), other than the target and
    // what holds it or lies in it.
    std::vector<Platform::UINode*> TableControls(Platform::UINode* target) {
        std::vector<Platform::UINode*> out;
        auto related = [target](Platform::UINode* n) {
            for (Platform::UINode* a = n; a; a = a->Parent())
                if (a == target) return true;
            for (Platform::UINode* a = target; a; a = a->Parent())
                if (a == n) return true;
            return false;
        };
        std::function<void(Platform::UINode*)> walk = [&](Platform::UINode* n) {
            if (!n->visible || n == screen->TutorialObject()) return;
            auto* text = dynamic_cast<Platform::UIText*>(n);
            auto* card = dynamic_cast<Table::UIGamePlayerCard*>(n);
            const bool control = dynamic_cast<Platform::UIButton*>(n) || (card && card->HoldsCard()) || (text && !text->Text().empty());
            const Platform::Rect r = n->WorldBounds();
            if (control && !related(n) && r.w * r.h < 0.5f * 1080 * 1920) out.push_back(n);
            for (const auto& child : n->Children()) walk(child.get());
        };
        walk(screen);
        return out;
    }

    std::unique_ptr<GameControllerTutorial> controller;
    UIGameTutorial* screen = nullptr;
    std::vector<std::string> events;
    std::vector<ZQ_Scenes> loaded;
    std::set<int> acted;
    std::vector<int> screensSeen;
    Platform::UINode* holding = nullptr;
    bool faceUpTapPlayed = false;
};

}  // namespace ZQ::Tutorial::Testing
