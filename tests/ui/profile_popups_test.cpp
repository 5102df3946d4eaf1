// The profile popups: the nickname field and its confirm button, the avatar picker, the profile
// popup's reset, and the avatar view's fallback picture.
#include "shell_test_fixture.h"
#include "ui/profile/ui_avatar_selection.h"
#include "ui/profile/ui_nickname_selection.h"
#include "ui/profile/ui_profile_image.h"
#include "ui/profile/ui_profile_popup.h"

namespace QuilloTest {
namespace {

using ZQ::QuilloTruco::Data::QuilloTruco_Data;

class ProfilePopupsTest : public ShellTest {};

// One typed text, what the field must hold afterwards, and whether the confirm button may then be
// pressed.
struct TypingCase {
    const char* typed;
    const char* field;
    bool confirmable;
};

TEST_F(ProfilePopupsTest, TheNicknameFieldFiltersWhatIsTypedAndOnlyAcceptsALongEnoughName) {
    auto* popup = root.Add<ZQ::UI::UINicknameSelection>();
    popup->Show();
    EXPECT_EQ(popup->InputField()->Text(), QuilloTruco_Data::LocalPlayer().NickName());
    // A name needs three characters once trimmed: "ab " keeps its space in the field but counts as
    // two. Tags are removed before counting, and "Zé" counts as two characters although it takes
    // three bytes in UTF-8. A tab turns into a space, a control character is dropped, and the last
    // case is cut to 16 characters. The literal "\x07" "c" is split because \x07c would be read as
    // one escape.
    const TypingCase cases[] = {
        {"ab", "ab", false},  {"abc", "abc", true},     {"ab ", "ab ", false},       {"   ", "   ", false},
        {"<b>Zé", "Zé", false}, {"<b>Zeca", "Zeca", true}, {"a\tbc", "a bc", true}, {"ab\x07" "c", "abc", true}, {"0123456789abcdefXYZ", "0123456789abcdef", true},
    };
    // The cases share one popup, so each SetText must work out the button's state afresh, turning
    // it off again as well as on.
    for (const auto& c : cases) {
        popup->InputField()->SetText(c.typed);
        EXPECT_EQ(popup->InputField()->Text(), c.field) << c.typed;
        EXPECT_EQ(popup->ConfirmButton()->interactable, c.confirmable) << c.typed;
    }
}

TEST_F(ProfilePopupsTest, ConfirmingSavesTheTrimmedNickname) {
    auto* popup = root.Add<ZQ::UI::UINicknameSelection>();
    popup->Show();
    // The 15 characters fit the field's limit, so nothing is cut: saving drops the outer spaces
    // and shrinks the inner run of three to one.
    popup->InputField()->SetText("  Dona   Maria ");
    popup->ClickClose();
    EXPECT_EQ(QuilloTruco_Data::LocalPlayer().NickName(), "Dona Maria");
    EXPECT_TRUE(QuilloTruco_Data::LocalPlayer().IsCustomProfile());
    EXPECT_EQ(RecordedEvents(), std::vector<std::string>{"Menu:Profile:ChangeName"});
}

TEST_F(ProfilePopupsTest, ThePickerSelectsAndScrollsToThePlayersAvatar) {
    // Christmas: two screens of avatars, so there is somewhere to scroll to.
    ZQ::App::GlobalRemoteVars::ApplyRemoteSettings(
        {ZQ::App::GlobalRemoteVars::ConfigOrigin::Remote, "production", ZQ::Core::Json{{"season-event-type", "xmas"}}});
    QuilloTruco_Data::LocalPlayer().SetAvatar("xmas\\truco_avatar_0023");
    auto* picker = root.Add<ZQ::UI::UIAvatarSelection>();
    picker->Show();
    // Three frames pass before the selection and the scroll position are read.
    Advance(0.05f);
    // These two checks stop the test on failure, because the lines below index up to entry 47 and
    // read through the selected entry.
    ASSERT_EQ(picker->Toggles().size(), 48u);
    ASSERT_TRUE(picker->Selected());
    EXPECT_EQ(picker->Selected()->AvatarName(), "xmas\\truco_avatar_0023");
    EXPECT_LT(picker->VerticalNormalizedPosition(), 0.01f) << "the last row is in view";
    // Raising the click event stands for a tap; the selection moves at once, without a frame
    // passing.
    picker->Toggles()[2]->OnClick.Raise();
    EXPECT_EQ(picker->Selected(), picker->Toggles()[2]);
    EXPECT_FALSE(picker->Toggles()[47]->IsOn()) << "one entry on at a time";
    EXPECT_FLOAT_EQ(picker->Toggles()[2]->scale.x, ZQ::UI::AvatarToggle::SELECTED_SCALE);
    EXPECT_FLOAT_EQ(picker->Toggles()[47]->scale.x, 1.0f);
    picker->ClickClose();
    EXPECT_EQ(QuilloTruco_Data::LocalPlayer().Avatar(), "truco_avatar_0002");
    Advance(0.3f);
    EXPECT_TRUE(picker->Toggles().empty()) << "the entries go once the picker has hidden";
}

// With no entry to match, the list stays at its top (position 1), and closing must neither
// overwrite the stored name nor record an event.
TEST_F(ProfilePopupsTest, AnAvatarNotInTheListSelectsNothingAndIsKept) {
    QuilloTruco_Data::LocalPlayer().SetAvatar("someone_elses_avatar");
    auto* picker = root.Add<ZQ::UI::UIAvatarSelection>();
    picker->Show();
    Advance(0.05f);
    EXPECT_FALSE(picker->Selected());
    EXPECT_FLOAT_EQ(picker->VerticalNormalizedPosition(), 1.0f);
    picker->ClickClose();
    EXPECT_EQ(QuilloTruco_Data::LocalPlayer().Avatar(), "someone_elses_avatar");
    EXPECT_TRUE(RecordedEvents().empty());
}

TEST_F(ProfilePopupsTest, TheSeasonAddsItsAvatarsToThePicker) {
    ZQ::App::GlobalRemoteVars::ApplyRemoteSettings(
        {ZQ::App::GlobalRemoteVars::ConfigOrigin::Remote, "production", ZQ::Core::Json{{"season-event-type", "halloween"}}});
    auto* picker = root.Add<ZQ::UI::UIAvatarSelection>();
    picker->Show();
    // The entries exist as soon as Show returns, so no time needs to pass here.
    EXPECT_EQ(picker->Toggles().size(), 28u);
    EXPECT_EQ(picker->Toggles().back()->AvatarName(), "halloween\\truco_avatar_0003");
    EXPECT_EQ(picker->Toggles().back()->Image()->LoadedSprite(), "halloween\\truco_avatar_0003");
}

struct ScrollCase {
    int index, count;
    float width, position;  // negative: nothing to scroll
};

TEST(AvatarScrollTest, TheScrollPositionOfAnEntry) {
    // The numbers fit columns 180 wide and a position of 1 - row / (rows - 1). At width 540 there
    // are 3 columns, so 10 entries make 4 rows and entry 6 is in row 2: 1 - 2/3. At 900 there are
    // 5 columns, so 24 entries make 5 rows and entry 7 is in row 1: 1 - 1/4. Five entries at 900
    // fill a single row, hence -1.
    const ScrollCase cases[] = {{6, 10, 540, 1 - 2.0f / 3}, {0, 10, 540, 1}, {9, 10, 540, 0}, {4, 5, 900, -1}, {7, 24, 900, 1 - 1.0f / 4}};
    for (const auto& c : cases)
        EXPECT_NEAR(ZQ::UI::UIAvatarSelection::ScrollPositionFor(c.index, c.count, c.width), c.position, 1e-5f) << c.index << "/" << c.count;
}

TEST_F(ProfilePopupsTest, AnAvatarWithoutAPictureShowsTheDefault) {
    auto* view = root.Add<ZQ::UI::UIProfileImage>("View");
    view->UpdateAvatar("no_such_avatar");
    EXPECT_EQ(view->LoadedSprite(), "truco_avatar_0000");
    EXPECT_EQ(view->Picture(), "Avatar/Sprites/truco_avatar_0000");
    view->UpdateAvatar("truco_avatar_0007");
    EXPECT_EQ(view->Picture(), "Avatar/Sprites/truco_avatar_0007");
    view->visible = false;
    // The name given while hidden must leave the loaded picture alone, so 0007 is still there.
    view->UpdateAvatar("truco_avatar_0008");
    EXPECT_EQ(view->LoadedSprite(), "truco_avatar_0007") << "a hidden view is updated when it is shown";
}

TEST_F(ProfilePopupsTest, TheResetIsOfferedOnlyForAProfileOfThePlayersOwn) {
    auto* popup = root.Add<ZQ::UI::UIProfilePopup>();
    popup->Show();
    EXPECT_FALSE(popup->ResetButton()->visible);
    QuilloTruco_Data::LocalPlayer().SetNickname("Custom Name");
    // No frame passes between the change and this check: the open popup follows the profile
    // directly.
    EXPECT_TRUE(popup->ResetButton()->visible);
    EXPECT_EQ(popup->PlayerName()->Text(), "Custom Name");
    popup->OnLogout();
    EXPECT_FALSE(popup->ResetButton()->visible);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the name begins with "Player_".
    EXPECT_EQ(popup->PlayerName()->Text().rfind("Player_", 0), 0u);
    EXPECT_EQ(QuilloTruco_Data::LocalPlayer().Avatar(), "truco_avatar_0000");
    popup->Hide();
    // The popup stops following the profile once hidden, so the fade gets 18 frames before the
    // next change.
    Advance(0.3f);
    QuilloTruco_Data::LocalPlayer().SetNickname("After Hiding");
    EXPECT_NE(popup->PlayerName()->Text(), "After Hiding") << "a hidden popup no longer follows the profile";
}

}  // namespace
}  // namespace QuilloTest
