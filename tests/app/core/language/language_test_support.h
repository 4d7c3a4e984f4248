#pragma once
// Fixture for the localisation tests: the engine's built-in table, the
// facade and variable links resolved, and a fresh global struct.

#include "app/core/language/language.h"
#include "app/core/language/language_support.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/vsl/vsl_file.h"

#include "engine/Files/Code/GateTestSupport.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// What the platform built-ins that tests stand in for saw and answer.
struct PlatformFake {
    std::string language = "--";
    std::vector<std::string> debugLines;
    std::vector<std::string> questions;
    std::vector<std::string> openedUrls;
    int answer = 0;  // to every question
    int gameEnds = 0;
};
inline PlatformFake g_platform;

inline void fake_os_get_language(RValue& r, CInstance*, CInstance*, int, RValue*) {
    SetStringValue(&r, g_platform.language.c_str());
}
inline void fake_show_debug_message(RValue&, CInstance*, CInstance*, int argc, RValue* a) {
    g_platform.debugLines.push_back(argc > 0 ? StringValueText(a[0]) : "");
}
inline void fake_show_question(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    g_platform.questions.push_back(StringValueText(a[0]));
    r = MakeReal(g_platform.answer);
}
inline void fake_url_open(RValue&, CInstance*, CInstance*, int, RValue* a) {
    g_platform.openedUrls.push_back(StringValueText(a[0]));
}
inline void fake_game_end(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_platform.gameEnds; }

// Lines joined with CR LF, as the program writes its INI files.
inline std::string crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

class LanguageTest : public BuiltinTableTest {
protected:
    void SetUp() override {
        BuiltinTableTest::SetUp();
        RegisterCameraBuiltinRows();
        RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
        const host::Result<void> links = vsl::ResolveBuiltinLinks();
        ASSERT_FALSE(links.is_error()) << links.error().message();
        vsl::ResolveVariableLinks();
        m_globals = value_test::new_struct();
        GCAttachGlobals(m_globals.raw().obj);
        g_platform = PlatformFake{};
        ReplaceBuiltinHandler("os_get_language", fake_os_get_language);
        ReplaceBuiltinHandler("show_debug_message", fake_show_debug_message);
        ReplaceBuiltinHandler("show_question", fake_show_question);
        ReplaceBuiltinHandler("url_open", fake_url_open);
        ReplaceBuiltinHandler("game_end", fake_game_end);
    }
    void TearDown() override {
        vsl::ini_close();
        ResetSandboxPlaces();
        GCDetachGlobals();
        m_globals = Value();
        BuiltinTableTest::TearDown();
    }

    using Texts = std::initializer_list<std::pair<const char*, const char*>>;
    // A table of sections, each a list of key, text pairs.
    static Value table(std::initializer_list<std::pair<const char*, Texts>> sections) {
        Value t = value_test::new_struct();
        for (const auto& [name, texts] : sections) {
            Value s = value_test::new_struct();
            for (const auto& [key, text] : texts) vsl::variable_struct_set(s, key, text);
            vsl::variable_struct_set(t, name, s);
        }
        return t;
    }

    template <class... Args>
    static Value message(const Args&... args) {
        return vsl::run_script(vsl_Script_src_lan_message, args...);
    }
    static std::string text(const Value& v) { return std::string(v.as_string()); }

    // Files of a program folder.
    static void write_file(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The program folder as start-up sets it: with a trailing separator.
    void use_program_folder(const TempDir& dir) {
        SandboxPlaces places;
        places.workingFolder = places.gameDataFolder = places.gameFolder = places.saveArea = dir.path();
        SetSandboxPlaces(places);
        vsl::set_global(vsl::vars::real_directory, std::string_view(dir.path() + "/"));
    }

private:
    Value m_globals;
};
