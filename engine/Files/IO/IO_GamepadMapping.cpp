#include "engine/Files/IO/IO_GamepadMapping.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Support/Support_Sandbox.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

// [SECTION] Parsing
// [SECTION] The database
// [SECTION] The built-in lines

namespace {

constexpr const char* ROLE_NAMES[GAMEPAD_MAPPING_ROLES] = {
    "a",
    "b",
    "x",
    "y",
    "leftshoulder",
    "rightshoulder",
    "lefttrigger",
    "righttrigger",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "leftx",
    "lefty",
    "rightx",
    "righty",
    "back",
};

// Oldest first; lookups walk from the back.
std::vector<std::unique_ptr<GamepadMapping>> g_database;
bool g_filled = false;

bool equal_no_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The decimal number at pos (0 when there is none there).
int32_t number_at(std::string_view text, size_t pos) {
    if (pos >= text.size()) return 0;
    return std::atoi(std::string(text.substr(pos)).c_str());
}

int32_t platform_code(std::string_view value) {
    if (equal_no_case(value, "mac os x")) return MAPPING_MAC;
    if (equal_no_case(value, "linux")) return MAPPING_LINUX;
    if (equal_no_case(value, "android")) return MAPPING_ANDROID;
    return MAPPING_WINDOWS;
}

void parse_role_value(GamepadMappingEntry& entry, std::string_view value) {
    size_t letter = 0;
    if (value[0] == '+') {
        entry.modifiers |= 1;
        letter = 1;
    } else if (value[0] == '-') {
        entry.modifiers |= 2;
        letter = 1;
    }
    const char kind = letter < value.size() ? value[letter] : '\0';
    switch (kind) {
    case 'a':
        entry.kind = MAPPING_AXIS;
        entry.index = number_at(value, letter + 1);
        if (letter + 2 < value.size() && value[letter + 2] == '~') entry.modifiers |= 4;
        break;
    case 'b':
        entry.kind = MAPPING_BUTTON;
        entry.index = number_at(value, letter + 1);
        break;
    case 'h':
        entry.kind = MAPPING_HAT;
        entry.index = number_at(value, letter + 1);
        entry.hatMask = number_at(value, letter + 3);
        break;
    default: {
        const std::string text(value);
        g_DebugConsole->Output("Unable to parse gamepad mapping value - %s", text.c_str());
        break;
    }
    }
}

}  // namespace

// [SECTION] Parsing
std::unique_ptr<GamepadMapping> ParseGamepadMapping(std::string_view text) {
    const size_t first = text.find(',');
    if (first == std::string_view::npos) return nullptr;
    const size_t second = text.find(',', first + 1);
    if (second == std::string_view::npos) return nullptr;
    auto mapping = std::make_unique<GamepadMapping>();
    mapping->guid = std::string(text.substr(0, first));
    mapping->name = std::string(text.substr(first + 1, second - first - 1));
    size_t pos = second + 1;
    while (pos <= text.size()) {
        const size_t end = std::min(text.find(',', pos), text.size());
        const std::string_view field = text.substr(pos, end - pos);
        const size_t colon = field.find(':');
        // Also the empty field after the trailing comma most lines have.
        if (colon == std::string_view::npos) break;
        const std::string_view key = field.substr(0, colon);
        const std::string_view value = field.substr(colon + 1);
        if (equal_no_case(key, "platform")) {
            mapping->platform = platform_code(value);
        } else if (!value.empty()) {
            for (int32_t role = 0; role < GAMEPAD_MAPPING_ROLES; ++role)
                if (equal_no_case(key, ROLE_NAMES[role])) parse_role_value(mapping->entries[role], value);
        }
        pos = end + 1;
    }
    return mapping;
}

std::string GamepadMappingToString(const GamepadMapping& mapping) {
    std::string out = mapping.guid + "," + mapping.name + ",platform:";
    switch (mapping.platform) {
    case MAPPING_MAC: out += "Mac OS X"; break;
    case MAPPING_ANDROID: out += "android"; break;
    case MAPPING_LINUX: out += "linux"; break;
    default: out += "Windows"; break;
    }
    out += ',';
    for (int32_t role = 0; role < GAMEPAD_MAPPING_ROLES; ++role) {
        const GamepadMappingEntry& e = mapping.entries[role];
        if (e.kind == MAPPING_UNSET) continue;
        out += ROLE_NAMES[role];
        out += ':';
        out += e.kind == MAPPING_AXIS ? 'a' : e.kind == MAPPING_BUTTON ? 'b'
                                                                       : 'h';
        out += std::to_string(e.index);
        if (e.kind == MAPPING_HAT) out += "." + std::to_string(e.hatMask);
        out += ',';
    }
    return out;
}

