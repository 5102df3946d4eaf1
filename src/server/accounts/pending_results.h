// Finished matches not yet in the database, each kept as a file until it is stored: a node that
// stops (or dies) between a match's end and the commit of its ratings stores it at its next start.
// Storing is idempotent by the match's id, so a result stored just before the node died and
// stored again from its file still counts once. Files are written whole (a temporary file,
// synced, then renamed), named by a digest of the match id.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "server/accounts/rated_match_result.h"

namespace ZQ::Server::Accounts {

class PendingResults {
public:
    explicit PendingResults(std::string folder) : _folder(std::move(folder)) {}

    // Keeps the result; false (and the reason) when it could not be written.
    bool Keep(const RatedMatchResult& result, std::string& error);
    void Forget(const std::string& matchId);
    // Every result kept, with the file it is in; unreadable files are skipped and reported.
    std::vector<RatedMatchResult> All(std::vector<std::string>& unreadable) const;
    // Those whose file is at least `age` old (a younger one is still on its way to the database).
    std::vector<RatedMatchResult> Older(std::chrono::seconds age) const;
    std::size_t Count() const;
    const std::string& Folder() const { return _folder; }

private:
    std::string PathOf(const std::string& matchId) const;
    std::string _folder;
};

}  // namespace ZQ::Server::Accounts
