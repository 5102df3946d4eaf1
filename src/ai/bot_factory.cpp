/*
 * Gives callers that need no derived controller a plain function over the template, passing level,
 * host and seat straight through.
 */
#include "ai/bot_factory.h"

namespace ZQ {

std::unique_ptr<AIController> MakeBotController(BotLevel level, IGameHost& host, Seat& seat) {
    return MakeBotControllerAs<AIController>(level, host, seat);
}

}  // namespace ZQ
