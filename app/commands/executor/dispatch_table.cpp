// The command switch: every id 0 to 348 belongs to exactly one family, and
// a family binds the handlers of its own ids. Ids of families that are not
// built share one handler that says so, so a line never silently does nothing.

#include "app/commands/executor/executor.h"

#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_vars.h"

namespace executor {

void bind_flow_control(DispatchTable& table);
void bind_wait_commands(DispatchTable& table);

namespace {

// clang-format off
const Family FAMILIES[] = {
    {"flow control", {{4, 14}, {24, 26}}, bind_flow_control},
    {"OBS requests", {{1, 1}, {21, 22}, {27, 27}, {29, 37}, {43, 65}, {68, 75}, {144, 144}, {232, 233}}, nullptr},
    {"extension, sound and key press", {{0, 0}, {2, 3}}, nullptr},
    {"variables", {{15, 18}, {20, 20}, {78, 78}, {160, 161}}, nullptr},
    {"variable transition and motion", {{19, 19}, {23, 23}, {38, 42}, {67, 67}}, nullptr},
    {"strings", {{83, 95}}, nullptr},
    {"numbers and types", {{76, 77}, {79, 82}}, nullptr},
    {"arrays", {{96, 102}}, nullptr},
    {"modify button and trigger pull data", {{28, 28}, {66, 66}}, nullptr},
    {"trigger and stop buttons", {{132, 133}}, nullptr},
    {"buffers", {{108, 123}}, nullptr},
    {"INI files", {{124, 131}}, nullptr},
    {"programs, URLs, clipboard and files", {{106, 107}, {134, 136}, {139, 140}}, nullptr},
    {"messages, overtime and dates", {{137, 138}, {141, 142}}, nullptr},
    {"Twitch connection info and chat", {{105, 105}, {148, 149}}, nullptr},
    {"OBS source values and crop", {{143, 143}, {145, 145}}, nullptr},
    {"array sort, concat, wildcard and sound stop", {{103, 104}, {146, 147}}, nullptr},
    {"waits", {{153, 153}, {156, 157}, {190, 190}}, bind_wait_commands},
    {"HTTP request", {{169, 169}}, nullptr},
    {"Twitch queries", {{171, 171}, {173, 178}, {184, 185}, {188, 188}}, nullptr},
    {"Twitch chat and channel actions", {{150, 151}, {172, 172}, {179, 183}, {186, 187}}, nullptr},
    {"keyboard, mouse and notifications", {{152, 152}, {154, 155}, {158, 158}}, nullptr},
    {"variables, objects and arrays", {{162, 168}, {194, 197}}, nullptr},
    {"blocks, extension triggers, sound, hash and colour", {{159, 159}, {170, 170}, {189, 189}, {191, 193}}, nullptr},
    {"CSV table store", {{198, 198}}, nullptr},
    {"CSV save and load", {{201, 202}}, nullptr},
    {"CSV structure", {{199, 200}, {203, 205}, {209, 209}}, nullptr},
    {"CSV cells", {{206, 208}}, nullptr},
    {"user choice and input", {{213, 214}}, nullptr},
    {"YouTube", {{221, 226}, {264, 264}}, nullptr},
    {"Twitch rewards, predictions and announcements", {{229, 231}, {240, 241}}, nullptr},
    {"text wrapping, hex and URL encoding", {{215, 215}, {236, 237}}, nullptr},
    {"array split, format, clear and map", {{217, 218}, {234, 234}, {242, 242}}, nullptr},
    {"files, UDP and OBS events", {{220, 220}, {227, 228}, {239, 239}}, nullptr},
    {"CSV columns, rows and size", {{210, 212}, {216, 216}, {235, 235}}, nullptr},
    {"button modification and unknown command", {{219, 219}, {238, 238}}, nullptr},
    {"dates and times", {{247, 249}}, nullptr},
    {"text files", {{255, 258}}, nullptr},
    {"deck status and OBS event pull", {{260, 262}}, nullptr},
    {"Twitch moderation, raid, ads and API", {{252, 252}, {254, 254}, {263, 263}, {265, 279}}, nullptr},
    {"array, object, INI and text conversion", {{243, 244}, {250, 251}, {253, 253}, {259, 259}}, nullptr},
    {"CSV column test and math", {{245, 246}}, nullptr},
    {"deck apps", {{308, 308}, {321, 323}, {328, 328}}, nullptr},
    {"Twitch rewards, moderation, chat modes and EventSub",
     {{280, 293}, {295, 295}, {301, 305}, {310, 310}, {312, 312}, {314, 316}, {324, 324}, {329, 333}, {336, 336}, {338, 341}, {345, 347}}, nullptr},
    {"HTTP, Discord and Mix It Up", {{298, 298}, {309, 309}, {319, 320}, {337, 337}, {342, 342}}, nullptr},
    {"extension, voice, command line and folders", {{299, 299}, {306, 306}, {313, 313}, {317, 317}}, nullptr},
    {"button lookup, instances and hidden variables", {{294, 294}, {300, 300}, {325, 327}, {334, 335}}, nullptr},
    {"math, strings and durations", {{307, 307}, {311, 311}, {318, 318}, {343, 344}, {348, 348}}, nullptr},
    {"OBS visibility toggles", {{296, 297}}, nullptr},
};
// clang-format on

DispatchTable build() {
    DispatchTable table{};
    for (const Family& family : FAMILIES) {
        DispatchTable own{};
        if (family.bind != nullptr) family.bind(own);
        for (const IdRange& r : family.ids) {
            for (int32_t id = r.first; id <= r.last; ++id) {
                VERIFY(table[static_cast<size_t>(id)] == nullptr);
                table[static_cast<size_t>(id)] = own[static_cast<size_t>(id)] != nullptr ? own[static_cast<size_t>(id)] : not_available;
                own[static_cast<size_t>(id)] = nullptr;
            }
        }
        // A family binds only ids it owns.
        for (Handler h : own) VERIFY(h == nullptr);
    }
    for (Handler h : table) VERIFY(h != nullptr);
    return table;
}

}  // namespace

std::span<const Family> families() { return FAMILIES; }

const DispatchTable& dispatch_table() {
    static const DispatchTable TABLE = build();
    return TABLE;
}

Outcome not_available(LineContext& line) {
    // Not a language text: it goes away as the families land.
    const std::string text = "Command " + app::string_of(line.info.member("name")) + " is not available yet." +
                             app::string_of(vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", "commandNamePos", line.info.member("buttonID"),
                                                            line.info.member("name"), line.info.member("line")));
    app::alert(Value::string(text));
    return Outcome::Done;
}

}  // namespace executor
