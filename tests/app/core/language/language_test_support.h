#pragma once
// Fixture for the localisation tests: the engine's built-in table, the
// facade and variable links resolved, and a fresh global struct.

#include "app/core/language/language.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

#include "engine/Files/Code/GateTestSupport.h"
#include "engine/Files/Code/ValueTestSupport.h"

#include <initializer_list>
#include <string>
#include <utility>

class LanguageTest : public BuiltinTableTest {
protected:
    void SetUp() override {
        BuiltinTableTest::SetUp();
        RegisterCameraBuiltinRows();
        RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
        ASSERT_FALSE(vsl::ResolveBuiltinLinks().is_error());
        vsl::ResolveVariableLinks();
        m_globals = value_test::new_struct();
        GCAttachGlobals(m_globals.raw().obj);
    }
    void TearDown() override {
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

private:
    Value m_globals;
};
