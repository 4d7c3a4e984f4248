#pragma once
// Application tests of the main object: a struct stands in for its
// instance, the program folder is the test's temporary folder, and the
// global variable map exists.

#include <fstream>
#include <sstream>
#include <string>

#include "app/app_test.h"
#include "app/core/main/main_object.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(real_directory);
VSL_VAR(global_variable);

class MainObjectTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::set_global(vsl::vars::real_directory, folder.path() + "/");
        vsl::set_global(vsl::vars::global_variable, vsl::ds_map_create());
    }

    CInstance* main() { return reinterpret_cast<CInstance*>(main_object.raw().obj); }
    ZBObjectBase* main_base() { return main_object.raw().obj; }
    Value global_entry(const char* key) { return vsl::ds_map_find_value(vsl::global(vsl::vars::global_variable), key); }

    void write_file(const std::string& name, const std::string& bytes) { std::ofstream(path(name), std::ios::binary) << bytes; }
    std::string read_file(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Value main_object = app::new_struct();
};
