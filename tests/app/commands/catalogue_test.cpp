// The command catalogue: the whole built catalogue against its reviewed
// golden dump, the box counts and repeated groups, the shared options map,
// the settings default, and the two definition helpers.
#include "app/commands/catalogue/catalogue.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_vars.h"

namespace {

std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

std::string number(double d) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", d);
    return text;
}

std::string value_text(const Value& v) {
    if (v.is_string()) return quoted(v.as_string());
    if (v.is_bool()) return v.to_bool() ? "true" : "false";
    if (v.is_undefined()) return "undefined";
    return number(v.to_real());
}

// One definition in the golden file's form; keys it does not know show up
// as a count, so an extra key cannot pass unnoticed.
std::string dump_definition(const Value& def, int id) {
    int known = 0;
    // Box keys show without their number, which the [k] before them gives.
    auto field = [&](const std::string& key, bool optional, const char* shown = nullptr) -> std::string {
        const std::string name = shown != nullptr ? shown : key;
        if (!vsl::ds_map_exists(def, key).to_bool()) return optional ? "" : " " + name + "=<missing>";
        ++known;
        return " " + name + "=" + value_text(vsl::ds_map_find_value(def, key));
    };
    std::string out = std::to_string(id);
    out += field("name", false);
    char color[32];
    std::snprintf(color, sizeof color, " color=0x%06llX", static_cast<unsigned long long>(vsl::ds_map_find_value(def, "color").to_int64()));
    out += color;
    ++known;
    out += field("height", false) + field("allow_obs_id", false) + field("async", true) + field("triggerButton", true);
    out += field("OBSws4", true) + field("OBSws5", true) + field("box_index", true) + field("amount", false);
    const int amount = static_cast<int>(vsl::ds_map_find_value(def, "amount").to_real());
    for (int k = 0; k < amount; ++k) {
        const std::string n = std::to_string(k);
        out += "\n  [" + n + "]" + field("ud" + n, false, "ud") + field("ud_t" + n, false, "ud_t") + field("ud_n" + n, false, "ud_n");
        out += field("ud_d" + n, true, "ud_d") + field("ud_m" + n, false, "ud_m");
        if (vsl::ds_map_exists(def, "ud_o" + n).to_bool()) {
            ++known;
            const Value options = vsl::ds_map_find_value(def, "ud_o" + n);
            out += " ud_o=[";
            for (int j = 0; vsl::ds_map_exists(options, j).to_bool(); ++j)
                out += (j ? "," : "") + value_text(vsl::ds_map_find_value(options, j));
            out += "]";
        }
    }
    const int size = static_cast<int>(vsl::ds_map_size(def).to_real());
    if (size != known) out += " <" + std::to_string(size - known) + " unknown keys>";
    return out;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CatalogueTest : public AppTest {
protected:
    static Value list() { return vsl::global(vsl::vars::command_list); }
    static Value def(int id) { return vsl::ds_list_find_value(list(), id); }
    static Value key(int id, const std::string& k) { return vsl::ds_map_find_value(def(id), k); }
    // As at start-up: settings.ini is the open INI file while the catalogue is built.
    void build() {
        vsl::ini_open(path("settings.ini"));
        try {
            vsl::run_script(vsl_Script_scr_command_list);
        } catch (const ZBVSLException& e) {
            ADD_FAILURE() << "building raised: " << app::string_of(Value::copy_of(e.value()));
        }
    }
};

TEST_F(CatalogueTest, BuiltCatalogueMatchesTheReviewedGolden) {
    build();
    ASSERT_EQ(vsl::ds_list_size(list()).to_real(), catalogue::COMMAND_COUNT);
    std::string dump;
    for (int id = 0; id < catalogue::COMMAND_COUNT; ++id) dump += dump_definition(def(id), id) + "\n";
    std::ifstream file(std::string(KOVLA_SOURCE_DIR) + "/tests/app/commands/catalogue_golden.txt");
    std::stringstream golden;
    golden << file.rdbuf();
    const std::vector<std::string> want = lines_of(golden.str());
    const std::vector<std::string> got = lines_of(dump);
    ASSERT_GT(want.size(), 349u);
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

TEST_F(CatalogueTest, BoxCountsAndRepeatedGroups) {
    build();
    struct Case {
        int id;
        int amount;
    };
    constexpr Case CASES[] = {{7, 83}, {11, 81}, {12, 81}, {26, 22}, {0, 0}, {13, 0}, {14, 0}, {27, 0}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(key(c.id, "amount").to_real(), c.amount);
    }
    struct Slot {
        int id;
        int box;
        const char* slot;
        int kind;
    };
    constexpr Slot SLOTS[] = {{7, 82, "b59", 13}, {7, 79, "v22", 1}, {7, 3, "v3", 1}, {7, 5, "b1", 8}, {11, 80, "b59", 13}, {12, 1, "v3", 1}, {26, 21, "b19", 1}, {26, 2, "b0", 1}};
    for (const Slot& s : SLOTS) {
        SCOPED_TRACE(std::to_string(s.id) + "/" + std::to_string(s.box));
        EXPECT_EQ(key(s.id, "ud_t" + std::to_string(s.box)).as_string(), s.slot);
        EXPECT_EQ(key(s.id, "ud" + std::to_string(s.box)).to_real(), s.kind);
    }
    EXPECT_EQ(key(7, "ud_d5").as_string(), "==");
    EXPECT_EQ(key(34, "ud_m1").to_real(), 0);  // a width of 0 is kept
    // Label keys that are also built-in variable names still find their texts.
    EXPECT_EQ(key(29, "ud_n2").as_string(), "Visible");
    EXPECT_EQ(key(30, "ud_n2").as_string(), "Visible");
    EXPECT_EQ(key(191, "ud_n1").as_string(), "Speed (in percentage)");
}

TEST_F(CatalogueTest, BufferTypeOptionsAreOneMapAndOwnedOnce) {
    build();
    const Value shared = key(119, "ud_o1");
    for (int id : {120, 121, 122}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(key(id, "ud_o1").to_real(), shared.to_real());
        EXPECT_FALSE(vsl::ds_map_is_map(def(id), "ud_o1").to_bool());
    }
    EXPECT_TRUE(vsl::ds_map_is_map(def(119), "ud_o1").to_bool());
    EXPECT_EQ(vsl::ds_map_size(shared).to_real(), 14);
}

TEST_F(CatalogueTest, TimeoutDefaultsComeFromTheOpenSettingsFile) {
    {
        std::ofstream ini(path("settings.ini"));
        ini << "[settings]\nwaitTimeout=5000\n";
    }
    build();
    const struct {
        int id;
        const char* key;
    } boxes[] = {{153, "ud_d1"}, {156, "ud_d3"}, {157, "ud_d2"}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.id);
        EXPECT_TRUE(key(b.id, b.key).is_string());
        EXPECT_EQ(key(b.id, b.key).as_string(), "5000");
    }
    EXPECT_EQ(key(190, "ud_d0").as_string(), "1000");
}

// [SECTION] add_command and add_command_box
class DefinitionHelpersTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        vsl::set_global(vsl::vars::command_list, vsl::ds_list_create());
    }
    static Value pair(const Value& first, double second) {
        const Value p = vsl::array_create(0, Value{});
        vsl::array_push(p, first);
        vsl::array_push(p, second);
        return p;
    }
};

