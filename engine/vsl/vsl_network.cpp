#include "engine/vsl/vsl_network.h"

#include "engine/Files/Networking/Networking_Socket.h"

namespace vsl {

UpgradeRequestSeen network_upgrade_request(double socket) {
    UpgradeRequestSeen seen;
    if (!(socket >= 0 && socket < SOCKET_SLOTS)) return seen;
    SocketLockGuard lock;
    const zbSocket* s = ClientSocketAt(static_cast<int32_t>(socket));
    if (s == nullptr || s->server_slot < 0 || (s->kind != eSocketType_ws && s->kind != eSocketType_wss)) return seen;
    seen.known = true;
    seen.hasOrigin = s->upgrade_has_origin;
    seen.origin = s->upgrade_origin;
    seen.target = s->upgrade_target;
    return seen;
}

}  // namespace vsl