// [SECTION] The database
void AddGamepadMapping(std::unique_ptr<GamepadMapping> mapping) {
    mapping->fromDatabase = true;
    g_database.push_back(std::move(mapping));
}

int32_t ParseGamepadMappings(std::string_view text) {
    int32_t added = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
        const std::string_view line = text.substr(pos, end - pos);
        pos = text.find_first_not_of("\r\n", end);
        if (pos == std::string_view::npos) pos = text.size();
        if (line.empty() || line[0] == '#') continue;
        std::unique_ptr<GamepadMapping> mapping = ParseGamepadMapping(line);
        if (mapping == nullptr) {
            const std::string copy(line);
            g_DebugConsole->Output("Unable to parse mapping string - %s\n", copy.c_str());
            continue;
        }
        AddGamepadMapping(std::move(mapping));
        ++added;
    }
    return added;
}

int32_t LoadGamepadMappingFile(const char* name) {
    std::optional<std::string> text = LoadFileFromSaveArea(name);
    if (!text) text = LoadFileFromBundle(name);
    return text ? ParseGamepadMappings(*text) : 0;
}

const GamepadMapping* FindGamepadMapping(std::string_view guid) {
    EnsureGamepadMappings();
    for (auto it = g_database.rbegin(); it != g_database.rend(); ++it)
        if ((*it)->platform == MAPPING_WINDOWS && equal_no_case((*it)->guid, guid)) return it->get();
    return nullptr;
}

std::string GamepadMappingsText() {
    EnsureGamepadMappings();
    std::string out;
    for (auto it = g_database.rbegin(); it != g_database.rend(); ++it) out += GamepadMappingToString(**it) + "\n";
    return out;
}

void ResetGamepadMappings() {
    g_database.clear();
    g_filled = false;
}

