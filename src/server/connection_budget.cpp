/*
 * Counts open sockets in total and per address under one mutex, and ties each admitted socket to a
 * ticket whose release takes both counts down. Moving a ticket hands that duty on, so a place
 * comes back once. Apart from the counts, two free functions raise the process's descriptor limit
 * and count its open descriptors.
 */
#include "server/connection_budget.h"

#include <sys/resource.h>

#include <filesystem>

namespace ZQ::Server {

ConnectionBudget::Ticket& ConnectionBudget::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        Release();
        _budget = other._budget;
        _address = std::move(other._address);
        // The source forgets its budget, otherwise its destructor would give the same place back a
        // second time.
        other._budget = nullptr;
    }
    return *this;
}

void ConnectionBudget::Ticket::Release() {
    if (_budget) _budget->Give(_address);
    _budget = nullptr;
}

ConnectionBudget::Admission ConnectionBudget::Admit(const std::string& address, Ticket& ticket) {
    std::lock_guard lock(_mutex);
    // With 100 open and 20 in reserve, the 101st to 120th sockets get Reserve and the 121st is
    // refused.
    if (_sockets >= _open + _reserve) return Admission::Refused;
    int& mine = _byAddress[address];
    if (_perAddress > 0 && mine >= _perAddress) {
        if (mine == 0) _byAddress.erase(address);
        return Admission::Refused;
    }
    ++mine;
    ++_sockets;
    ticket.Release();
    ticket._budget = this;
    ticket._address = address;
    return _sockets > _open ? Admission::Reserve : Admission::Open;
}

void ConnectionBudget::Give(const std::string& address) {
    std::lock_guard lock(_mutex);
    --_sockets;
    auto it = _byAddress.find(address);
    // An address leaves the map with its last socket, so the map does not grow with past visitors.
    if (it != _byAddress.end() && --it->second <= 0) _byAddress.erase(it);
}

int ConnectionBudget::Sockets() const {
    std::lock_guard lock(_mutex);
    return _sockets;
}

int ConnectionBudget::FromAddress(const std::string& address) const {
    std::lock_guard lock(_mutex);
    auto it = _byAddress.find(address);
    return it == _byAddress.end() ? 0 : it->second;
}

std::size_t RaiseDescriptorLimit(std::size_t& before, std::size_t& hard) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return before = hard = 1024;
    before = limit.rlim_cur;
    hard = limit.rlim_max;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0) return limit.rlim_cur;
    }
    return before;
}

std::size_t OpenDescriptors() {
    std::error_code ec;
    std::size_t n = 0;
    // Without a readable /proc the count stays 0.
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++n;
    return n > 0 ? n - 1 : 0;  // the iterator's own
}

}  // namespace ZQ::Server
