// Provably fair deals. Before the cards of a deal are given out, the server commits to the whole
// shuffled deck: SHA-256 of the card names in the order they are drawn, a '|' and a fresh random
// salt. After the turn it reveals the order and the salt, and every client checks that they open
// the commitment and that every card it saw dealt or played lies where the dealing rule puts it:
// the seat with id s takes the cards drawn 3s+1st to 3s+3rd, and the card turned up is the one
// drawn after the last seat's. A dealer that changed a single card after committing is caught.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/card.h"

namespace ZQ::Multiplayer {

class FairDeal {
public:
    // Lower-case hex SHA-256 of "NAME,NAME,...|salt", the names in draw order.
    static std::string Commit(const std::vector<Card>& drawOrder, const std::string& salt);
    // A uniform shuffle from the system's cryptographic source.
    static std::vector<Card> SecureShuffle(std::vector<Card> cards);

    // The dealer: the deck of the deal about to be given out, in draw order.
    void Dealt(int dealId, std::vector<Card> drawOrder);
    int DealId() const { return _dealId; }
    const std::string& Commitment() const { return _commitment; }
    const std::vector<Card>& DrawOrder() const { return _deck; }
    const std::string& Salt() const { return _salt; }

    // A receiver: what the dealer committed to, then every card seen of the deal.
    void Expect(int dealId, std::string commitment);
    bool Expecting(int dealId) const { return _expected == dealId && !_commitment.empty(); }
    void Saw(int seatId, const Card& card);
    void SawVira(const Card& vira) { _vira = vira; }
    // Whether the revealed deck and salt open the commitment and hold every card seen where it was
    // seen; `why` says what failed.
    bool Check(int dealId, const std::vector<Card>& drawOrder, const std::string& salt, int seats, std::string& why) const;

private:
    int _dealId = 0;
    int _expected = -1;
    std::vector<Card> _deck;
    std::string _salt;
    std::string _commitment;
    std::map<int, std::set<std::string>> _seen;
    Card _vira;
};

}  // namespace ZQ::Multiplayer
