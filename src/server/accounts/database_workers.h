// The threads that talk to the accounts' database, so that the event loops never wait on it: each
// has its own connection and store and takes jobs from one queue in the order they came. A job that
// fails with a database error is reported to its own error handler and the worker goes on; the
// last outcome says whether the database answers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/accounts/account_store.h"
#include "server/accounts/database.h"

namespace ZQ::Server::Accounts {

class DatabaseWorkers {
public:
    using Job = std::function<void(AccountStore&)>;
    using Failed = std::function<void(const std::string&)>;

    DatabaseWorkers() = default;
    ~DatabaseWorkers() { Stop(); }
    DatabaseWorkers(const DatabaseWorkers&) = delete;
    DatabaseWorkers& operator=(const DatabaseWorkers&) = delete;

    // Opens `count` connections to `where` and starts a thread for each. Throws DatabaseError.
    void Start(const std::string& where, int count);
    // Lets the queued jobs finish, then joins the threads.
    void Stop();
    // False (the job not taken) when the queue already holds `maxQueued` jobs or the workers stopped.
    bool Post(Job job, Failed failed, std::size_t maxQueued);
    std::size_t Queued() const;
    bool Healthy() const { return _healthy.load(); }
    std::string LastError() const;

private:
    struct Item {
        Job job;
        Failed failed;
    };
    void Work(std::unique_ptr<Database> db);

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Item> _queue;
    bool _stopping = false;
    std::vector<std::thread> _threads;
    std::atomic<bool> _healthy{true};
    std::string _lastError;
};

}  // namespace ZQ::Server::Accounts
