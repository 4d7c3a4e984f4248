// The application's JSON decoder: exact trees for accepted texts, -1 with
// nothing left behind for refused ones, the idle cursor, and the boolean
// repair of maps read by the engine's decoder.
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/startup/startup.h"
#include "app/core/utils/tree_text.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Support/Support_DsCommon.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(json_count);

namespace {

std::vector<std::string> g_alerts;
void record_alert(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_alerts.emplace_back(StringValueText(args[0]));
}

class JsonDecoderTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        s_baseline = 0;
        s_baseline = live_containers();  // the start-up registries
        g_alerts.clear();
        ReplaceBuiltinHandler("show_debug_message", record_alert);
    }
    // The decoded tree as the engine writes it, or "-1".
    static std::string decode(const std::string& text) {
        const Value map = vsl::run_script(vsl_Script_scr_json_decode, text);
        if (map.as_real() == -1) return "-1";
        const std::string encoded = tree_text::of_map(map);
        vsl::ds_map_destroy(map);
        return encoded;
    }
    // Maps and lists alive in the engine's tables.
    static int32_t live_containers() {
        int32_t maps = 0, lists = 0, length = 0;
        DsResourceCount(DS_KIND_MAP, &maps, &length);
        DsResourceCount(DS_KIND_LIST, &lists, &length);
        return maps + lists - s_baseline;
    }
    static inline int32_t s_baseline = 0;
};

TEST_F(JsonDecoderTest, AcceptedTextsGiveExactTrees) {
    struct Case {
        const char* name;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"empty object", "{}", "{}"},
        {"text after the object is never read", "{\"a\":1} trailing [", "{a:1}"},
        {"leading white space", " \t\r\n{\"a\":\"b\"}", "{a:\"b\"}"},
        {"trailing comma", "{\"a\":1,}", "{a:1}"},
        {"array forms", "{\"a\":[1,2,],\"b\":[,1,,2],\"c\":[1 2]}", "{a:[1,2],b:[1,2],c:[1,2]}"},
        {"empty array and object in array", "{\"a\":[],\"b\":[{\"c\":true}]}", "{a:[],b:[{c:true}]}"},
        {"escapes", "{\"a\":\"n\\nr\\rt\\tb\\bf\\fq\\\"s\\\\l\\/u\\u0041\"}", "{a:\"n\nr\rt\tbfq\"s\\l/uu0041\"}"},
        {"structure inside strings", "{\" {[,:]} \":\" {[,:]} \"}", "{ {[,:]} :\" {[,:]} \"}"},
        {"literals", "{\"t\":true,\"f\":false,\"n\":null,\"l\":[true false null]}",
         "{f:false,l:[true,false,null],n:null,t:true}"},
        {"number against its closer", "{\"a\":5,\"b\":[6]}", "{a:5,b:[6]}"},
        {"numbers by the prefix rule", "{\"a\":1e3,\"b\":.5,\"c\":007,\"d\":12abc,\"e\":3\n}",
         "{a:1000,b:0.5,c:7,d:12,e:3}"},
        {"repeated key keeps the last", "{\"a\":1,\"a\":\"x\",\"a\":true}", "{a:true}"},
        {"repeated key over a container", "{\"a\":{\"b\":1},\"a\":[2],\"a\":3}", "{a:3}"},
        {"empty key", "{\"\":1}", "{:1}"},
        {"nested objects", "{\"a\":{\"b\":{\"c\":\"d\"}},\"e\":2}", "{a:{b:{c:\"d\"}},e:2}"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.text), c.want);
        EXPECT_EQ(vsl::global(vsl::vars::json_count).as_real(), -1);
        EXPECT_EQ(live_containers(), 0);
    }
    EXPECT_TRUE(g_alerts.empty());
}

TEST_F(JsonDecoderTest, RefusedTextsGiveMinusOneAndFreeEverything) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"empty text", ""},
        {"leading letter", "a{}"},
        {"leading digit", "1"},
        {"array as the whole text", "[1]"},
        {"byte-order mark", "\xEF\xBB\xBF{}"},
        {"ends inside a string", "{\"a\":\"b"},
        {"ends inside a literal", "{\"a\":tru"},
        {"ends inside a number", "{\"a\":12"},
        {"ends before the closing brace", "{\"a\":1"},
        {"members without a comma", "{\"a\":1 \"b\":2}"},
        {"capitalised literal", "{\"a\":True}"},
        {"truncated literal", "{\"a\":nul}"},
        {"lone minus sign", "{\"a\":-}"},
        {"failure deep inside", "{\"a\":{\"b\":[{\"c\":1},{\"d\":x}]}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.text), "-1");
        EXPECT_EQ(vsl::global(vsl::vars::json_count).as_real(), -1);
        EXPECT_EQ(live_containers(), 0);
    }
    EXPECT_TRUE(g_alerts.empty());
}

TEST_F(JsonDecoderTest, ArrayInsideArrayAlertsOnce) {
    EXPECT_EQ(decode("{\"a\":[1,[2]]}"), "-1");
    EXPECT_EQ(g_alerts, std::vector<std::string>{"Array inside arrays aren't currently supported."});
    EXPECT_EQ(live_containers(), 0);
}

TEST_F(JsonDecoderTest, ValidateBoolRestoresWrittenBooleansAtTheTop) {
    const std::string text = "{\"a\" : true, \"b\":false, \"c\":1, \"d\":0, \"n\":{\"e\":true}}";
    const Value map = vsl::json_decode(text);
    EXPECT_EQ(vsl::run_script(vsl_Script_json_validate_bool, map, text).as_real(), map.as_real());
    EXPECT_EQ(tree_text::of_map(map), "{a:true,b:false,c:1,d:0,n:{e:1}}");
    vsl::ds_map_destroy(map);
}

}  // namespace
