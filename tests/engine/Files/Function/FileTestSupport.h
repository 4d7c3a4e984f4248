#pragma once
// Shared by the file and INI built-in tests: the sandbox tree of
// SandboxTestSupport.h with empty file tables and no current INI file.

#include "engine/Files/Function/Function_File.h"
#include "engine/Files/Function/Function_FileInternal.h"
#include "engine/Files/Function/Function_Ini.h"
#include "engine/Files/Support/SandboxTestSupport.h"

namespace file_test {

using namespace sandbox_test;
using ds_test::call;
using ds_test::call_suppressed;
using ds_test::num;
using ds_test::raised;
using ds_test::real;
using ds_test::str;
using ds_test::text;

inline Value str(const std::string& s) { return Value::string(s); }

class FileTest : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ResetFileSlots();
        ResetFileFind();
        ResetCurrentIniFile();
    }
    void TearDown() override {
        ResetFileSlots();
        ResetFileFind();
        ResetCurrentIniFile();
        SandboxTest::TearDown();
    }
};

}  // namespace file_test
