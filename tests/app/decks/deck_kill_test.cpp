// A program killed at any moment of a save leaves every generation whole:
// a child saves in a loop and is killed with SIGKILL at a random point,
// two hundred times; after each kill every decks file that exists parses.
#include "app/decks/deck_test.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

constexpr int RUNS = 200;
constexpr int MAX_CHILD_SAVES = 100000;
constexpr int READY_TIMEOUT_MS = 10000;

// A deck list big enough that a save takes a while.
Value some_decks() {
    const Value list = vsl::ds_list_create();
    for (int d = 0; d < 4; ++d) {
        const Value deck = vsl::ds_map_create();
        vsl::ds_map_set(deck, "deck_name", "Deck " + std::to_string(d));
        vsl::ds_map_set(deck, "unique_id", "2025030709050" + std::to_string(d) + "123456789");
        const Value buttons = vsl::ds_list_create();
        for (int b = 0; b < 40; ++b) {
            const Value button = vsl::ds_map_create();
            vsl::ds_map_set(button, "button_id", "ID" + std::to_string(d * 100 + b));
            vsl::ds_map_set(button, "text", std::string(200, 'a' + b % 26));
            vsl::ds_map_add_list(button, "command_list", vsl::ds_list_create());
            vsl::ds_map_add_list(button, "release_list", vsl::ds_list_create());
            vsl::ds_list_add(buttons, button);
            vsl::ds_list_mark_as_map(buttons, b);
        }
        vsl::ds_map_add_list(deck, "button_list", buttons);
        vsl::ds_list_add(list, deck);
        vsl::ds_list_mark_as_map(list, d);
    }
    return list;
}

[[noreturn]] void save_until_killed(int ready) {
    for (int n = 0; n < MAX_CHILD_SAVES; ++n) {
        vsl::ds_map_set(vsl::global(vsl::vars::specialKeys), 1, std::to_string(n));
        vsl::run_script(vsl_Script_scr_save_project);
        if (n == 0) (void)!::write(ready, "r", 1);
    }
    _exit(0);
}

}  // namespace

TEST_F(DeckTest, KilledSavesLeaveEveryGenerationWhole) {
    vsl::set_global(vsl::vars::main_json, some_decks());
    for (int i = 0; i < 3; ++i) vsl::run_script(vsl_Script_scr_save_project);
    std::mt19937 pick(7);
    const char* names[] = {"json/decks_data.json", "json/decks_data_old.json", "json/decks_data_veryold.json"};
    for (int run = 0; run < RUNS; ++run) {
        SCOPED_TRACE(run);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            save_until_killed(pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        pollfd ready{pipeEnds[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, READY_TIMEOUT_MS);
        std::this_thread::sleep_for(std::chrono::microseconds(pick() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeEnds[0]);
        ASSERT_EQ(polled, 1) << "the child never finished a save";
        for (const char* name : names) {
            ASSERT_TRUE(exists(name)) << name;
            const Value root = vsl::json_decode(read(name));
            ASSERT_GE(root.to_real(), 0) << name;
            EXPECT_EQ(vsl::ds_list_size(vsl::ds_map_find_value(root, "default")).to_real(), 4) << name;
            vsl::ds_map_destroy(root);
        }
    }
}
