// The analytics uploads over HTTP: each batch is one POST of a JSON array to the analytics
// address, polled on the frame loop until it ends; a 2xx reply counts as delivered, 400 and 413
// as refused (the batch as it is will never be taken), anything else as not delivered.
#pragma once

#include <string>

#include "ads/analytics_controller.h"

namespace ZQ::UI {

Ads::AnalyticsController::Transport MakeAnalyticsTransport(std::string url, float timeoutSeconds);

}  // namespace ZQ::UI
