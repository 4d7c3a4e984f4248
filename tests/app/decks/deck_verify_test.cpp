// Verification of stored commands: lines without a command number are
// removed after a backup and listed in the log.
#include "app/decks/deck_test.h"

namespace {

// Main: button b1 with lost lines at places 0, 1 and 3 (one a JSON null,
// one missing), button b2 sound, button b3 with a lost line at its end;
// Second: one lost line; release lists are never examined.
constexpr const char* DECKS = R"({"default":[
 {"deck_name":"Main","button_list":[
  {"button_id":"b1","command_list":[{"b0":1},{"cmd":null},{"cmd":0},{"x":1},{"cmd":2}],"release_list":[{"b0":"kept"}]},
  {"button_id":"b2","command_list":[{"cmd":1}],"release_list":[]},
  {"button_id":"b3","command_list":[{"cmd":1},{"b0":2}],"release_list":[]}]},
 {"deck_name":"Second","button_list":[{"button_id":"c1","command_list":[{"z":1}],"release_list":[]}]}]})";

int lines_of(const Value& decks, int d, int b, const char* list) {
    const Value button = vsl::ds_list_find_value(vsl::ds_map_find_value(vsl::ds_list_find_value(decks, d), "button_list"), b);
    return vsl::ds_list_size(vsl::ds_map_find_value(button, list)).to_int32();
}

std::vector<std::string> files_in(const std::string& folder, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos) out.push_back(entry.path().string());
    return out;
}

}  // namespace

TEST_F(DeckTest, VerificationRemovesLostLinesAndLogsThem) {
    write("json/decks_data.json", DECKS);
    const Value root = vsl::json_decode(DECKS);
    vsl::set_global(vsl::vars::main_json, vsl::ds_map_find_value(root, "default"));
    vsl::ds_map_set(root, "default", -1);
    vsl::ds_map_destroy(root);
    vsl::run_script(vsl_Script_scr_verify_decks);
    EXPECT_EQ(lines_of(decks(), 0, 0, "command_list"), 2);
    EXPECT_EQ(lines_of(decks(), 0, 0, "release_list"), 1);
    EXPECT_EQ(lines_of(decks(), 0, 1, "command_list"), 1);
    EXPECT_EQ(lines_of(decks(), 0, 2, "command_list"), 1);
    EXPECT_EQ(lines_of(decks(), 1, 0, "command_list"), 0);
    const std::vector<std::string> logs = files_in(path("json"), "_log_");
    ASSERT_EQ(logs.size(), 1u);
    std::ifstream in(logs[0]);
    std::stringstream log;
    log << in.rdbuf();
    // The text-file writer ends lines as Windows does.
    std::string text = log.str();
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    EXPECT_EQ(text, "\r\rDeck Name: Main\n\nButton ID: b1, lines: 0, 1, 3\nButton ID: b3, lines: 1"
                    "\r\rDeck Name: Second\n\nButton ID: c1, lines: 0");
    EXPECT_EQ(files_in(path("json"), "_backup_").size(), 1u);
    EXPECT_NE(read("json/decks_data.json").find("Second"), std::string::npos);
    EXPECT_EQ(read("json/decks_data.json").find("\"x\""), std::string::npos);  // saved without the lost lines
    EXPECT_EQ(deck_test::g_shown.size(), 2u);                                  // both questions
}

TEST_F(DeckTest, VerificationOfSoundDecksKeepsNoBackup) {
    write("json/decks_data.json", "{}");
    const Value list = vsl::ds_list_create();
    vsl::set_global(vsl::vars::main_json, list);
    vsl::run_script(vsl_Script_scr_verify_decks);
    EXPECT_TRUE(files_in(path("json"), "_backup_").empty());
    EXPECT_TRUE(files_in(path("json"), "_log_").empty());
    EXPECT_NE(deck_test::g_shown.back().find("did not find any corrupted commands"), std::string::npos);
    // Declined: nothing is copied.
    deck_test::g_answer = false;
    vsl::run_script(vsl_Script_scr_verify_decks);
    EXPECT_TRUE(files_in(path("json"), "_backup_").empty());
}
