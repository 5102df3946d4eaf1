// The workers' loop.
#include "server/accounts/database_workers.h"

#include "server/server_log.h"

namespace ZQ::Server::Accounts {

// Runs posted jobs on a set of threads, each owning one connection that an AccountStore wraps for
// the thread's whole life. Post queues a job and wakes one worker; Work takes it off under the
// mutex but runs it with the mutex released, so jobs on different threads may overlap. All
// connections are opened before the first thread starts, so a failed open throws with no thread
// left running.
void DatabaseWorkers::Start(const std::string& where, int count) {
    std::vector<std::unique_ptr<Database>> connections;
    for (int i = 0; i < count; ++i) connections.push_back(OpenDatabase(where));
    for (auto& db : connections) _threads.emplace_back([this, d = std::move(db)]() mutable { Work(std::move(d)); });
}

void DatabaseWorkers::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& t : _threads)
        if (t.joinable()) t.join();
    _threads.clear();
}

bool DatabaseWorkers::Post(Job job, Failed failed, std::size_t maxQueued) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping || _threads.empty() || _queue.size() >= maxQueued) return false;
        _queue.push_back({std::move(job), std::move(failed)});
    }
    _wake.notify_one();
    return true;
}

std::size_t DatabaseWorkers::Queued() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

std::string DatabaseWorkers::LastError() const {
    std::lock_guard lock(_mutex);
    return _lastError;
}

void DatabaseWorkers::Work(std::unique_ptr<Database> db) {
    AccountStore store(*db);
    for (;;) {
        Item item;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
            // An empty queue after the wait means _stopping ended it. While jobs remain, a
            // stopping worker keeps taking them, which is how Stop drains the queue.
            if (_queue.empty()) return;
            item = std::move(_queue.front());
            _queue.pop_front();
        }
        try {
            item.job(store);
            _healthy = true;
        } catch (const DatabaseError& e) {
            {
                std::lock_guard lock(_mutex);
                _lastError = e.what();
            }
            // The connection is asked, not assumed dead: a statement can fail while the database
            // still answers.
            _healthy = db->Healthy();
            ServerLog::Warningf("Accounts database: {}", e.what());
            if (item.failed) item.failed(e.what());
        } catch (const std::exception& e) {
            ServerLog::Errorf("Accounts request failed: {}", e.what());
            if (item.failed) item.failed(e.what());
        }
    }
}

}  // namespace ZQ::Server::Accounts
