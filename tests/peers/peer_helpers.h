#pragma once
// Small helpers over PeerProcess for peers that serve: a server peer prints
// its chosen port as its first line; TLS peers use a certificate made at
// test time with the openssl tool (no key is kept in the repository).

#include "peers/peer_process.h"

#include <string>
#include <vector>

namespace peers {

// The first line the peer prints, waiting for it; empty when the peer ended
// without one.
inline std::string first_line(PeerProcess& peer) {
    for (;;) {
        const bool open = peer.read_output();
        const std::vector<std::string> lines = peer.lines();
        if (!lines.empty()) return lines.front();
        if (!open) return {};
        PeerProcess::wait_readable(peer);
    }
}

// Runs a tool to its end; true when it exited with 0.
inline bool run_tool(const std::vector<std::string>& argv) {
    PeerProcess tool(argv);
    if (!tool.started()) return false;
    while (tool.read_output()) PeerProcess::wait_readable(tool);
    return tool.wait() == 0;
}

// A self-signed certificate for localhost and 127.0.0.1 in the folder:
// cert.pem (also the trust bundle tests hand the clients) and key.pem.
inline bool make_test_certificate(const std::string& folder) {
    return run_tool({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                     "-nodes", "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem", "-days", "2", "-subj",
                     "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
}

}  // namespace peers
