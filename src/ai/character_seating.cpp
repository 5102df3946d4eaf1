/*
 * Keeps one process-wide list of characters indexed by seat id, guarded by a mutex. Set replaces
 * the whole list, At reads one entry, and MakeController builds a controller from it or falls back
 * to the level's bot on null. The list holds bare pointers, so the characters must outlive it.
 */
#include "ai/character_seating.h"

#include <algorithm>
#include <mutex>

#include "ai/bot_factory.h"
#include "ai/character_controller.h"

namespace ZQ {
namespace {

std::mutex& PlanMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<const Character*>& Plan() {
    static std::vector<const Character*> plan;
    return plan;
}

bool Seated(const std::vector<const Character*>& plan, const Character* c) { return std::find(plan.begin(), plan.end(), c) != plan.end(); }

}  // namespace

std::vector<const Character*> CharacterSeating::Distinct(const std::vector<std::string>& bySeat) {
    std::vector<const Character*> plan;
    for (const std::string& id : bySeat) {
        const Character* c = id.empty() ? nullptr : Character::Find(id);
        if (c && Seated(plan, c)) {
            const int level = c->Level();
            c = nullptr;
            // Seats settle in order: if x and y are the only characters of their level, naming x,
            // x, y seats x, y and then nobody.
            for (const Character* other : Character::All()) {
                if (other->Level() == level && !Seated(plan, other)) {
                    c = other;
                    break;
                }
            }
        }
        // Null is stored too, which keeps list positions equal to seat ids.
        plan.push_back(c);
    }
    return plan;
}

void CharacterSeating::Set(const std::vector<std::string>& bySeat) {
    // Built before locking, so the character lookups do not run under the mutex.
    std::vector<const Character*> plan = Distinct(bySeat);
    std::lock_guard lock(PlanMutex());
    Plan() = std::move(plan);
}

const Character* CharacterSeating::At(int seatId) {
    std::lock_guard lock(PlanMutex());
    const auto& plan = Plan();
    return seatId >= 0 && seatId < static_cast<int>(plan.size()) ? plan[seatId] : nullptr;
}

std::unique_ptr<AIController> CharacterSeating::MakeController(BotLevel level, IGameHost& host, ZQ::Seat& seat) {
    if (const Character* c = At(seat.id)) return std::make_unique<CharacterController>(host, seat, *c);
    return MakeBotController(level, host, seat);
}

}  // namespace ZQ
