// Alerts: one log line per alert while logging is on, nothing while the
// window is hidden in the tray.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main_fixture.h"

VSL_VAR(alertLog);

namespace {

class AlertsTest : public MainObjectTest {};

TEST_F(AlertsTest, LogKeepsEachAlertInCallOrder) {
    vsl::run_script(vsl_Script_scr_alert, "off");
    EXPECT_FALSE(std::filesystem::exists(path("alert.log")));
    vsl::set_global(vsl::vars::alertLog, true);
    vsl::run_script(vsl_Script_scr_alert, "first\nsecond line");
    vsl::run_script(vsl_Script_scr_alert, Value{});
    // The engine's text files end their lines as the platform's text mode does.
    std::string log = read_file("alert.log");
    for (size_t at; (at = log.find("\r\n")) != std::string::npos;) log.erase(at, 1);
    const size_t first = log.find(" - first\nsecond line\n");
    const size_t undefined = log.find(" - undefined\n");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(undefined, std::string::npos) << log;
    EXPECT_LT(first, undefined);
    EXPECT_EQ(log.back(), '\n');
}

}  // namespace
