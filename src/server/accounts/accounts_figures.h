// What the operator's console and the metrics show of the accounts: sign-ins, matches stored and
// whether the database answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZQ::Server::Accounts {

struct AccountsFigures {
    bool enabled = false;
    bool databaseUp = false;
    std::string databaseKind;  // "sqlite" or "postgresql"
    int accountsOnline = 0;    // connections signed in to an account
    uint64_t signIns = 0, signInsRefused = 0;
    uint64_t matchesRecorded = 0;  // stored since start (not counting repeats)
    int matchesLastMinute = 0;
    std::size_t queuedJobs = 0, pendingResults = 0;
};

}  // namespace ZQ::Server::Accounts
