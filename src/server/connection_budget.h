// What the server lets in at the door, before a byte is read: at most `perAddress` open sockets
// from one address (0: no limit), and the process's descriptors shared out so that, whatever the
// clients hold, some are always left to answer the HTTP endpoints and the operator and to accept
// and close what cannot be served. Past `open` sockets a connection is served from the reserve
// (one plain HTTP request with a short deadline, never a WebSocket); past `reserve` more it is
// closed at once. Counted from any thread; a Ticket gives its place back when it goes.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ZQ::Server {

class ConnectionBudget {
public:
    enum class Admission { Open, Reserve, Refused };

    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept { *this = std::move(other); }
        Ticket& operator=(Ticket&& other) noexcept;
        ~Ticket() { Release(); }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        void Release();

    private:
        friend class ConnectionBudget;
        ConnectionBudget* _budget = nullptr;
        std::string _address;
    };

    // `open`: sockets served in full; `reserve`: more sockets served from the reserve.
    ConnectionBudget(int perAddress, int open, int reserve) : _perAddress(perAddress), _open(open), _reserve(reserve) {}

    // A new socket from `address`; a ticket is given unless it is refused.
    Admission Admit(const std::string& address, Ticket& ticket);
    int Sockets() const;
    int FromAddress(const std::string& address) const;

private:
    void Give(const std::string& address);

    int _perAddress, _open, _reserve;
    mutable std::mutex _mutex;
    int _sockets = 0;
    std::unordered_map<std::string, int> _byAddress;
};

// Descriptors this process may have open (the soft limit), after raising it as far as the hard
// limit allows; `before` gets what it was.
std::size_t RaiseDescriptorLimit(std::size_t& before, std::size_t& hard);
// Descriptors open in this process now.
std::size_t OpenDescriptors();

}  // namespace ZQ::Server
