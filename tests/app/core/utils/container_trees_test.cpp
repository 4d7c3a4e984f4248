// Trees of marked maps and lists: deep copy, freeing one entry, the struct
// conversions, lists from arrays and reversal in place.
#include <optional>
#include <string>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/core/utils/tree_text.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_vars.h"

namespace {

class ContainerTreesTest : public AppTest {
protected:
    static int32_t live(int32_t kind) {
        int32_t count = 0, length = 0;
        DsResourceCount(kind, &count, &length);
        return count;
    }
    // {a: [{x: 1}, {y: "t"}], n: 7}
    static Value sample_tree() {
        const Value root = vsl::ds_map_create();
        const Value list = vsl::ds_list_create();
        for (const char* member : {"x", "y"}) {
            const Value child = vsl::ds_map_create();
            vsl::ds_map_set(child, member, member[0] == 'x' ? Value::real(1) : Value::string("t"));
            vsl::ds_list_add(list, child);
            vsl::ds_list_mark_as_map(list, vsl::ds_list_size(list).as_real() - 1);
        }
        vsl::ds_map_add_list(root, "a", list);
        vsl::ds_map_set(root, "n", 7);
        return root;
    }
};

TEST_F(ContainerTreesTest, CopyIsIndependentAndKeepsMarks) {
    const Value source = sample_tree();
    const Value copy = vsl::run_script(vsl_Script_scr_copy_json, source, 1);
    EXPECT_EQ(tree_text::of_map(copy), "{a:[{x:1},{y:\"t\"}],n:7}");
    EXPECT_EQ(live(DS_KIND_MAP), 6);
    vsl::ds_map_destroy(source);
    EXPECT_EQ(tree_text::of_map(copy), "{a:[{x:1},{y:\"t\"}],n:7}");
    vsl::ds_map_destroy(copy);
    EXPECT_EQ(live(DS_KIND_MAP) + live(DS_KIND_LIST), 0);
}

TEST_F(ContainerTreesTest, CopyKindsAndUnmarkedValues) {
    const Value list = vsl::ds_list_create();
    const Value array = value_test::array_of({Value::real(1)});
    const Value map = vsl::ds_map_create();
    vsl::ds_map_set(map, "plain", list);  // a number that names a live list
    vsl::ds_map_set(map, "array", array);
    const Value copy = vsl::run_script(vsl_Script_scr_copy_json, map);  // no kind: a map
    EXPECT_EQ(vsl::ds_map_find_value(copy, "plain").as_real(), list.as_real());
    EXPECT_EQ(vsl::ds_map_find_value(copy, "array").raw().arr, array.raw().arr);
    EXPECT_EQ(live(DS_KIND_LIST), 1);

    const Value empty = vsl::run_script(vsl_Script_scr_copy_json, Value());
    EXPECT_EQ(tree_text::of_map(empty), "{}");
    EXPECT_NE(value_test::raised_message([] { vsl::run_script(vsl_Script_scr_copy_json, Value(), 2); }), "");

    vsl::ds_list_add(list, 1, "b");
    const Value listCopy = vsl::run_script(vsl_Script_scr_copy_json, list, 2);
    EXPECT_EQ(tree_text::of_list(listCopy), "[1,\"b\"]");
}

TEST_F(ContainerTreesTest, DestroyOneEntryFreesOnlyMarkedChildren) {
    const Value list = vsl::ds_list_create();
    const Value child = vsl::ds_map_create();
    vsl::ds_list_add(list, child, 5);
    vsl::ds_list_mark_as_map(list, 0);
    vsl::run_script(vsl_Script_destroyOriginalObjectOrArray, list, 1);  // unmarked: nothing
    vsl::run_script(vsl_Script_destroyOriginalObjectOrArray, list, 9);  // past the end: nothing
    EXPECT_EQ(live(DS_KIND_MAP), 1);
    vsl::run_script(vsl_Script_destroyOriginalObjectOrArray, list, 0);  // two arguments: a list
    EXPECT_EQ(live(DS_KIND_MAP), 0);
    EXPECT_EQ(vsl::ds_list_find_value(list, 0).as_real(), child.as_real());

    const Value map = vsl::ds_map_create();
    vsl::ds_map_add_list(map, "l", vsl::ds_list_create());
    vsl::run_script(vsl_Script_destroyOriginalObjectOrArray, map, "missing", 1);
    vsl::run_script(vsl_Script_destroyOriginalObjectOrArray, map, "l", 1);
    EXPECT_EQ(live(DS_KIND_LIST), 1);  // only the first list is left
}

TEST_F(ContainerTreesTest, StructConversions) {
    const Value map = vsl::ds_map_create();
    vsl::ds_map_set(map, "t", true);
    vsl::ds_map_set(map, "u", Value());
    vsl::ds_map_add_list(map, "l", vsl::ds_list_create());
    const Value s = vsl::run_script(vsl_Script_map_to_struct, map);
    EXPECT_EQ(s.member("t").as_real(), 1);
    EXPECT_EQ(s.member("u").kind(), static_cast<uint32_t>(VALUE_PTR));
    EXPECT_EQ(app::array_length_of(s.member("l").raw()), 0);
    EXPECT_TRUE(s.member("l").is_array());
    EXPECT_TRUE(vsl::run_script(vsl_Script_map_to_struct, 999).is_undefined());

    const Value back = vsl::run_script(vsl_Script_struct_to_map, vsl::json_parse("{\"a\":[1,{\"b\":2}],\"c\":\"d\"}"));
    EXPECT_EQ(tree_text::of_map(back), "{a:[1,{b:2}],c:\"d\"}");
    const Value wrapped = vsl::run_script(vsl_Script_struct_to_map, 5);
    EXPECT_EQ(tree_text::of_map(wrapped), "{default:\"5.0\"}");
}

TEST_F(ContainerTreesTest, ListsFromArraysAndReversal) {
    const Value xy = value_test::array_of({Value::string("x"), Value::string("y")});
    EXPECT_EQ(tree_text::of_list(vsl::run_script(vsl_Script_arrayToNumList, xy)), "[\"x\",0,\"y\",1]");
    EXPECT_EQ(tree_text::of_list(vsl::run_script(vsl_Script_arrayToNumList, value_test::array_of({}))), "[]");
    EXPECT_EQ(tree_text::of_list(vsl::run_script(vsl_Script_arrayToList, xy)), "[\"x\",\"y\"]");
    EXPECT_EQ(tree_text::of_list(vsl::run_script(vsl_Script_arrayToList, 3)), "[]");

    struct Case {
        int count;
        const char* want;
    };
    const Case cases[] = {{0, "[]"}, {1, "[1]"}, {3, "[3,2,1]"}, {4, "[4,3,2,1]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const Value list = vsl::ds_list_create();
        for (int i = 1; i <= c.count; ++i) vsl::ds_list_add(list, i);
        vsl::run_script(vsl_Script_ds_list_reverse, list);
        EXPECT_EQ(tree_text::of_list(list), c.want);
    }
}

}  // namespace
