// Records of accepted clients by the server that took them, and the
// teardown of a record with what other areas keep for it.
#include <gtest/gtest.h>

#include <string>

#include "app/app_test.h"
#include "app/core/async/connection_record.h"
#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(bridge_socket);
VSL_VAR(apiServerPort);
VSL_VAR(panelPort);
VSL_VAR(timer_action_list);
VSL_VAR(global_variable);
VSL_VAR(bridge_connection);
VSL_VAR(obs_connection_list);
VSL_VAR(OBSRetryRequests);

namespace {

using namespace app::conn;

class ConnectionRecordsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        vsl::run_script(vsl_Script_init_bridge_variables);
        vsl::set_global(vsl::vars::global_variable, vsl::ds_map_create());
        vsl::set_global(vsl::vars::bridge_socket, 50);
        vsl::set_global(vsl::vars::apiServerPort, 9450);
        vsl::set_global(vsl::vars::panelPort, 9470);
    }
    static double queued() { return vsl::ds_priority_size(vsl::global(vsl::vars::timer_action_list)).as_real(); }
    static int32_t accept(double socket, double port, double server) {
        return static_cast<int32_t>(
            vsl::run_script(vsl_Script_scr_connection_accepted, socket, port, server).to_real());
    }
};

TEST_F(ConnectionRecordsTest, AcceptedClientsGetTheirServersBehaviour) {
    struct Case {
        const char* name;
        double port;
        double server;
        double behavior;
        double origin;
        bool deadline;   // authentication deadline queued
        bool challenge;  // challenge and answer made
    };
    static const Case CASES[] = {
        {"token page", TOKEN_PAGE_PORT, 7, TOKEN_PAGE_CLIENT, TOKEN_PAGE_SERVER, false, false},
        {"Bridge, on whatever port it opened", 9525, 50, BRIDGE_CLIENT, BRIDGE_SERVER, true, true},
        {"local API", 9450, 8, API_CLIENT, API_SERVER, false, false},
        {"deck app", 9470, 9, DECK_APP_PENDING, DECK_APP_SERVER, true, true},
        {"no server matches", 1234, 10, BRIDGE_CLIENT, NO_SERVER, false, false},
    };
    double socket = 100;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const double before = queued();
        const int32_t record = accept(++socket, c.port, c.server);
        ASSERT_EQ(record_of(socket), record);
        EXPECT_EQ(slot_real(record, SOCKET), socket);
        EXPECT_EQ(slot_real(record, BEHAVIOR), c.behavior);
        EXPECT_EQ(slot_real(record, ORIGIN), c.origin);
        EXPECT_EQ(slot_real(record, PORT), c.port);
        EXPECT_EQ(slot_real(record, ALIVE), 1);
        EXPECT_EQ(slot_real(record, APP_FRAMING), 0);
        EXPECT_EQ(vsl::ds_list_size(record).as_real(), 18);
        EXPECT_EQ(queued() - before, c.deadline ? 1 : 0);
        const std::string challenge(vsl::ds_list_find_value(record, CHALLENGE).as_string());
        EXPECT_EQ(challenge.size(), c.challenge ? 40u : 0u);
        if (c.challenge) {
            EXPECT_EQ(challenge.find_first_not_of("0123456789ABCDEF"), std::string::npos);
            EXPECT_EQ(vsl::ds_list_find_value(record, ENIGMA).as_string(), bridge::expected_answer("", "", challenge));
        }
    }
}

TEST_F(ConnectionRecordsTest, TeardownUndoesWhatOtherAreasKeep) {
    // A registered Bridge page and another app.
    for (const char* name : {"KOVLA Bridge", "Other App"}) {
        SCOPED_TRACE(name);
        const double socket = std::string(name) == "KOVLA Bridge" ? 201 : 202;
        const int32_t record = accept(socket, 9425, 50);
        vsl::run_script(vsl_Script_connect_app, name, socket, record);
        const Value flags = vsl::global(vsl::vars::global_variable);
        const bool own = std::string(name) == "KOVLA Bridge";
        EXPECT_EQ(vsl::ds_map_find_value(flags, "bridge_connected").to_bool(), own);
        vsl::run_script(vsl_Script_scr_close_socket, socket, false);
        EXPECT_LT(record_of(socket), 0);
        EXPECT_FALSE(vsl::ds_map_find_value(flags, "bridge_connected").to_bool());
        EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::bridge_connection)).as_real(), 0);
    }

    // An OBS connection: its instance is marked disconnected and the
    // waiting requests are dropped.
    const int32_t record = accept(300, 4455, 0);
    vsl::ds_list_set(record, BEHAVIOR, OBS_V5);
    const Value obs = vsl::ds_map_create();
    vsl::set_global(vsl::vars::obs_connection_list, obs);
    vsl::ds_map_set(obs, 300, "Main");
    vsl::ds_map_set(obs, "Main", 1);
    const Value instance = vsl::ds_map_create();
    vsl::ds_map_set(instance, "connected", true);
    vsl::ds_map_set(vsl::global(vsl::vars::global_variable), "Main", instance);
    const Value retries = vsl::ds_list_create();
    vsl::set_global(vsl::vars::OBSRetryRequests, retries);
    vsl::run_script(vsl_Script_scr_close_socket, 300, true);
    EXPECT_FALSE(vsl::ds_map_find_value(instance, "connected").to_bool());
    EXPECT_FALSE(vsl::ds_exists(retries, 2).to_bool());
    EXPECT_EQ(vsl::ds_map_size(obs).as_real(), 0);

    // A socket without a record is left alone.
    vsl::run_script(vsl_Script_scr_close_socket, 999, false);
}

}  // namespace