TEST_F(DefinitionHelpersTest, AddCommandHeaderDefaults) {
    struct Case {
        const char* name;
        Value height;
        Value pair;
        double wantHeight;
        bool wantAsync;
    };
    const Case cases[] = {
        {"only a name", Value{}, Value{}, 52, false},
        {"async, no height", Value{}, pair(Value::boolean(true), 0), 70, true},
        {"async, height 40", Value::real(40), pair(Value::boolean(true), 0), 70, true},
        {"async, height 52", Value::real(52), pair(Value::boolean(true), 0), 70, true},
        {"async, height 80", Value::real(80), pair(Value::boolean(true), 0), 80, true},
        {"not async, low height", Value::real(30), pair(Value::boolean(false), 1), 30, false},
        {"one counts as true", Value{}, pair(Value::real(1), 0), 70, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const Value made = vsl::run_script(vsl_Script_add_command, c.name, Value{}, c.height, Value{}, c.pair, 99);
        EXPECT_EQ(made.to_real(), vsl::ds_list_find_value(list(), static_cast<double>(i)).to_real());
        EXPECT_EQ(vsl::ds_list_size(list()).to_real(), i + 1);
        EXPECT_EQ(vsl::ds_map_find_value(made, "name").as_string(), c.name);
        EXPECT_EQ(vsl::ds_map_find_value(made, "color").to_real(), 3355443);
        EXPECT_EQ(vsl::ds_map_find_value(made, "height").to_real(), c.wantHeight);
        EXPECT_TRUE(vsl::ds_map_find_value(made, "allow_obs_id").is_bool());
        EXPECT_FALSE(vsl::ds_map_find_value(made, "allow_obs_id").to_bool());
        EXPECT_EQ(vsl::ds_map_exists(made, "async").to_bool(), c.wantAsync);
        if (c.wantAsync) {
            EXPECT_EQ(vsl::ds_map_find_value(made, "async").to_real(), 0);
        }
        EXPECT_EQ(vsl::ds_map_size(made).to_real(), c.wantAsync ? 5 : 4);
    }
    const Value unnamed = vsl::run_script(vsl_Script_add_command);
    EXPECT_TRUE(vsl::ds_map_find_value(unnamed, "name").is_undefined());
    EXPECT_TRUE(vsl::ds_map_exists(unnamed, "name").to_bool());
}

TEST_F(DefinitionHelpersTest, AddCommandIndexesItsPairAsAnArray) {
    struct Case {
        const char* name;
        Value pair;
        const char* message;
    };
    const Value empty = vsl::array_create(0, Value{});
    const Value onlyTrue = vsl::array_create(0, Value{});
    vsl::array_push(onlyTrue, true);
    const Case cases[] = {
        {"a number", Value::real(5), "trying to index variable that is not an array"},
        {"empty", empty, "index out of bounds request 0 maximum size is 0"},
        {"one true element", onlyTrue, "index out of bounds request 1 maximum size is 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            vsl::run_script(vsl_Script_add_command, "x", Value{}, Value{}, Value{}, c.pair);
            ADD_FAILURE() << "no error raised";
        } catch (const ZBVSLException& e) {
            const Value error = Value::copy_of(e.value());
            EXPECT_NE(app::string_of(error).find(c.message), std::string::npos) << app::string_of(error);
        }
    }
}

TEST_F(DefinitionHelpersTest, AddCommandBoxDefaultsFromOptions) {
    const Value def = vsl::run_script(vsl_Script_add_command, "boxes");
    const Value options = vsl::array_create(0, Value{});
    vsl::array_push(options, "hideWindow");
    vsl::array_push(options, "showWindow");
    vsl::run_script(vsl_Script_add_command_box, def, "type", 18, "v0", Value{}, Value{}, options);
    vsl::run_script(vsl_Script_add_command_box, def, "type", 19, "b0", Value{}, 0, options);
    vsl::run_script(vsl_Script_add_command_box, def, "no such label", 14, "b1");
    EXPECT_EQ(vsl::ds_map_find_value(def, "box_index").to_real(), 3);
    EXPECT_EQ(vsl::ds_map_find_value(def, "ud_d0").to_real(), 0);
    EXPECT_EQ(vsl::ds_map_find_value(def, "ud_d1").as_string(), "Hide Window");
    EXPECT_EQ(vsl::ds_map_find_value(vsl::ds_map_find_value(def, "ud_o1"), 1).as_string(), "Show Window");
    EXPECT_FALSE(vsl::ds_map_is_map(def, "ud_o1").to_bool());
    EXPECT_EQ(vsl::ds_map_find_value(def, "ud_m1").to_real(), 0);
    EXPECT_EQ(vsl::ds_map_find_value(def, "ud_n2").as_string(), "no such label");
    EXPECT_FALSE(vsl::ds_map_exists(def, "ud_d2").to_bool());
    EXPECT_FALSE(vsl::ds_map_exists(def, "ud_o2").to_bool());
    EXPECT_FALSE(vsl::ds_map_exists(def, "ud_m2").to_bool());
}

}  // namespace
