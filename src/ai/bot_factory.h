// Makes the bot controller of a level: the default bot (Normal) or the searching one (Expert). The
// offline game controller seats its bots through here; online code that seats a bot on a seat its
// player left calls it too, or names its own bot controller as the base the expert is built on.
#pragma once

#include <memory>
#include <utility>

#include "ai/ai_controller.h"
#include "ai/expert/expert_controller.h"
#include "engine/game_setup.h"

namespace ZQ {

// Base is AIController or a controller derived from it; args are its constructor's.
template <class Base = AIController, class... Args>
std::unique_ptr<Base> MakeBotControllerAs(BotLevel level, Args&&... args) {
    if (level == BotLevel::Expert) return std::make_unique<ExpertBot<Base>>(std::forward<Args>(args)...);
    return std::make_unique<Base>(std::forward<Args>(args)...);
}

std::unique_ptr<AIController> MakeBotController(BotLevel level, IGameHost& host, Seat& seat);

}  // namespace ZQ
