#include "engine/Files/Networking/Networking_WsUpgrade.h"

#include <algorithm>
#include <cctype>

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equals_nocase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool starts_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equals_nocase(text.substr(0, prefix.size()), prefix);
}

bool contains_nocase(std::string_view text, std::string_view word) {
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
        if (equals_nocase(text.substr(i, word.size()), word)) return true;
    return false;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

base::ws::Parse fail(UpgradeRequest& out, const char* why) {
    out.error = why;
    return base::ws::Parse::Error;
}

// End of the head: just past the blank line, or npos.
size_t head_end(std::string_view in) {
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\n') continue;
        if (i + 1 < in.size() && in[i + 1] == '\n') return i + 2;
        if (i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n') return i + 3;
    }
    return std::string_view::npos;
}

bool is_loopback_host(std::string_view host) {
    return equals_nocase(host, "localhost") || host == "[::1]" || host.starts_with("127.");
}

}  // namespace

base::ws::Parse parse_upgrade_request(std::string_view in, UpgradeRequest& out) {
    out = UpgradeRequest{};
    static constexpr std::string_view GET = "GET ";
    if (in.substr(0, GET.size()) != GET.substr(0, std::min(in.size(), GET.size())))
        return fail(out, "first packet isn't a HTTP request");
    const size_t end = head_end(in);
    if (end == std::string_view::npos || end > MAX_UPGRADE_REQUEST) {
        if (in.size() > MAX_UPGRADE_REQUEST) return fail(out, "request too large");
        return base::ws::Parse::NeedMore;
    }
    std::string_view rest = in.substr(0, end);
    bool first = true;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (first) {  // the request line: GET, the target, the version
            first = false;
            const std::string_view afterMethod = line.substr(std::min(line.size(), GET.size()));
            out.target = trim(afterMethod.substr(0, afterMethod.find(' ')));
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        if (equals_nocase(name, "Upgrade")) {
            if (!starts_nocase(value, "websocket")) return fail(out, "'Upgrade' is not 'websocket'");
            out.has_upgrade = true;
        } else if (equals_nocase(name, "Connection")) {
            if (!contains_nocase(value, "Upgrade")) return fail(out, "'Connection' does not contain 'Upgrade'");
            out.has_connection = true;
        } else if (equals_nocase(name, "Sec-WebSocket-Key")) {
            out.key = value;
        } else if (equals_nocase(name, "Origin")) {
            out.origin = value;
            out.has_origin = true;
        }
    }
    if (out.key.empty()) return fail(out, "'Sec-WebSocket-Key' was not sent");
    if (!out.has_connection) return fail(out, "'Connection' was not sent");
    if (!out.has_upgrade) return fail(out, "'Upgrade' was not sent");
    out.consumed = end;
    return base::ws::Parse::Done;
}

bool is_allowed_origin(const UpgradeRequest& request) {
    if (!request.has_origin || request.origin == "null") return true;
    std::string_view o = request.origin;
    if (starts_nocase(o, "http://")) o.remove_prefix(7);
    else if (starts_nocase(o, "https://")) o.remove_prefix(8);
    else return false;
    // Host, then an optional ":port" of digits and nothing else.
    size_t host_end = o.starts_with('[') ? o.find(']') : o.find(':');
    if (o.starts_with('[')) host_end = host_end == std::string_view::npos ? host_end : host_end + 1;
    if (host_end == std::string_view::npos) host_end = o.size();
    const std::string_view host = o.substr(0, host_end);
    std::string_view port = o.substr(host_end);
    if (!port.empty()) {
        if (port.front() != ':' || port.size() == 1) return false;
        port.remove_prefix(1);
        if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    }
    if (host.starts_with("127.")) {
        // Digits and dots only, so "127.evil.com" is not loopback.
        if (!std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); })) return false;
    }
    return is_loopback_host(host);
}

std::string upgrade_reply(std::string_view key) {
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           base::ws::accept_key(key) + "\r\n\r\n";
}
