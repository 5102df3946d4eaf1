/*
 * Sends each batch as a coroutine: the returned transport starts the POST and hands it to a
 * process-wide holder, which keeps polling after the caller has returned.
 */
#include "ui/splash/analytics_transport.h"

#include <memory>

#include "app/web_request.h"
#include "core/routines.h"

namespace ZQ::UI {

namespace {

Core::Routines& Uploads() {
    Core::Scheduler::Main();  // made first, so it outlives the routines held here
    static Core::Routines routines;
    return routines;
}

using Upload = Ads::AnalyticsController::Upload;

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references would dangle after the first wait.
Core::Routine AwaitUpload(std::shared_ptr<App::WebRequest> request, std::function<void(Upload)> done) {
    while (!request->Poll()) co_await Core::WaitFrame{};
    const int status = request->StatusCode();
    Upload outcome = request->GetState() == App::WebRequest::State::Succeeded ? Upload::Delivered
                     : status == 400 || status == 413                         ? Upload::Refused
                                                                              : Upload::Failed;
    // The state and status are read above because this routine lets go of the request here, before
    // the callback runs.
    request.reset();
    done(outcome);
}

}  // namespace

Ads::AnalyticsController::Transport MakeAnalyticsTransport(std::string url, float timeoutSeconds) {
    return [url = std::move(url), timeoutSeconds](const std::string& body, std::function<void(Upload)> done) {
        std::shared_ptr<App::WebRequest> request = App::WebRequest::Post(url, body, "application/json", timeoutSeconds);
        Uploads().Start(AwaitUpload(std::move(request), std::move(done)));
    };
}

}  // namespace ZQ::UI
