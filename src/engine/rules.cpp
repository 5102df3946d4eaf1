/*
 * Turns the settings' value and manilha lists into one integer rank per card, higher being
 * stronger. SetCardsPriority parses both lists, derives the lookup data and ends by filling a
 * table for every standard vira and card pair. GetCardRank then reads that table and falls back to
 * ComputeCardRank for other cards. With n listed values, plain cards with a listed value rank 1 to
 * n, manilhas start at n + 1, and a card in neither list gets -1.
 */
#include "engine/rules.h"

#include <algorithm>

#include "core/log.h"
#include "engine/deck.h"
#include "engine/text_list.h"

namespace ZQ {

void Rules::SetCardsPriority(std::string_view cards, std::string_view manilhas, bool fixedManilhas) {
    _cardsPriority.clear();
    _manilhaPriority.clear();
    for (auto& entry : SplitSettingsList(cards)) {
        // An unknown entry is only logged: it still takes its place in the list, so it counts in n
        // and raises the ranks of the values after it.
        if (!Deck::CardExistsInDeck(entry)) {
            LogMessage("The current card \"" + entry + "\" does not exist int deck", true);
        }
        _cardsPriority.push_back(std::move(entry));
    }
    for (auto& entry : SplitSettingsList(manilhas)) _manilhaPriority.push_back(std::move(entry));
    _fixedManilha = fixedManilhas;
    _priorityOfValue.fill(-1);
    _priorityCodes.clear();
    for (const auto& entry : _cardsPriority) _priorityCodes.push_back(Card::ValueCodeOf(entry));
    // Walking from the end lets the earliest duplicate write last, so the stored index is the
    // first position, as std::find gives in PriorityIndex.
    for (int i = static_cast<int>(_cardsPriority.size()) - 1; i >= 0; --i) {
        if (_priorityCodes[i] >= 0) _priorityOfValue[_priorityCodes[i]] = i;
    }
    // The manilhas in the forms GetCardRank compares, keeping only the descriptors GetManilha uses.
    _followingSuits.clear();
    _fixedCards.clear();
    for (const auto& d : _manilhaPriority) {
        if (_fixedManilha && d.size() >= 2) _fixedCards.push_back(Card::FromName(d));
        if (!_fixedManilha && d.size() == 1) _followingSuits.push_back(d[0]);
    }
    // Has to come last, since ComputeCardRank reads the codes, suits and fixed cards filled above.
    BuildRankTable();
}

int Rules::PriorityIndex(const std::string& value) const {
    // Ranks are asked for constantly; a valid value text is found through its code, anything else
    // (never dealt) by a plain search.
    if (int code = Card::ValueCodeOf(value); code >= 0) return _priorityOfValue[code];
    auto it = std::find(_cardsPriority.begin(), _cardsPriority.end(), value);
    return it == _cardsPriority.end() ? -1 : static_cast<int>(it - _cardsPriority.begin());
}

std::vector<Card> Rules::GetManilha(const Card& vira) const {
    std::vector<Card> manilhas;
    manilhas.reserve(_manilhaPriority.size());
    if (_fixedManilha) {
        for (const auto& d : _manilhaPriority) {
            if (d.size() < 2) {
                LogMessage("The fixed manilha \"" + d + "\" needs a suit and a value", true);
                continue;
            }
            manilhas.push_back(Card::FromName(d));
        }
        return manilhas;
    }
    if (_cardsPriority.empty()) return manilhas;
    const int n = static_cast<int>(_cardsPriority.size());
    const int a = PriorityIndex(vira.Value());
    // The manilha value is the one after the vira's, wrapping past the strongest: with ten values,
    // index 3 gives 4 and index 9 gives 0. A vira value that is not listed has a = -1, which also
    // gives 0.
    const int next = (a + 1 == n) ? 0 : a + 1;
    const std::string& value = _cardsPriority[next];
    for (const auto& d : _manilhaPriority) {
        if (d.size() != 1) {
            LogMessage("The manilha suit \"" + d + "\" must be a single character", true);
            continue;
        }
        manilhas.emplace_back(value, static_cast<char16_t>(static_cast<unsigned char>(d[0])));
    }
    return manilhas;
}

int Rules::GetCardRank(const Card& vira, const Card& card) const {
    // Ranks are asked for on every card compared and in every bot decision; the standard cards are
    // answered from the table built with the priorities.
    const int v = vira.KnownIndex(), c = card.KnownIndex();
    if (v >= 0 && c >= 0 && !_rankTable.empty()) return _rankTable[v * Card::KNOWN_COUNT + c];
    return ComputeCardRank(vira, card);
}

void Rules::BuildRankTable() {
    static const char* const VALUES[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", Card::HIDDEN_VALUE};
    static const char16_t SUITS[] = {u'D', u'S', u'H', u'C', Card::HIDDEN_SUIT};
    std::vector<Card> cards;
    for (char16_t suit : SUITS) {
        for (const char* value : VALUES) cards.emplace_back(value, suit);
    }
    // Rows are viras and columns are cards. The 14 values and 5 suits above make 70 combinations;
    // those with a negative KnownIndex have no cell and are skipped.
    _rankTable.assign(Card::KNOWN_COUNT * Card::KNOWN_COUNT, -1);
    for (const Card& vira : cards) {
        for (const Card& card : cards) {
            const int v = vira.KnownIndex(), c = card.KnownIndex();
            if (v >= 0 && c >= 0) _rankTable[v * Card::KNOWN_COUNT + c] = static_cast<std::int16_t>(ComputeCardRank(vira, card));
        }
    }
}

int Rules::ComputeCardRank(const Card& vira, const Card& card) const {
    const int code = card.ValueCode();
    const int valueIndex = code >= 0 ? _priorityOfValue[code] : PriorityIndex(card.Value());
    if (valueIndex < 0 &&
        std::find(_manilhaPriority.begin(), _manilhaPriority.end(), card.Name()) == _manilhaPriority.end()) {
        return -1;
    }
    // The same answer as looking the card up in GetManilha(vira), without building the list: this
    // runs for every card compared on the table and in every bot decision.
    const int n = static_cast<int>(_cardsPriority.size());
    if (_fixedManilha) {
        for (std::size_t i = 0; i < _fixedCards.size(); ++i) {
            // Later descriptors are stronger: with ten values the first fixed manilha ranks 0 + 10
            // + 1 = 11, one above the best plain card, and the fourth ranks 14.
            if (_fixedCards[i] == card) return static_cast<int>(i) + n + 1;
        }
    } else if (n > 0 && !_followingSuits.empty()) {
        const int viraCode = vira.ValueCode();
        const int a = viraCode >= 0 ? _priorityOfValue[viraCode] : PriorityIndex(vira.Value());
        const int next = (a + 1 == n) ? 0 : a + 1;
        // An entry without a value code is compared by its text, because a negative code would
        // also match other cards that have none.
        const bool manilhaValue = _priorityCodes[next] >= 0 ? _priorityCodes[next] == code : _cardsPriority[next] == card.Value();
        if (manilhaValue) {
            for (std::size_t i = 0; i < _followingSuits.size(); ++i) {
                if (_followingSuits[i] == card.SuitChar()) return static_cast<int>(i) + n + 1;
            }
        }
    }
    return valueIndex + 1;
}

bool Rules::IsCardStrongest(const Card& vira, const Card& a, const Card& b) const {
    // Equal ranks give true, so two tied cards each count as strongest against the other.
    return GetCardRank(vira, a) >= GetCardRank(vira, b);
}

float Rules::GetCardChanceToWin(int cardRank, const std::vector<Card>& manilhas) const {
    // With the list from GetManilha, the total is also the highest possible rank: for 10 values
    // and 4 manilhas, rank 14 gives 1.0 and rank 7 gives 0.5. Rank -1 gives a small negative
    // number.
    const float total = static_cast<float>(_cardsPriority.size() + manilhas.size());
    return total > 0 ? static_cast<float>(cardRank) / total : 0.0f;
}

std::string Rules::GetShortCardsList(const std::vector<std::string>& texts) {
    // The last entry gets a slash too: "A" and "2" give "A/2/".
    std::string text;
    for (const auto& t : texts) text += t + "/";
    return text;
}

std::string Rules::GetShortCardsList(const std::vector<Card>& cards) {
    std::string text;
    for (const auto& c : cards) text += c.Name() + "/";
    return text;
}

void Rules::LogMessage(std::string_view message, bool isError) const {
    if (isError) Core::Log::Error(message);
    else Core::Log::Info(message);
}

}  // namespace ZQ
