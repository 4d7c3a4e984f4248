// The object queries, and asset tags reached by an object's name.
#include "engine/Files/Function/Function_AssetTags.h"
#include "engine/Files/Function/Function_ObjectQueries.h"
#include "engine/Files/Tags/Tags_Manager.h"

#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "support/builtin_call.h"

#include <gtest/gtest.h>

namespace {

class ObjectQueries : public ObjectWorldTest {
protected:
    void TearDown() override {
        ClearAllAssetTags();
        ObjectWorldTest::TearDown();
    }
    static Value call(TRoutine fn, std::initializer_list<Value> args) {
        return call_builtin(fn, std::span<const Value>(args.begin(), args.size()));
    }
};

}  // namespace

TEST_F(ObjectQueries, NamesAndExistenceByIndex) {
    load_objects({{"obj_main", -1, 0, {}}, {nullptr, -1, 0, {}}, {"obj_alert", -1, 0, {}}});
    struct Case {
        double index;
        double exists;
        const char* name;
    };
    const Case cases[] = {
        {0, 1, "obj_main"},
        {2, 1, "obj_alert"},
        {1, 0, "<undefined>"},
        {-1, 0, "<undefined>"},
        {99, 0, "<undefined>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(call(F_object_exists, {Value::real(c.index)}).as_real(), c.exists);
        EXPECT_EQ(std::string(call(F_object_get_name, {Value::real(c.index)}).as_string()), c.name);
    }
}

TEST_F(ObjectQueries, AssetTagsFindAnObjectByItsName) {
    load_objects({{"obj_main", -1, 0, {}}, {"obj_alert", -1, 0, {}}});
    int32_t kind = -1;
    EXPECT_EQ(FindAssetByName("obj_alert", &kind), 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(call(F_asset_add_tags, {Value::string("obj_alert"), Value::string("ui")}).as_real(), 1);
    EXPECT_EQ(call(F_asset_has_tags, {Value::real(1), Value::string("ui"), Value::real(0)}).as_real(), 1);
    EXPECT_EQ(call(F_asset_has_tags, {Value::real(0), Value::string("ui"), Value::real(0)}).as_real(), 0);
    EXPECT_EQ(FindAssetByName("obj_missing", &kind), -1);
}

TEST_F(ObjectQueries, AssetsFoundByTagInOneOrder) {
    load_objects({{"obj_main", -1, 0, {}}, {"obj_alert", -1, 0, {}}, {"obj_gone", -1, 0, {}}});
    const auto tag = [](double index, const char* text, double kind) {
        call(F_asset_add_tags, {Value::real(index), Value::string(text), Value::real(kind)});
    };
    tag(1, "ui", 0);
    tag(0, "ui", 0);
    tag(0, "core", 0);
    tag(5, "ui", 1);  // a sprite: no table of names here
    tag(9, "ui", 0);  // an object that does not exist
    const auto items = [](const Value& array) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < ArrayLength(array.raw().arr); ++i) {
            const RValue* e = ArrayElementAddr(array.raw().arr, i);
            out.push_back(KindOf(*e) == VALUE_STRING ? StringValueText(*e) : std::to_string(static_cast<int>(e->real)));
        }
        return out;
    };
    EXPECT_EQ(items(call(F_tag_get_asset_ids, {Value::string("ui"), Value::real(0)})),
              (std::vector<std::string>{"0", "1", "9"}));
    EXPECT_EQ(items(call(F_tag_get_asset_ids, {Value::string("ui"), Value::real(-1)})),
              (std::vector<std::string>{"0", "1", "9", "5"}));
    EXPECT_EQ(items(call(F_tag_get_assets, {Value::string("ui")})), (std::vector<std::string>{"obj_main", "obj_alert"}));
    EXPECT_TRUE(items(call(F_tag_get_assets, {Value::string("never a tag")})).empty());
    EXPECT_NE(value_test::raised_message([] { call(F_tag_get_assets, {}); }).find("tag_get_assets() - wrong number"),
              std::string::npos);
}
