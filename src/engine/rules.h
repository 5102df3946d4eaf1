// The one ranking of cards, for both forms: value priorities weakest first, and the manilhas, which
// either follow the vira (one suit per descriptor) or are fixed cards (suit and value per descriptor).
// The dealer, the bots and the online dealer rank cards only through here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/card.h"

namespace ZQ {

class Rules {
public:
    void SetCardsPriority(std::string_view cards, std::string_view manilhas, bool fixedManilhas);

    std::vector<Card> GetManilha(const Card& vira) const;
    int GetCardRank(const Card& vira, const Card& card) const;
    bool IsCardStrongest(const Card& vira, const Card& a, const Card& b) const;
    float GetCardChanceToWin(int cardRank, const std::vector<Card>& manilhas) const;

    const std::vector<std::string>& CardsPriority() const { return _cardsPriority; }
    const std::vector<std::string>& ManilhaPriority() const { return _manilhaPriority; }
    bool FixedManilha() const { return _fixedManilha; }

    std::string CardsPriorityShort() const { return GetShortCardsList(_cardsPriority); }
    std::string ManilhasPriorityShort() const { return GetShortCardsList(_manilhaPriority); }
    static std::string GetShortCardsList(const std::vector<std::string>& texts);
    static std::string GetShortCardsList(const std::vector<Card>& cards);

    void LogMessage(std::string_view message, bool isError) const;

private:
    int PriorityIndex(const std::string& value) const;
    int ComputeCardRank(const Card& vira, const Card& card) const;
    void BuildRankTable();

    std::array<int, 13> _priorityOfValue{};  // first position of each value in _cardsPriority, or -1
    std::vector<int> _priorityCodes;          // the value code of each _cardsPriority entry
    std::vector<char> _followingSuits;        // the usable suit descriptors, weakest first
    std::vector<Card> _fixedCards;            // the usable fixed manilhas, weakest first
    std::vector<std::int16_t> _rankTable;     // rank of every standard card under every standard vira

    std::vector<std::string> _cardsPriority;
    std::vector<std::string> _manilhaPriority;
    bool _fixedManilha = false;
};

}  // namespace ZQ
