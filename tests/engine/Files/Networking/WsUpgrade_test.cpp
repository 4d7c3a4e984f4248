// The upgrade request parser, fed whole and one byte at a time.
#include "engine/Files/Networking/Networking_WsUpgrade.h"

#include <gtest/gtest.h>

#include <string>

using base::ws::Parse;

namespace {

const std::string GOOD =
    "GET /chat HTTP/1.1\r\nHost: 127.0.0.1:9425\r\nuPgRaDe: WebSocket\r\nCONNECTION: keep-alive, Upgrade\r\n"
    "sec-websocket-key: dGhlIHNhbXBsZSBub25jZQ==\r\norigin: http://localhost:8080\r\nSec-WebSocket-Version: 13\r\n\r\n";

// Every proper prefix must ask for more; the whole must parse the same.
void expect_split_parse(const std::string& request) {
    UpgradeRequest out;
    for (size_t n = 0; n < request.size(); ++n)
        ASSERT_EQ(parse_upgrade_request(std::string_view(request).substr(0, n), out), Parse::NeedMore) << n;
    ASSERT_EQ(parse_upgrade_request(request, out), Parse::Done);
}

}  // namespace

TEST(WsUpgrade, WholeRequestWithHeaderNamesInAnyCase) {
    UpgradeRequest out;
    ASSERT_EQ(parse_upgrade_request(GOOD, out), Parse::Done);
    EXPECT_EQ(out.key, "dGhlIHNhbXBsZSBub25jZQ==");
    EXPECT_TRUE(out.has_origin);
    EXPECT_EQ(out.origin, "http://localhost:8080");
    EXPECT_EQ(out.consumed, GOOD.size());
    EXPECT_TRUE(is_allowed_origin(out));
    EXPECT_EQ(out.target, "/chat");
}

TEST(WsUpgrade, TargetKeepsItsQuery) {
    UpgradeRequest out;
    const std::string request = "GET /?key=ab12&port=9 HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: k\r\nOrigin: null\r\n\r\n";
    ASSERT_EQ(parse_upgrade_request(request, out), Parse::Done);
    EXPECT_EQ(out.target, "/?key=ab12&port=9");
    EXPECT_EQ(out.origin, "null");
}

TEST(WsUpgrade, ByteByByteAndFramesAfterTheHead) {
    expect_split_parse(GOOD);
    UpgradeRequest out;
    const std::string with_frame = GOOD + "\x81\x80";
    ASSERT_EQ(parse_upgrade_request(with_frame, out), Parse::Done);
    EXPECT_EQ(out.consumed, GOOD.size());
}

TEST(WsUpgrade, AnswerCarriesTheAcceptKey) {
    EXPECT_EQ(upgrade_reply("dGhlIHNhbXBsZSBub25jZQ=="),
              "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
}

TEST(WsUpgrade, RefusalsGiveTheirReason) {
    struct Case { std::string request; std::string reason; };
    const Case cases[] = {
        {"POST / HTTP/1.1\r\n\r\n", "first packet isn't a HTTP request"},
        {"GET / HTTP/1.1\r\nUpgrade: h2c\r\n\r\n", "'Upgrade' is not 'websocket'"},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", "'Connection' does not contain 'Upgrade'"},
        {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", "'Sec-WebSocket-Key' was not sent"},
        {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: a\r\n\r\n", "'Connection' was not sent"},
        {"GET / HTTP/1.1\r\nConnection: Upgrade\r\nSec-WebSocket-Key: a\r\n\r\n", "'Upgrade' was not sent"},
    };
    for (const Case& c : cases) {
        UpgradeRequest out;
        ASSERT_EQ(parse_upgrade_request(c.request, out), Parse::Error) << c.request;
        EXPECT_EQ(std::string(out.error), c.reason);
    }
}

TEST(WsUpgrade, OverTheCapIsRefusedBeforeTheBlankLine) {
    std::string big = "GET / HTTP/1.1\r\nX: " + std::string(MAX_UPGRADE_REQUEST, 'a');
    UpgradeRequest out;
    EXPECT_EQ(parse_upgrade_request(big.substr(0, MAX_UPGRADE_REQUEST), out), Parse::NeedMore);
    EXPECT_EQ(parse_upgrade_request(big, out), Parse::Error);
    EXPECT_EQ(std::string(out.error), "request too large");
}

TEST(WsUpgrade, OnlyLoopbackOrNoOriginPasses) {
    auto allowed = [](const char* origin) {
        const std::string request = std::string("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                                "Sec-WebSocket-Key: k\r\n") + origin + "\r\n";
        UpgradeRequest out;
        EXPECT_EQ(parse_upgrade_request(request, out), Parse::Done) << origin;
        return is_allowed_origin(out);
    };
    EXPECT_TRUE(allowed(""));
    EXPECT_TRUE(allowed("Origin: null\r\n"));
    EXPECT_TRUE(allowed("Origin: http://127.0.0.1:9425\r\n"));
    EXPECT_TRUE(allowed("Origin: https://LOCALHOST\r\n"));
    EXPECT_TRUE(allowed("Origin: http://[::1]:80\r\n"));
    EXPECT_FALSE(allowed("Origin: https://example.com\r\n"));
    EXPECT_FALSE(allowed("Origin: http://localhost.evil.com\r\n"));
    EXPECT_FALSE(allowed("Origin: http://127.0.0.1.evil.com\r\n"));
    EXPECT_FALSE(allowed("Origin: http://127.evil.com\r\n"));
    EXPECT_FALSE(allowed("Origin: file://\r\n"));
}
