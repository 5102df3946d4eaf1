/*
 * Lists the player's matches as tappable rows, each laid out from the MatchSummary that
 * SummariseMatch makes of one history entry. ShowHistory opens the popup and fills it through
 * Refresh, which can be called again for a newer answer because it clears the rows first. A tap
 * hands the match id to onReplay; the popup itself sends no request.
 */
#include "lobby/account/ui_match_history_popup.h"

#include "lobby/account/account_look.h"
#include "lobby/account/match_summary.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
using nlohmann::json;

namespace {

std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

UIMatchHistoryPopup::UIMatchHistoryPopup() : UIMenuPopup("MatchHistoryPopup", {980, 1600}, "txt_account_history") {
    _rows = AddScrollingList(Content(), _scroll, 160, 50, 30, 14);
}

void UIMatchHistoryPopup::ShowHistory(const Norvane::Multiplayer::Properties* history) {
    Show();
    Refresh(history);
}

void UIMatchHistoryPopup::Refresh(const Norvane::Multiplayer::Properties* history) {
    _rows->ClearChildren();
    const float width = _scroll->RectSize().x;
    // Null means no answer yet and shows the loading text; an answer with no usable matches shows
    // the empty text instead.
    if (!history || !history->contains("matches") || !(*history)["matches"].is_array() || (*history)["matches"].empty()) {
        AddPlainLine(_rows, "Empty", UI::Word(history ? "txt_account_history_empty" : "txt_account_loading"), {0, 0}, width, 40, UI::Style::TEXT_MUTED);
        return;
    }
    int n = 0;
    for (const auto& m : (*history)["matches"]) {
        MatchSummary s = SummariseMatch(m, UI::Word("txt_account_bot"));
        auto* row = _rows->Add<UIButton>("Match" + std::to_string(n++), "");
        row->size = {width, 250};
        row->normalColor = UI::Style::PANEL_INSET;
        row->pressedColor = Color::Rgb(0x2e7d32, 160);
        row->cornerRadius = 18;
        // The tap comes long after this loop pass, so the handler keeps its own copy of the id.
        // onReplay is read at the tap, so it may be set after the rows are built; unset, the tap
        // does nothing.
        std::string matchId = s.matchId;
        row->OnClick.Add([this, matchId] {
            if (onReplay) onReplay(matchId);
        });
        AddPlainLine(row, "When", s.date + "  ·  " + s.form, {24, 14}, width - 260, 36, UI::Style::TEXT_MUTED);
        float y = 64;
        // Without partners, as in a match of two, the opponents move up to 64; with them they
        // stand at 64 + 52 = 116. The result stays at 184 either way.
        if (!s.partners.empty()) {
            UI::FitText(AddPlainLine(row, "Partners", UI::WordFormat("txt_account_history_with", {Names(s.partners)}), {24, y}, width - 48, 38, UI::Style::TEXT), 24);
            y += 52;
        }
        UI::FitText(AddPlainLine(row, "Opponents", UI::WordFormat("txt_account_history_against", {Names(s.opponents)}), {24, y}, width - 48, 38, UI::Style::TEXT), 24);
        // Having left is tested first, and SummariseMatch does not set won together with left, so
        // such a row is also muted, not gold.
        AddPlainLine(row, "Result", UI::Word(s.left ? "txt_account_history_left" : s.won ? "txt_account_history_won" : "txt_account_history_lost"), {24, 184}, 400,
              38, s.won ? UI::Style::GOLD : UI::Style::TEXT_MUTED);
        auto* score = AddPlainLine(row, "Score", std::to_string(s.own) + " × " + std::to_string(s.their), {width - 240, 14}, 216, 52, UI::Style::TEXT,
                                   TextAlign::Right);
        score->bold = true;
    }
    _scroll->Model().SetOffset(0);
}

}  // namespace ZQ::Lobby
