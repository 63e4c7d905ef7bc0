// The proxy of marketpeer: the test servers' loopback proxy with the
// switches of this server.
#include "marketpeer.h"
#include "peerproxy/PeerProxy.h"

namespace marketpeer {

int StartProxy() {
  return peerproxy::Start(
      [] {
        std::lock_guard lock(peer().mutex);
        const Switches& sw = peer().sw;
        peerproxy::Settings s;
        s.user = sw.proxyUser;
        s.password = sw.proxyPassword;
        s.refuse = sw.proxyRefuse;
        s.pieces = sw.proxyPieces;
        return s;
      },
      [](const std::string& line) { Say(line); });
}

}  // namespace marketpeer
