// Built-in English texts: OBS windows.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_SOURCE_FILTER_SETTINGS[] = {
    {"noCurrentSourceSettings", "This source has no current settings\nPlease note that default values do not show up in the existing variables list."},
    {"actualSourceVariables", "Here are the variables currently set for this Source.\n_______________________________\n\n"},
    {"object", "  :  Object\n"},
    {"noCurrentFilterSettings", "This filter has no current settings\nPlease note that default values do not show up in the existing variables list."},
    {"actualFilterVariables", "Here are the variables currently set for this Filter.\n_______________________________\n\n"},
    {"boolean", "  :  Boolean\n"},
    {"string", "  :  String\n"},
    {"null", "  :  Null or unknown\n"},
    {"defaultValues", "_______________________________\n\nPlease note that default values do not show up in the existing variables list."},
    {"array", "  :  Array\n"},
};
}  // namespace
std::span<const EnglishText> ls_source_filter_settings_texts() { return LS_SOURCE_FILTER_SETTINGS; }

namespace {
constexpr EnglishText LS_OBS[] = {
    {"lostConnectionReconnect", "Lost connection from {OBSName} OBS, attempting to reconnect in 5 seconds."},
    {"port", "Port"},
    {"wrongWsHandshake", "WS: what is this in the initial handshake? {error}"},
    {"failedConnectPw", "Failed to connect to OBS, wrong password. Please check they match in KOVLA and OBS."},
    {"name", "Name"},
    {"notConnected", "Not connected to this OBS,"},
    {"protocol", "Protocol"},
    {"wrongWsKey", "Wrong WS key returned, disconnecting."},
    {"nonBlocking", "Non-Blocking"},
    {"OBSConnected", "OBS {OBSName} Connected."},
    {"connect", "Connect"},
    {"failedConnect", "Could not connect to {obsName} OBS."},
    {"emptyName", "Your OBS connection name cannot be empty."},
    {"obsInstance", "OBS Instance"},
    {"awaitingConnection", "Already waiting for an OBS connection."},
    {"autoConnect", "Auto Connect"},
    {"disconnect", "Disconnect"},
    {"failedConnectAutoVariable", "Failed to connect to {obsName} OBS, will attempt to reconnect in {count} seconds."},
    {"uniqueName", "Your OBS connection name must be unique."},
    {"nonBlockingNotExpected", "Somehow, non-blocking connection for OBS was not expected."},
    {"lostConnection", "Lost connection from {OBSName} OBS."},
    {"password", "Password"},
    {"wsFailed", "Failed to connect to the websocket."},
    {"autoDetect", "Auto Detect"},
    {"failedConnectAuto", "Failed to connect to {obsName} OBS, will attempt to reconnect in 10 seconds."},
    {"KOVLAPort", "You have set up some ports to connect to KOVLA. This is supposed to connect to OBS, not KOVLA. Default OBSws port is 4444."},
    {"OBSPwWrong", "OBS {OBSName} password is incorrect."},
    {"noInstanceFound", "No OBS Instance with the name {OBSName} found. Please configure it in OBS Connections menu."},
    {"alreadyConnected", "OBS {OBSName} is already connected"},
    {"generalInfo", "Here you can set up your KOVLA to OBS Connections. We recommend protocol OBSws5 for OBS 28 and later, as it comes with OBS 28.\n\nThe ports in this window must match the OBS WebSocket ports.\nPlease leave the default values untouched unless absolutely necessary."},
    {"defaults", "Defaults:"},
    {"sendObsRequestDefault", "Choose a OBS Request template by\nclicking on the dropdown arrow to the right!"},
};
}  // namespace
std::span<const EnglishText> ls_obs_texts() { return LS_OBS; }

}  // namespace language

VSL_SCRIPT(ls_source_filter_settings) {
    language::build_section(result, language::ls_source_filter_settings_texts());
    return result;
}

VSL_SCRIPT(ls_obs) {
    language::build_section(result, language::ls_obs_texts());
    return result;
}
