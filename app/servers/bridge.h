#pragma once
// The Bridge server: the page that hosts the extensions, and other apps,
// connect to it, register under a name and keep alive with Ping and Pong.

#include <string>
#include <string_view>

#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_register.h"

VSL_DECLARE_SCRIPT(init_bridge_variables);
// scr_create_SDBridge_server(show_alert, port)
VSL_DECLARE_SCRIPT(scr_create_SDBridge_server);
// duplicate_connection(name, reply, socket, buffer) -> bool
VSL_DECLARE_SCRIPT(duplicate_connection);
// connect_app(name, socket, record)
VSL_DECLARE_SCRIPT(connect_app);
// The timed checks of a Bridge connection, with (socket, connection_id):
// the keep-alive every 30 seconds and the authentication deadline.
VSL_DECLARE_SCRIPT(scr_bridge_keep_alive);
VSL_DECLARE_SCRIPT(scr_auth_deadline);
// The requests of Bridge clients: scr_bridge_data(socket, buffer, size),
// for records with behaviour 4 (not registered) and 5 (registered app).
VSL_DECLARE_SCRIPT(scr_bridge_data);

VSL_DECLARE_SCRIPT(scr_ping_bridge);
VSL_DECLARE_SCRIPT(scr_reset_bridge);
VSL_DECLARE_SCRIPT(scr_write_stack);

// scr_get_bridge_version(path) -> text; scr_check_update_bridge()
VSL_DECLARE_SCRIPT(scr_get_bridge_version);
VSL_DECLARE_SCRIPT(scr_check_update_bridge);

namespace bridge {

inline constexpr std::string_view PAGE_NAME = "KOVLA Bridge";

// 40 characters from 0-9A-F, drawn from the system's random source.
std::string make_challenge();
// Base64(SHA-256(Base64(SHA-256(password + salt)) + challenge)).
std::string expected_answer(std::string_view password, std::string_view salt, std::string_view challenge);

// The page key: read from the settings, or made from the system's random
// source and stored there when it is missing.
std::string settle_page_key();
// The key in use (the global `bridge_page_key`); empty before it is settled.
std::string page_key();
// The page with its key entry holding `key`; unchanged when it has none.
std::string page_with_key(std::string_view page, std::string_view key);
// Writes the key into the page file at `path` when it does not hold it yet;
// false when there is no page or no place for the key in it.
bool write_page_key(std::string_view path, std::string_view key);
// The value of "key" in the query of a request-target; empty when none.
std::string key_in_target(std::string_view target);
// A browser page may connect unless it sends the origin "null" without the
// page key in its address.
bool may_connect(const vsl::UpgradeRequestSeen& seen, std::string_view pageKey);

}  // namespace bridge