// [SECTION] The built-in lines
namespace {

// Only two lines' roles are known to us; the others name their devices.
constexpr const char* BUILT_IN_MAPPINGS =
    "# Windows - DINPUT\n"
    "8f0e1200000000000000504944564944,Acme,platform:Windows,x:b2,a:b0,b:b1,y:b3,back:b8,start:b9,dpleft:h0.8,"
    "dpdown:h0.4,dpright:h0.2,dpup:h0.1,leftshoulder:b4,lefttrigger:b5,rightshoulder:b6,righttrigger:b7,"
    "leftstick:b10,rightstick:b11,leftx:a0,lefty:a1,rightx:a3,righty:a2,\n"
    "341a3608000000000000504944564944,Afterglow PS3 Controller,platform:Windows,\n"
    "ffff0000000000000000504944564944,GameStop Gamepad,platform:Windows,\n"
    "6d0416c2000000000000504944564944,Generic DirectInput Controller,platform:Windows,\n"
    "0d0f6e00000000000000504944564944,HORIPAD 4,platform:Windows,\n"
    "6d0419c2000000000000504944564944,Logitech F710 Gamepad,platform:Windows,\n"
    "88880803000000000000504944564944,PS3 Controller,platform:Windows,\n"
    "4c056802000000000000504944564944,PS3 Controller,platform:Windows,\n"
    "25090500000000000000504944564944,PS3 DualShock,platform:Windows,\n"
    "4c05c405000000000000504944564944,Sony DualShock 4,platform:Windows,\n"
    "4c05cc09000000000000504944564944,Sony DualShock 4,platform:Windows,\n"
    "4c05a00b000000000000504944564944,Sony DualShock 4 Wireless Adaptor,platform:Windows,\n"
    "6d0418c2000000000000504944564944,Logitech RumblePad 2 USB,platform:Windows,\n"
    "36280100000000000000504944564944,OUYA Controller,platform:Windows,\n"
    "4f0400b3000000000000504944564944,Thrustmaster Firestorm Dual Power,platform:Windows,\n"
    "00f00300000000000000504944564944,Retro Controller USB Adapter,platform:Windows,\n"
    "00f0f100000000000000504944564944,Retro Controller USB Adapter 2,platform:Windows,\n"
    "28040140000000000000504944564944,GamePad Pro USB,platform:Windows,\n"
    "ff113133000000000000504944564944,SVEN X-PAD,platform:Windows,\n"
    "8f0e0300000000000000504944564944,Piranha xtreme,platform:Windows,\n"
    "8f0e0d31000000000000504944564944,Multilaser JS071 USB,platform:Windows,\n"
    "10080300000000000000504944564944,PS2 USB,platform:Windows,\n"
    "79000600000000000000504944564944,G-Shark GS-GP702,platform:Windows,\n"
    "4b12014d000000000000504944564944,NYKO AIRFLO,platform:Windows,\n"
    "d6206dca000000000000504944564944,PowerA Pro Ex,platform:Windows,\n"
    "a3060cff000000000000504944564944,Saitek P2500,platform:Windows,\n"
    "4f0415b3000000000000504944564944,Thrustmaster Dual Analog 3.2,platform:Windows,\n"
    "6f0e1e01000000000000504944564944,Rock Candy Gamepad for PS3,platform:Windows,\n"
    "83056020000000000000504944564944,iBuffalo USB 2-axis 8-button Gamepad,platform:Windows,\n"
    "10080100000000000000504944564944,PS1 USB,platform:Windows,\n"
    "49190204000000000000504944564944,Ipega PG-9023,platform:Windows,\n"
    "4f0423b3000000000000504944564944,Dual Trigger 3-in-1,platform:Windows,\n"
    "0d0f4900000000000000504944564944,Hatsune Miku Sho Controller,platform:Windows,\n"
    "79004318000000000000504944564944,Mayflash GameCube Controller Adapter,platform:Windows,\n"
    "79000018000000000000504944564944,Mayflash WiiU Pro Game Controller Adapter (DInput),platform:Windows,\n"
    "2509e803000000000000504944564944,Mayflash Wii Classic Controller,platform:Windows,\n"
    "300f1001000000000000504944564944,Saitek P480 Rumble Pad,platform:Windows,\n"
    "10280900000000000000504944564944,8Bitdo SFC30 GamePad,platform:Windows,\n"
    "63252305000000000000504944564944,USB Vibration Joystick (BM),platform:Windows,\n"
    "20380900000000000000504944564944,8Bitdo NES30 PRO Wireless,platform:Windows,\n"
    "02200090000000000000504944564944,8Bitdo NES30 PRO USB,platform:Windows,\n"
    "ff113133000000000000504944564944,Gembird JPD-DualForce,platform:Windows,\n"
    "341a0108000000000000504944564944,EXEQ RF USB Gamepad 8206,platform:Windows,\n"
    "c0111352000000000000504944564944,Battalife Joystick,platform:Windows,\n"
    "100801e5000000000000504944564944,NEXT Classic USB Game Controller,platform:Windows,\n"
    "79000600000000000000504944564944,NGS Phantom,platform:Windows,\n"
    "7e050920000000000000504944564944,Nintendo Switch Pro Controller,dpup:h0.1,dpright:h0.2,dpdown:h0.4,"
    "dpleft:h0.8,leftx:a0,lefty:a1,rightx:a2,righty:a3,leftshoulder:b4,lefttrigger:b6,rightshoulder:b5,"
    "righttrigger:b7,a:b0,b:b1,x:b2,y:b3,guide:b12,start:b13,leftstick:b10,rightstick:b11,platform:Windows,\n";

}  // namespace

void EnsureGamepadMappings() {
    if (g_filled) return;
    g_filled = true;
    ParseGamepadMappings(BUILT_IN_MAPPINGS);
    LoadGamepadMappingFile("gamecontrollerdb.txt");
    const char* variable = std::getenv("SDL_GAMECONTROLLERCONFIG");
    if (variable == nullptr) return;
    if (std::unique_ptr<GamepadMapping> mapping = ParseGamepadMapping(variable)) AddGamepadMapping(std::move(mapping));
}
