/*
 * Builds the full-screen promotion panel and the bottom strip, both worded by TextsFor. On the
 * panel, the action button, the cross and the back key all end in Finish, which acts once: it
 * hides the panel, runs the owner's callbacks and queues the removal for the next frame. The
 * destructor cancels whatever is still queued, so a panel torn down early with its parent is not
 * touched again.
 */
#include "ui/house_ads/house_promo.h"

#include "engine/game_setup.h"
#include "platform/app.h"
#include "ui/backble_object.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

using namespace Platform;

namespace {
// Shared by all panels. Each keeps the id of its own removal in _removal, so its destructor can
// stop that one without disturbing the others.
Core::Routines& Deferred() {
    static Core::Routines routines;
    return routines;
}
}  // namespace

const char* ToString(HousePromo promo) {
    switch (promo) {
        case HousePromo::OtherForm: return "OtherForm";
        case HousePromo::Tutorial: return "Tutorial";
        case HousePromo::Online: return "Online";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "Unknown";
}

HousePromoTexts TextsFor(HousePromo promo, bool welcome) {
    // The form offered is the one not being played: Paulista leads to Mineiro, and any other mode
    // leads to Paulista.
    const bool mineiroNext = GameSetup::GameMode == GameMode::Paulista;
    // The translated name of the form fills the placeholder in the title, action and banner texts.
    const std::string form = mineiroNext ? "txt_game_help_form_mineiro" : "txt_game_help_form_paulista";
    HousePromoTexts t;
    switch (promo) {
        case HousePromo::OtherForm:
            t.picture = mineiroNext ? "Logos/logo_mineiro" : "Logos/logo_paulista";
            t.title = WordFormat("txt_house-ad_form_title", {Word(form)});
            t.body = Word(mineiroNext ? "txt_house-ad_form_body-mineiro" : "txt_house-ad_form_body-paulista");
            t.action = WordFormat("txt_house-ad_form_action", {Word(form)});
            t.banner = WordFormat("txt_house-ad_form_banner", {Word(form)});
            break;
        case HousePromo::Tutorial:
            t.picture = "Logos/logo_normal";
            t.title = Word("txt_house-ad_tutorial_title");
            t.body = Word("txt_house-ad_tutorial_body");
            t.action = Word("txt_house-ad_tutorial_action");
            t.banner = Word("txt_house-ad_tutorial_banner");
            break;
        case HousePromo::Online:
            t.picture = "Logos/logo_normal";
            t.title = Word("txt_house-ad_online_title");
            t.body = Word("txt_house-ad_online_body");
            t.action = Word("txt_house-ad_online_action");
            t.banner = Word("txt_house-ad_online_banner");
            break;
    }
    // Only the title differs at start-up: the welcome goes on a line above the promotion's own
    // title.
    if (welcome) t.title = Word("txt_house-ad_welcome_title") + "\n" + t.title;
    return t;
}

UIHousePromo::UIHousePromo(HousePromo promo, bool welcome, bool test) : UINode("HouseAdvert"), _promo(promo) {
    Stretch();
    // Higher than the banner's 800, so the panel covers the strip.
    order = 950;
    Style::AddBlocker(this);
    const HousePromoTexts texts = TextsFor(promo, welcome);
    auto* panel = Style::AddPanel(this, "Panel", {900, 1360});
    auto* tag = panel->Add<UIText>("Tag");
    tag->SetAnchors({0, 0}, {1, 0});
    tag->pivot = {0.5f, 0};
    tag->position = {0, 40};
    // The anchors span the panel's width, so size.x is added to it: 900 - 260 = 640, which leaves
    // 130 on each side. The 96 wide cross, set 28 in from the right, needs 124 of that.
    tag->size = {-260, 50};
    tag->fontSize = 32;
    tag->color = Style::TEXT_MUTED;
    tag->SetText(Word(test ? "txt_house-ad_tag-test" : "txt_house-ad_tag"));
    FitText(tag, 22);
    auto* picture = panel->Add<UIImage>("Picture", texts.picture);
    picture->SetAnchors({0.5f, 0}, {0.5f, 0});
    picture->pivot = {0.5f, 0};
    picture->position = {0, 130};
    picture->size = {720, 360};
    auto* title = Style::AddTitle(panel, "Title", 540, 60);
    title->size = {-100, 200};
    title->SetText(texts.title);
    FitText(title, 36);
    auto* body = panel->Add<UIText>("Body", texts.body);
    body->SetAnchors({0, 0}, {1, 0});
    body->pivot = {0.5f, 0};
    // Measured from the panel's top, the picture ends at 490 and the body runs from 770 to 1070.
    // The action button hangs from the bottom edge and starts at 1360 - 70 - 140 = 1150, so a
    // change to one height must be checked against the others.
    body->position = {0, 770};
    body->size = {-120, 300};
    body->fontSize = 42;
    body->color = Style::TEXT;
    FitText(body, 28);
    _action = AddRaisedButton(panel, "Action", Color::Rgb(0xe65100), {640, 140}, "");
    _action->SetAnchors({0.5f, 1}, {0.5f, 1});
    _action->pivot = {0.5f, 1};
    _action->position = {0, -70};
    _action->Label()->SetText(texts.action);
    _action->OnClick.Add([this] { Finish(true); });
    _close = AddRoundButton(panel, "Close", "×", 96);
    _close->SetAnchors({1, 0}, {1, 0});
    _close->pivot = {1, 0};
    _close->position = {-28, 28};
    _close->visible = false;
    _close->OnClick.Add([this] { Close(); });
    // The back key closes it too, once its cross is there.
    auto* back = Add<BackbleObject>();
    // Execute takes a non-persistent entry off the stack before it raises OnReturn. A back press
    // in the first second, which does nothing here, would then use up the entry, and later presses
    // could not close the panel.
    back->persistent = true;
    back->OnReturn.Add([this] {
        if (_close->visible) Close();
    });
    // The cross comes a moment later, so a tap meant for the screen before does not close it unseen.
    _routines.Delay(CLOSE_DELAY, [this] { _close->visible = true; });
    // The fade takes 0.2 seconds, so the panel is fully drawn well before the cross appears at
    // CLOSE_DELAY.
    alpha = 0;
    DoFade(1, 0.2f);
}

UIHousePromo::~UIHousePromo() {
    // The delayed step that shows the cross captures this, so it must not run once the panel is
    // gone.
    _routines.StopAll();
    // Destroyed with its parent before the removal ran: the removal must not run.
    Deferred().Stop(_removal);
    // The child nodes still exist here, as the base destructor runs later, so input can be told to
    // drop them by pointer. There may be no current App, and then there is nothing to tell.
    if (Platform::App* app = Platform::App::Current()) {
        app->Input().Forget(_close);
        app->Input().Forget(_action);
        app->Input().Forget(Find("Blocker"));
    }
}

void UIHousePromo::Close() { Finish(false); }

void UIHousePromo::Finish(bool clicked) {
    // The panel stays alive until the next frame, so a second press or a back key in between could
    // arrive here again.
    if (_finished) return;
    _finished = true;
    // Moved into locals so that whatever the callbacks capture is released when this method
    // returns, not when the panel is destroyed.
    auto closed = std::move(onClosed);
    auto click = std::move(onClicked);
    // Hidden before the callbacks run, so a screen they open is not covered by this panel.
    visible = false;
    // The click comes before the close, so the chosen promotion is known by the time code waiting
    // for the close goes on.
    if (clicked && click) click();
    if (closed) closed();
    // Gone on the next frame: this runs inside one of its own buttons. The removal is held by a
    // routine owner that outlives the panel, so it never runs inside the panel's own routines.
    UIHousePromo* self = this;
    _removal = Deferred().NextFrame([self] {
        // Cleared before RemoveChild leads to the destructor, which would otherwise try to stop
        // the routine that is running it.
        self->_removal = 0;
        if (UINode* p = self->Parent()) p->RemoveChild(self);
    });
}

// Anchored to both bottom corners with its pivot on the lower edge: size.x of 0 means the full
// width of the parent, and the strip rises HEIGHT from the bottom.
UIHouseBanner::UIHouseBanner(HousePromo promo, bool test) : UIImage("HouseBanner") {
    SetAnchors({0, 1}, {1, 1});
    pivot = {0.5f, 1};
    size = {0, HEIGHT};
    order = 800;
    tint = Color::Rgb(0x0b1f14, 240);
    // Taps on the strip land on it and don't reach the controls underneath.
    raycastTarget = true;
    const HousePromoTexts texts = TextsFor(promo, false);
    auto* edge = Add<UIImage>("Edge");
    edge->SetAnchors({0, 0}, {1, 0});
    edge->pivot = {0.5f, 0};
    edge->size = {0, 4};
    edge->tint = Style::PANEL_BORDER;
    auto* picture = Add<UIImage>("Picture", texts.picture);
    picture->SetAnchors({0, 0.5f}, {0, 0.5f});
    picture->pivot = {0, 0.5f};
    picture->position = {24, 0};
    picture->size = {240, 120};
    auto* text = Add<UIText>("Text", texts.banner);
    text->Stretch();
    text->position = {140, 0};
    // The text is 320 narrower than the strip and moved right by 140, so it starts 160 + 140 = 300
    // from the left and ends 160 - 140 = 20 from the right. The picture ends at 24 + 240 = 264,
    // which leaves a gap of 36.
    text->size = {-320, -30};
    text->fontSize = 40;
    text->bold = true;
    text->align = TextAlign::Left;
    text->color = Style::GOLD;
    FitText(text, 26);
    if (test) {
        auto* mark = Add<UIText>("Test", Word("txt_house-ad_tag-test"));
        mark->SetAnchors({1, 0}, {1, 0});
        mark->pivot = {1, 0};
        mark->position = {-20, 8};
        mark->size = {300, 36};
        mark->fontSize = 26;
        mark->align = TextAlign::Right;
        mark->color = Style::TEXT_MUTED;
    }
}

}  // namespace ZQ::UI
