/*
 * Registers the listener on construction; the destructor asks the source again and compares
 * pointers before touching the stored controller, which may be gone by then.
 */
#include "lobby/service_errors.h"

#include "net/controller/network_controller.h"

namespace ZQ::Lobby {

ServiceErrors::ServiceErrors(NetworkSource source) : _source(std::move(source)) {
    _network = _source ? _source() : nullptr;
    if (_network) _network->Client().AddCallbackTarget(this);
}

ServiceErrors::~ServiceErrors() {
    if (_network && _source && _source() == _network) _network->Client().RemoveCallbackTarget(this);
}

}  // namespace ZQ::Lobby
