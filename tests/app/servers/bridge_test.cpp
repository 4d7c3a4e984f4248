// The Bridge server on loopback against real clients: a Python websockets
// client (handshake, duplicate name, password, Ping and Pong, a foreign
// Origin) and the Bridge page itself in headless Chromium. Also the page
// version marker and the command-stack file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/async/connection_record.h"
#include "app/core/async/net_driver.h"
#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "app/servers/bridge.h"
#include "engine/Files/Networking/Networking_Socket.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"
#include "host/clock.h"
#include "peers/peer_helpers.h"
#include "support/temp_dir.h"

VSL_VAR(connection_list);
VSL_VAR(global_variable);
VSL_VAR(bridge_connection);
VSL_VAR(bridge_password);
VSL_VAR(bridge_salt);
VSL_VAR(bridge_port);
VSL_VAR(bridge_socket);
VSL_VAR(bridge_path);
VSL_VAR(zorezuzaruz_path);
VSL_VAR(real_directory);

namespace {

std::string text(const Value& v) { return std::string(vsl::string(v).as_string()); }

class BridgeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        vsl::set_global(vsl::vars::global_variable, vsl::ds_map_create());
        vsl::run_script(vsl_Script_init_bridge_variables);
        vsl::set_global(vsl::vars::real_directory, folder.path() + "/");
        driver.router = vsl_Script_scr_bridge_data;
    }
    void TearDown() override {
        FreeAllSockets();
        FreeAllRequests();
        AppTest::TearDown();
    }
    // Opens the server on a free loopback port.
    int32_t open_server() {
        vsl::run_script(vsl_Script_scr_create_SDBridge_server, false, 0);
        const double server = vsl::global(vsl::vars::bridge_socket).to_real();
        EXPECT_GE(server, 0);
        return server >= 0 ? SocketAt(static_cast<int32_t>(server))->port : 0;
    }
    Value registered_page() const {
        const Value apps = vsl::global(vsl::vars::bridge_connection);
        if (!vsl::ds_map_exists(apps, bridge::PAGE_NAME).to_bool()) return Value{};
        return vsl::ds_map_find_value(apps, bridge::PAGE_NAME);
    }
    bool flag(const char* key) const {
        return vsl::ds_map_find_value(vsl::global(vsl::vars::global_variable), key).to_bool();
    }
    bool run_until(const std::function<bool()>& done, peers::PeerProcess* peer = nullptr) {
        const int64_t deadline = host::clock().now_us() + 40'000'000;
        while (!done() && host::clock().now_us() < deadline) {
            driver.frame(5);
            if (peer != nullptr) peer->read_output();
        }
        return done();
    }
    static bool said(const peers::PeerProcess& peer, const char* step) {
        return peer.output().find(std::string("ok ") + step) != std::string::npos ||
               peer.output().find("fail") != std::string::npos;
    }
    // The keep-alive check, as the timed action runs it.
    void keep_alive(const Value& page) {
        const double socket = vsl::ds_map_find_value(page, "socket").to_real();
        const int32_t record = app::conn::record_of(socket);
        ASSERT_GE(record, 0);
        vsl::run_script(vsl_Script_scr_bridge_keep_alive, socket, app::conn::slot_real(record, app::conn::CONNECTION_ID));
        EXPECT_EQ(app::conn::slot_real(record, app::conn::ALIVE), 0);
    }
    double alive_of(const Value& page) const {
        const int32_t record = app::conn::record_of(vsl::ds_map_find_value(page, "socket").to_real());
        return record < 0 ? -1 : app::conn::slot_real(record, app::conn::ALIVE);
    }

    static std::vector<std::string> chromium(const TempDir& profile, const std::string& url) {
        return {"/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile.path(), url};
    }

    app_test::NetDriver driver;
};

TEST_F(BridgeTest, PythonClientRegistersOnceAndAnswersPings) {
    const int32_t port = open_server();
    peers::PeerProcess peer({"/usr/bin/python3", peers::script("bridge_client_peer.py"), "open", std::to_string(port)});
    ASSERT_TRUE(run_until([&] { return said(peer, "duplicate"); }, &peer)) << peer.output();
    const Value page = registered_page();
    ASSERT_FALSE(page.is_undefined()) << peer.output();
    EXPECT_TRUE(flag("bridge_connected"));
    EXPECT_TRUE(flag("zorezuzaruz_connected"));
    const int32_t record = app::conn::record_of(vsl::ds_map_find_value(page, "socket").to_real());
    EXPECT_EQ(app::conn::slot_real(record, app::conn::BEHAVIOR), app::conn::BRIDGE_APP);
    EXPECT_EQ(app::conn::slot_real(record, app::conn::ORIGIN), app::conn::BRIDGE_SERVER);

    keep_alive(page);
    ASSERT_TRUE(run_until([&] { return alive_of(page) == 1; }, &peer)) << peer.output();
    vsl::run_script(vsl_Script_scr_ping_bridge);
    ASSERT_TRUE(run_until([&] { return said(peer, "user-ping") && registered_page().is_undefined(); }, &peer))
        << peer.output();
    EXPECT_EQ(peer.wait(), 0);
    for (const char* step : {"foreign-origin", "authentication", "duplicate", "ping", "user-ping"})
        EXPECT_NE(peer.output().find(std::string("ok ") + step), std::string::npos) << step << "\n" << peer.output();
    EXPECT_EQ(peer.output().find("fail"), std::string::npos) << peer.output();
    // The page left: the registry and the flags follow.
    EXPECT_FALSE(flag("bridge_connected"));
    EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::bridge_connection)).as_real(), 0);
}

