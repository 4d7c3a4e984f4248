#pragma once
// Shared by the built-in table, gate, code-entry and facade tests: a fixture
// that starts with an empty built-in table, no script or extension tables
// and no code entries, and a fake script table.

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueWrapper.h"

#include "support/engine_test.h"

#include <string>
#include <vector>

// The value's own slot, for calls that must see what it holds already.
inline RValue* in_place(Value& v) { return const_cast<RValue*>(&v.raw()); }

class BuiltinTableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        reset_tables();
    }
    void TearDown() override {
        reset_tables();
        EngineTest::TearDown();
    }
    static void reset_tables() {
        FreeBuiltinFunctionTable();
        FreeCodeEntries();
        SetScriptTableView(nullptr);
        SetExtensionTableView(nullptr);
    }
    // Registers a row and gives its index.
    static int32_t add_builtin(const char* name, TRoutine handler, int argc = -1) {
        RegisterBuiltinFunction(name, handler, argc, false);
        return g_BuiltinFunctionCount - 1;
    }
};

struct FakeScript {
    std::string name;
    TCompiledFunction function = nullptr;  // null: runs as bytecode
    uint32_t flags = 0;
    ZBObjectBase* staticStruct = nullptr;
};

// Installs itself as the script table while it lives.
class FakeScriptTable {
public:
    explicit FakeScriptTable(std::vector<FakeScript> scripts) : m_scripts(std::move(scripts)) { install(); }
    ~FakeScriptTable() {
        SetScriptTableView(nullptr);
        s_current = nullptr;
    }
    FakeScriptTable(const FakeScriptTable&) = delete;
    FakeScriptTable& operator=(const FakeScriptTable&) = delete;

    // Again, after a fixture reset removed every view.
    void install() {
        s_current = this;
        SetScriptTableView(&VIEW);
    }
    FakeScript& operator[](size_t n) { return m_scripts[n]; }

private:
    static int32_t count() { return static_cast<int32_t>(s_current->m_scripts.size()); }
    static bool exists(int32_t n) { return n >= 0 && n < count(); }
    static int32_t find_by_name(const char* name) {
        for (int32_t n = count() - 1; n >= 0; --n)
            if (s_current->m_scripts[n].name == name) return n;
        return -1;
    }
    static const char* name_of(int32_t n) { return s_current->m_scripts[n].name.c_str(); }
    static uint32_t flags_of(int32_t n) { return s_current->m_scripts[n].flags; }
    static TCompiledFunction function_of(int32_t n) { return s_current->m_scripts[n].function; }
    static ZBObjectBase** slot_of(int32_t n) { return &s_current->m_scripts[n].staticStruct; }

    static constexpr ScriptTableView VIEW{count, find_by_name, exists, name_of, flags_of, function_of, slot_of};
    static inline FakeScriptTable* s_current = nullptr;
    std::vector<FakeScript> m_scripts;
};
