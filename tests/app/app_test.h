#pragma once
// Base fixture for application tests: the real built-in table with every
// facade link resolved by name (a link that does not resolve fails the
// test), built-in variables, a fresh global struct, and a temporary program
// folder that is also the save area.

#include <gtest/gtest.h>

#include <string>

#include "app/core/language/language.h"
#include "engine/Files/Buffer/Buffer_Services.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Function/Function_Ini.h"
#include "engine/Files/Support/DsTestSupport.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Files/Variable/Variable_Table.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"
#include "support/temp_dir.h"

class AppTest : public ds_test::DsTest {
protected:
    void SetUp() override {
        DsTest::SetUp();
        FreeBuiltinFunctionTable();
        RegisterCameraBuiltinRows();
        RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
        InitBuiltinVariables();
        const host::Result<void> resolved = vsl::ResolveCompiledApplicationLinks();
        ASSERT_FALSE(resolved.is_error()) << resolved.error().message();
        m_globals = Value();
        SetStructValue(m_globals.out());
        GCAttachGlobals(m_globals.raw().obj);
        vsl::run_script(vsl_Script_src_lan_default);  // the built-in English texts, as at start-up
        SandboxPlaces places;
        places.workingFolder = places.gameDataFolder = places.gameFolder = places.saveArea = places.programFolder = folder.path();
        places.sandboxOff = true;
        SetSandboxPlaces(places);
        InstallSandboxForBuffers();
        ResetCurrentIniFile();
    }
    void TearDown() override {
        ResetCurrentIniFile();
        ResetSandboxPlaces();
        InstallSandboxForBuffers();  // as the file built-ins leave it for the whole process
        GCDetachGlobals();
        m_globals = Value();
        FreeBuiltinFunctionTable();
        DsTest::TearDown();
    }

    // A path in the program folder.
    std::string path(const std::string& name) const { return folder / name; }

    TempDir folder;

private:
    Value m_globals;
};