TEST_F(BridgeTest, PasswordNeedsTheRightAnswerToTheChallenge) {
    vsl::set_global(vsl::vars::bridge_password, "secret word");
    vsl::set_global(vsl::vars::bridge_salt, "pepper");
    const int32_t port = open_server();
    peers::PeerProcess peer(
        {"/usr/bin/python3", peers::script("bridge_client_peer.py"), "password", std::to_string(port), "secret word", "pepper"});
    ASSERT_TRUE(run_until([&] { return said(peer, "right-answer"); }, &peer)) << peer.output();
    EXPECT_EQ(peer.wait(), 0);
    for (const char* step : {"challenge", "wrong-answer", "right-answer"})
        EXPECT_NE(peer.output().find(std::string("ok ") + step), std::string::npos) << step << "\n" << peer.output();
}

TEST_F(BridgeTest, BusyPortLeavesTheServerClosed) {
    const int32_t port = open_server();
    vsl::set_global(vsl::vars::bridge_port, port);
    vsl::run_script(vsl_Script_scr_create_SDBridge_server, false, port);
    EXPECT_EQ(vsl::global(vsl::vars::bridge_socket).to_real(), -1);
}

// The page as the program installs it: the shipped page, given this
// installation's key when the server opens.
TEST_F(BridgeTest, PageInHeadlessChromiumConnectsAndAnswersPings) {
    if (!std::filesystem::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed (tools/setup)";
    std::filesystem::create_directories(path("bridge"));
    std::filesystem::copy_file(std::string(KOVLA_SOURCE_DIR) + "/bridge/bridge.html", path("bridge/bridge.html"));
    vsl::set_global(vsl::vars::bridge_path, path("bridge/bridge.html"));
    const int32_t port = open_server();
    std::ifstream written(path("bridge/bridge.html"));
    const std::string page((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(page.find("const PAGE_KEY = \"" + bridge::page_key() + "\";"), std::string::npos) << page;
    TempDir profile;
    peers::PeerProcess browser(chromium(profile, "file://" + path("bridge/bridge.html") + "?port=" + std::to_string(port)));
    ASSERT_TRUE(browser.started());
    ASSERT_TRUE(run_until([&] { return !registered_page().is_undefined(); }, &browser)) << browser.output();
    EXPECT_TRUE(flag("bridge_connected"));
    const Value registered = registered_page();
    keep_alive(registered);
    ASSERT_TRUE(run_until([&] { return alive_of(registered) == 1; }, &browser));

    // The page reloads when asked and registers again on a new connection.
    vsl::run_script(vsl_Script_scr_reset_bridge);
    EXPECT_TRUE(registered_page().is_undefined());
    EXPECT_FALSE(flag("bridge_connected"));
    ASSERT_TRUE(run_until([&] { return !registered_page().is_undefined(); }, &browser));
}

// A web site's page reaches the Bridge port from the browser too: from its
// own origin it is refused at the upgrade, and from a sandboxed frame (the
// origin "null", as for the page opened from its file) for lack of the key.
TEST_F(BridgeTest, PagesOfAWebSiteCannotRegisterNotEvenFromASandboxedFrame) {
    if (!std::filesystem::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed (tools/setup)";
    const int32_t port = open_server();
    peers::PeerProcess site({"/usr/bin/python3", peers::script("bridge_foreign_page_peer.py"), std::to_string(port)});
    const std::string sitePort = peers::first_line(site);
    ASSERT_FALSE(sitePort.empty());
    TempDir profile;
    std::vector<std::string> argv = chromium(profile, "http://site.example:" + sitePort + "/");
    argv.insert(argv.end() - 1, "--host-resolver-rules=MAP site.example 127.0.0.1");
    peers::PeerProcess browser(argv);
    ASSERT_TRUE(browser.started());
    const auto reports = [&] {
        size_t n = 0;
        for (const std::string& line : site.lines()) n += line.starts_with("report ") ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(run_until([&] { return reports() == 4 || !registered_page().is_undefined(); }, &site)) << site.output();
    EXPECT_TRUE(registered_page().is_undefined());
    for (const char* attempt : {"site", "site-guess", "sandboxed", "sandboxed-guess"})
        EXPECT_NE(site.output().find(std::string("report ") + attempt + " refused"), std::string::npos)
            << attempt << "\n" << site.output();
    EXPECT_EQ(site.output().find("registered"), std::string::npos) << site.output();
}

// Who may connect: only a "null" origin needs the key, compared whole.
TEST_F(BridgeTest, NullOriginNeedsThePageKey) {
    const std::string key = "00112233445566778899aabbccddeeff";
    struct Case {
        const char* name;
        bool hasOrigin;
        const char* origin;
        const char* target;
        const char* pageKey;
        bool allowed;
    };
    const Case cases[] = {
        {"app without origin", false, "", "/", key.c_str(), true},
        {"loopback page", true, "http://127.0.0.1:8000", "/", key.c_str(), true},
        {"file page with the key", true, "null", "/?key=00112233445566778899aabbccddeeff", key.c_str(), true},
        {"key among other words", true, "null", "/?port=1&key=00112233445566778899aabbccddeeff&x", key.c_str(), true},
        {"null without key", true, "null", "/", key.c_str(), false},
        {"null with a wrong key", true, "null", "/?key=00112233445566778899aabbccddeefe", key.c_str(), false},
        {"null with a longer key", true, "null", "/?key=00112233445566778899aabbccddeeff0", key.c_str(), false},
        {"null with an empty key", true, "null", "/?key=", key.c_str(), false},
        {"no key settled", true, "null", "/?key=", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vsl::UpgradeRequestSeen seen;
        seen.known = true;
        seen.hasOrigin = c.hasOrigin;
        seen.origin = c.origin;
        seen.target = c.target;
        EXPECT_EQ(bridge::may_connect(seen, c.pageKey), c.allowed);
    }
}

TEST_F(BridgeTest, PageKeyIsKeptInTheSettings) {
    const std::string key = bridge::page_key();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(bridge::settle_page_key(), key);  // kept, not made anew
    std::filesystem::remove(path("settings.ini"));
    EXPECT_NE(bridge::settle_page_key(), key);
    EXPECT_EQ(bridge::page_with_key("a const PAGE_KEY = \"old\"; b", "k1"), "a const PAGE_KEY = \"k1\"; b");
    EXPECT_EQ(bridge::page_with_key("no entry", "k1"), "no entry");
}

TEST_F(BridgeTest, VersionComesFromTheMarker) {
    struct Case {
        const char* name;
        const char* page;        // null: no page file
        bool olderPage;          // the Zorezuzaruz page exists
        const char* want;
    };
    static const Case CASES[] = {
        {"marker", "<html><!--Bridge V0123 rest-->", false, "0123"},
        {"only the first marker", "<!--Bridge V0002--><!--Bridge V0009-->", false, "0002"},
        {"extra less-than sign breaks it", "<<!--Bridge V0004-->", false, ""},
        {"no marker", "<html></html>", false, ""},
        {"no page, older page", nullptr, true, "Not Supported"},
        {"no page at all", nullptr, false, "Missing"},
    };
    vsl::set_global(vsl::vars::zorezuzaruz_path, path("zorezuzaruz.html"));
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("bridge.html"));
        std::filesystem::remove(path("zorezuzaruz.html"));
        if (c.page != nullptr) std::ofstream(path("bridge.html")) << c.page;
        if (c.olderPage) std::ofstream(path("zorezuzaruz.html")) << "old";
        vsl::set_global(vsl::vars::bridge_path, path("bridge.html"));
        EXPECT_EQ(text(vsl::run_script(vsl_Script_scr_get_bridge_version)), c.want);
    }
    // The page we ship carries a version.
    EXPECT_EQ(text(vsl::run_script(vsl_Script_scr_get_bridge_version, std::string(KOVLA_SOURCE_DIR) + "/bridge/default.txt")),
              "0001");
}

TEST_F(BridgeTest, CommandStackIsAppendedWhole) {
    vsl::run_script(vsl_Script_scr_write_stack, "first\r\n");
    vsl::run_script(vsl_Script_scr_write_stack, "say \"hi\"\r\n");
    vsl::run_script(vsl_Script_scr_write_stack, "PASS oauth:k33p\r\n");
    std::ifstream in(path("command_stack.txt"), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "first\r\nsay \"hi\"\r\nPASS oauth:***\r\n");
}

}  // namespace
