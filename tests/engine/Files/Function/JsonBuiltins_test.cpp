// The JSON built-ins as scripts see them: maps and lists from json_decode,
// the printed form of json_encode and json_stringify, structs and arrays
// from json_parse, errors, and the entry points of the secure map storage.

#include "engine/Files/Function/Function_Json.h"
#include "engine/Files/Function/Function_JsonText.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/GCTestSupport.h"
#include "engine/Files/Support/DsTestSupport.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"

#include <clocale>
#include <cmath>
#include <string>

using namespace ds_test;

namespace {

constexpr int64_t TWO_53_PLUS_1 = (int64_t{1} << 53) + 1;

RValue marked(int32_t index, uint32_t mark) {
    RValue v = MakeReal(index);
    v.kind |= mark;
    return v;
}

// The cell under a string key of a map; null when absent.
const RValue* cell(int32_t map, const char* key) {
    const Value k = Value::string(key);
    const DsMapNode* node = DsMapAt(map)->Find(&k.raw());
    return node != nullptr ? &node->value : nullptr;
}

void add(int32_t map, const Value& key, const RValue& value) { DsMapAt(map)->Add(&key.raw(), &value); }

class JsonTest : public DsTest {
protected:
    double decode(const Value& v) { return num(call(F_json_decode, {v})); }
    double decode(const char* text) { return decode(str(text)); }
    double decode(const std::string& text) { return decode(text.c_str()); }
    std::string encode(double index) { return text(call(F_json_encode, {real(index)})); }
    // What json_decode made, written back; "-1" when it made nothing.
    std::string decoded(const Value& v) {
        const double index = decode(v);
        return index < 0 ? "-1" : encode(index);
    }
    std::string stringify(const Value& v) { return text(call(F_json_stringify, {v})); }
};

// [SECTION] json_decode

TEST_F(JsonTest, DecodeRootRules) {
    struct Case {
        const char* name;
        Value in;
        const char* want;
    };
    const Case cases[] = {
        {"array goes under default", str("[1,2]"), R"({ "default": [ 1.0, 2.0 ] })"},
        {"plain text goes under default", str("hello"), R"({ "default": "hello" })"},
        {"blanks around an object", str(" \n{\"a\" : \"b\"}\t "), R"({ "a": "b" })"},
        {"malformed object becomes text", str("{bad}"), R"({ "default": "{bad}" })"},
        {"a number is printed with two decimals", real(5), R"({ "default": "5.00" })"},
        {"byte-order mark skipped", str("\xEF\xBB\xBF{\"a\":\"b\"}"), R"({ "a": "b" })"},
        {"only blanks", str("   "), R"({ "default": "   " })"},
        {"text keeps its lines", str("two\nlines"), R"({ "default": "two\nlines" })"},
        {"escapes in text are read", str(R"(C:\temp)"), R"({ "default": "C:\temp" })"},
        {"words in any case", str("[TRUE,null]"), R"({ "default": [ 1.0, null ] })"},
        {"a key given twice keeps the last", str(R"({"a":1,"a":{"b":2}})"), R"({ "a": { "b": 2.0 } })"},
        {"comma before a closing bracket", str(R"({"a":[1,],})"), R"({ "a": [ 1.0 ] })"},
        {"malformed object with quotes", str(R"({"a":1,,})"), "-1"},
        {"malformed array", str("[1,,2]"), "-1"},
        {"text cannot add members", str(R"(x", "admin": "1)"), "-1"},
        {"array cannot add members", str(R"([1] ,"admin":[2])"), "-1"},
        {"empty text", str(""), "-1"},
        {"string without text", value_test::absent_string(), "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded(c.in), c.want);
    }
}

// Objects of every size keep one member per name, the last given: names
// are compared pairwise up to 32 members and through a set above.
TEST_F(JsonTest, DecodeKeepsTheLastOfARepeatedNameAtEverySize) {
    for (int members : {2, 16, 17, 32, 33, 40}) {
        SCOPED_TRACE(members);
        std::string json = "{";
        for (int k = 0; k < members; ++k) json += "\"k" + std::to_string(k) + "\":" + std::to_string(k) + ",";
        json += "\"k1\":\"last\",\"k0\":\"end\"}";
        const double index = decode(json);
        ASSERT_GE(index, 0);
        const CDS_Map* map = DsMapAt(static_cast<int32_t>(index));
        EXPECT_EQ(map->Size(), members);
        EXPECT_EQ(text(Value::copy_of(*cell(static_cast<int32_t>(index), "k1"))), "last");
        EXPECT_EQ(text(Value::copy_of(*cell(static_cast<int32_t>(index), "k0"))), "end");
    }
}

// The check without maps agrees with json_decode followed by a look at the
// member: each text is decoded too and its member's mark compared.
TEST_F(JsonTest, DecodeGivesListAgreesWithDecoding) {
    const char* const texts[] = {
        R"({"default":[1,2],"crc_list":{}})",
        R"({"default":[]})",
        R"({"default":{"a":[1]}})",
        R"({"default":"[1]"})",
        R"({"default":[1],"default":2})",
        R"({"default":2,"default":[1]})",
        R"({"other":[1]})",
        "[1,2]",
        " \n\xEF\xBB\xBF{\"default\":[1]} ",
        "\xEF\xBB\xBF{\"default\":[1]}",
        R"({"default":[1,,2]})",
        R"({"default":[1],})",
        R"({"default\u0000x":[1]})",
        "hello",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const double index = decode(text);
        const RValue* member = index < 0 ? nullptr : cell(static_cast<int32_t>(index), "default");
        const bool list = member != nullptr && (member->kind & DS_MARK_LIST) != 0;
        EXPECT_EQ(JsonDecodeGivesList(text, "default"), list);
    }
    EXPECT_FALSE(JsonDecodeGivesList(nullptr, "default"));
}

TEST_F(JsonTest, DecodedCellsByKind) {
    const double m = decode(R"({ "a": null, "l": [null, 1.5], "s": "x",
        "i": "@i64@20000000000001$i64$", "short": "@i64@$i64$", "one": "@i64@1$i64$", "e": "\ud83d\ude00" })");
    ASSERT_GE(m, 0);
    const auto map = static_cast<int32_t>(m);
    // A null member is a null pointer, a null list element undefined.
    EXPECT_EQ(KindOf(*cell(map, "a")), VALUE_PTR);
    EXPECT_EQ(cell(map, "a")->ptr, nullptr);
    const RValue* l = cell(map, "l");
    ASSERT_NE(l->kind & DS_MARK_LIST, 0u);
    const CDS_List* list = DsListAt(ValueToInt32(*l));
    ASSERT_EQ(list->Size(), 2);
    EXPECT_EQ(KindOf(*list->ItemAt(0)), VALUE_UNDEFINED);
    EXPECT_EQ(list->ItemAt(1)->real, 1.5);
    EXPECT_EQ(KindOf(*cell(map, "i")), VALUE_INT64);
    EXPECT_EQ(cell(map, "i")->i64, TWO_53_PLUS_1);
    // Ten characters are too short for the convention.
    EXPECT_EQ(KindOf(*cell(map, "short")), VALUE_STRING);
    EXPECT_EQ(cell(map, "one")->i64, 1);
    EXPECT_STREQ(StringValueText(*cell(map, "e")), "\xF0\x9F\x98\x80");
}

// Nested containers take indexes in document order, parents first, and a
// text that does not read takes none.
TEST_F(JsonTest, DecodeIndexes) {
    EXPECT_EQ(decode(R"({"a":1,,})"), -1);
    EXPECT_EQ(decode(R"({"a":{},"b":{"c":{}},"d":[[]]})"), 0);
    EXPECT_EQ(ValueToInt32(*cell(0, "a")), 1);
    EXPECT_EQ(ValueToInt32(*cell(0, "b")), 2);
    EXPECT_EQ(ValueToInt32(*cell(2, "c")), 3);
    EXPECT_EQ(ValueToInt32(*cell(0, "d")), 0);
    EXPECT_EQ(ValueToInt32(*DsListAt(0)->ItemAt(0)), 1);
    // A key given twice makes only the container it keeps.
    EXPECT_EQ(decode(R"({"x":{},"x":{}})"), 4);
    EXPECT_EQ(decode("{}"), 6);
}

// [SECTION] json_encode

TEST_F(JsonTest, EncodeCells) {
    const Value key = str("k");
    struct Case {
        const char* name;
        RValue value;
        const char* want;
    };
    const Case cases[] = {
        {"number", MakeReal(1), R"({ "k": 1.0 })"},
        {"nan", MakeReal(std::nan("")), R"({ "k": "nan" })"},
        {"int32", MakeInt32(-7), R"({ "k": -7 })"},
        {"int64 within int", MakeInt64(2147483646), R"({ "k": 2147483646 })"},
        {"int64 at int32's end is a double", MakeInt64(2147483647), R"({ "k": 2147483647.0 })"},
        {"int64 exact as a double", MakeInt64(int64_t{1} << 40), R"({ "k": 1099511627776.0 })"},
        {"int64 past doubles", MakeInt64(TWO_53_PLUS_1), R"({ "k": "@i64@20000000000001$i64$" })"},
        {"negative int64 past doubles", MakeInt64(-TWO_53_PLUS_1), R"({ "k": "@i64@ffdfffffffffffff$i64$" })"},
        {"largest int64", MakeInt64(INT64_MAX), R"({ "k": "@i64@7fffffffffffffff$i64$" })"},
        {"bool", MakeBool(true), R"({ "k": true })"},
        {"undefined", MakeUndefined(), R"({ "k": null })"},
        {"null pointer", MakePtr(nullptr), R"({ "k": null })"},
        {"pointer", MakePtr(reinterpret_cast<void*>(0xABCD)), R"({ "k": "000000000000ABCD" })"},
        {"marked index outside the table", marked(99, DS_MARK_MAP), R"({ "k": null })"},
        {"marked list outside the table", marked(99, DS_MARK_LIST), R"({ "k": null })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t m = DsMapCreate(0);
        add(m, key, c.value);
        EXPECT_EQ(encode(m), c.want);
        DsMapDestroyByIndex(m);
    }
}

TEST_F(JsonTest, EncodeTextsAndKeys) {
    struct Case {
        const char* name;
        Value key;
        Value value;
        const char* want;
    };
    const Case cases[] = {
        {"newline and slash", str("t"), str("x/y\n"), R"({ "t": "x\/y\n" })"},
        {"control byte", str("t"), str("\x01"), R"({ "t": "\u0001" })"},
        {"string without text", str("t"), value_test::absent_string(), R"({ "t": "" })"},
        {"whole number key", real(3), real(1), R"({ "3": 1.0 })"},
        {"fraction key", real(2.5), real(1), R"({ "2.50": 1.0 })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t m = DsMapCreate(0);
        add(m, c.key, c.value.raw());
        EXPECT_EQ(encode(m), c.want);
        DsMapDestroyByIndex(m);
    }
}

TEST_F(JsonTest, EncodeFollowsOwnedContainersAndStopsAtCycles) {
    const int32_t self = DsMapCreate(0);
    add(self, str("self"), marked(self, DS_MARK_MAP));
    EXPECT_EQ(encode(self), R"({ "self": null })");

    const int32_t holder = DsMapCreate(0);
    const int32_t list = DsListCreateDirect();
    const RValue own_list = marked(list, DS_MARK_LIST);
    DsListAt(list)->Add(&own_list);
    const RValue one = MakeReal(1);
    DsListAt(list)->Add(&one);
    add(holder, str("l"), own_list);
    EXPECT_EQ(encode(holder), R"({ "l": [ null, 1.0 ] })");

    // The same child twice, side by side, is no cycle.
    const int32_t twice = DsMapCreate(0);
    const int32_t child = DsMapCreate(0);
    add(twice, str("a"), marked(child, DS_MARK_MAP));
    add(child, str("v"), MakeReal(2));
    const int32_t outer = DsListCreateDirect();
    const RValue c = marked(child, DS_MARK_MAP);
    DsListAt(outer)->Add(&c);
    DsListAt(outer)->Add(&c);
    add(twice, str("b"), marked(outer, DS_MARK_LIST));
    EXPECT_EQ(VisitedSetCount(), 0);
    const std::string text = encode(twice);
    EXPECT_NE(text.find(R"([ { "v": 2.0 }, { "v": 2.0 } ])"), std::string::npos) << text;
    EXPECT_EQ(VisitedSetCount(), 0);
}

TEST_F(JsonTest, EncodeKeepsMapOrder) {
    const double m = decode(R"({"a":1,"b":"x/y","c":[],"d":{}})");
    std::string want = "{";
    bool first = true;
    for (const DsMapNode* n = DsMapAt(static_cast<int32_t>(m))->FirstNode(); n != nullptr;
         n = DsMapAt(static_cast<int32_t>(m))->NextNode(n)) {
        const std::string key = StringValueText(n->key);
        const char* value = key == "a" ? "1.0" : key == "b" ? R"("x\/y")" : key == "c" ? "[ ]" : "{ }";
        want += (first ? " \"" : ", \"") + key + "\": " + value;
        first = false;
    }
    EXPECT_EQ(encode(m), want + " }");
}

TEST_F(JsonTest, EncodeOfNoMapIsAStringWithoutText) {
    const int32_t gone = DsMapCreate(0);
    DsMapDestroyByIndex(gone);
    for (const double index : {-1.0, static_cast<double>(gone), 100000.0}) {
        SCOPED_TRACE(index);
        const Value v = call(F_json_encode, {real(index)});
        ASSERT_TRUE(v.is_string());
        EXPECT_EQ(v.raw().str->text, nullptr);
        EXPECT_EQ(decode(v), -1);
    }
}

// Nesting deeper than any reader allows still writes, without recursion.
TEST_F(JsonTest, EncodeDeepNesting) {
    constexpr int DEPTH = 5000;
    const int32_t root = DsMapCreate(0);
    int32_t parent = DsListCreateDirect();
    add(root, str("deep"), marked(parent, DS_MARK_LIST));
    for (int i = 1; i < DEPTH; ++i) {
        const int32_t child = DsListCreateDirect();
        const RValue c = marked(child, DS_MARK_LIST);
        DsListAt(parent)->Add(&c);
        parent = child;
    }
    std::string want = R"({ "deep": )";
    for (int i = 1; i < DEPTH; ++i) want += "[ ";
    want += "[ ]";
    for (int i = 1; i < DEPTH; ++i) want += " ]";
    EXPECT_EQ(encode(root), want + " }");
}

TEST_F(JsonTest, RoundTripOfADeck) {
    // One key per object: several keys follow the map's bucket order (above).
    const std::string deck = R"({ "buttons": [ { "commands": [ { "text": "Hi \"chat\" \/ é" }, { "type": 3.0 } ] }, [ ] ] })";
    const double m = decode(deck);
    EXPECT_EQ(encode(m), deck);
    EXPECT_EQ(encode(decode(encode(m))), deck);
}

TEST_F(JsonTest, NumbersIgnoreTheProcessLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(decoded(str(R"({"a":1.5})")), R"({ "a": 1.5 })");
    EXPECT_EQ(decoded(real(2.5)), R"({ "default": "2.50" })");
    std::setlocale(LC_ALL, saved.c_str());
}

// [SECTION] json_stringify

TEST_F(JsonTest, Stringify) {
    struct Case {
        const char* name;
        Value in;
        const char* want;
    };
    const Case cases[] = {
        {"true", Value::boolean(true), "true"},
        {"undefined", Value(), "null"},
        {"array", value_test::array_of({real(1), real(2)}), "[ 1.0, 2.0 ]"},
        {"empty array", value_test::array_of({}), "[ ]"},
        {"empty struct", value_test::new_struct(), "{ }"},
        {"int64 past doubles", Value::int64(TWO_53_PLUS_1), R"("@i64@20000000000001$i64$")"},
        {"int64 exact as a double", Value::int64(int64_t{1} << 40), "1099511627776.0"},
        {"int64 at int32's start", Value::int64(-2147483648LL), "-2147483648.0"},
        {"int32", Value::int32(5), "5"},
        {"text", str("a\"b"), R"("a\"b")"},
        {"1e22", real(1e22), "10000000000000000000000.0"},
        {"null value", Value::null(), "null"},
        {"array of texts", value_test::array_of({str("a"), value_test::array_of({})}), R"([ "a", [ ] ])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stringify(c.in), c.want);
    }
}

TEST_F(JsonTest, StringifyStructs) {
    Value s = value_test::new_struct();
    ZBObjectBase* obj = s.raw().obj;
    const Value x = real(1);
    SetObjectMember(obj, "x", &x.raw());
    // Methods and unset members are left out.
    ZBObjectBase* fn = AllocObject(0, VALUE_UNSET, OBJECT_KIND_METHOD, false);
    RValue mv = MakeUndefined();
    mv.obj = fn;
    mv.kind = VALUE_OBJECT;
    SetObjectMember(obj, "f", &mv);
    const Value unset = Value::unset();
    SetObjectMember(obj, "u", &unset.raw());
    EXPECT_EQ(stringify(s), R"({ "x": 1.0 })");

    // A struct or array inside itself is written as null there.
    SetObjectMember(obj, "me", &s.raw());
    const std::string text = stringify(s);
    EXPECT_NE(text.find(R"("me": null)"), std::string::npos) << text;
    Value arr = value_test::array_of({real(0)});
    store_element(arr.raw().arr, 0, arr.raw());
    EXPECT_EQ(stringify(arr), "[ null ]");
    EXPECT_EQ(VisitedSetCount(), 0);
}

// Many structs naming many members, some more than once, names that need
// escapes and names longer than a short name: each printed as written.
TEST_F(JsonTest, StringifyNamesMembersOfManyStructs) {
    const std::string longName(40, 'q');
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) names.push_back("n" + std::to_string(i * 7));
    names.push_back("a/\"b");
    names.push_back(longName);
    names.push_back("n7");
    std::string json = "[";
    std::string want = "[";
    for (size_t i = 0; i < names.size(); ++i) {
        std::string quoted;
        json_text::write_string(quoted, names[i]);
        json += (i == 0 ? "" : ",") + std::string("{") + quoted + ":" + std::to_string(i) + "}";
        want += (i == 0 ? " " : ", ") + std::string("{ ") + quoted + ": " + std::to_string(i) + ".0 }";
    }
    json += "]";
    want += " ]";
    EXPECT_EQ(stringify(call(F_json_parse, {str(json.c_str())})), want);
}

TEST_F(JsonTest, StringifyWithoutArgumentRaises) {
    EXPECT_EQ(value_test::raised_message([] {
                  Value result;
                  F_json_stringify(*result.out(), nullptr, nullptr, 0, nullptr);
              }),
              "json_stringify expects a parameter");
}

// [SECTION] json_parse

TEST_F(JsonTest, ParseScalarsAndErrors) {
    struct Case {
        const char* name;
        Value in;
        const char* error;  // "" when none
        const char* want;   // the result's text form
    };
    const Case cases[] = {
        {"true in capitals", str("TRUE"), "", "1"},
        {"number", str(" 2.5 "), "", "2.50"},
        {"text", str("\"a\""), "", "a"},
        {"int64 text", str(R"("@i64@20000000000001$i64$")"), "", "9007199254740993"},
        {"null alone", str("null"), "JSON parse error", "undefined"},
        {"not JSON", str("{bad}"), "JSON parse error", "undefined"},
        {"byte-order mark is not skipped", str("\xEF\xBB\xBF[]"), "JSON parse error", "undefined"},
        {"not a string", real(5), "json_parse : expects a string argument", "undefined"},
        {"empty text", str(""), "", "undefined"},
        {"string without text", value_test::absent_string(), "", "undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised(F_json_parse, {c.in}), c.error);
        EXPECT_EQ(ValueToStdString(call_suppressed(F_json_parse, {c.in}).raw()), c.want);
    }
}

TEST_F(JsonTest, ParseStructsAndArrays) {
    const Value v = call(F_json_parse, {str(R"({"a":1,"a":2,"b":[1,"x",null,{"c":true}]})")});
    ASSERT_TRUE(v.is_object());
    ZBObjectBase* obj = v.raw().obj;
    EXPECT_STREQ(obj->className, "___struct___");
    EXPECT_EQ(GetMemberByName(obj, "a")->real, 2.0);
    const RValue* b = GetMemberByName(obj, "b");
    ASSERT_EQ(KindOf(*b), VALUE_ARRAY);
    ASSERT_EQ(b->arr->length, 4);
    EXPECT_EQ(b->arr->elements[0].real, 1.0);
    EXPECT_STREQ(StringValueText(b->arr->elements[1]), "x");
    EXPECT_EQ(KindOf(b->arr->elements[2]), VALUE_PTR);
    EXPECT_EQ(b->arr->elements[2].ptr, nullptr);
    ASSERT_EQ(KindOf(b->arr->elements[3]), VALUE_OBJECT);
    EXPECT_EQ(GetMemberByName(b->arr->elements[3].obj, "c")->real, 1.0);
    EXPECT_EQ(stringify(Value::copy_of(b->arr->elements[3])), R"({ "c": 1.0 })");
    EXPECT_EQ(stringify(call(F_json_parse, {str(R"("@i64@20000000000001$i64$")")})),
              R"("@i64@20000000000001$i64$")");
}

// [SECTION] Entry points of the secure map storage

TEST_F(JsonTest, TextToMapAndBack) {
    EXPECT_EQ(JsonTextToMap("[1]", -1), -1);
    EXPECT_EQ(JsonTextToMap("{bad}", -1), -1);
    // No root rules: an array is no map.
    const int32_t m = JsonTextToMap(R"({"a":"new","b":{"c":1}})", -1);
    ASSERT_EQ(m, 0);
    Value text;
    MapToJsonText(m, text.out());
    const int32_t existing = DsMapCreate(0);
    add(existing, str("a"), Value::string("old").raw());
    EXPECT_EQ(JsonTextToMap(text.as_string().data(), existing), existing);
    EXPECT_STREQ(StringValueText(*cell(existing, "a")), "old");
    EXPECT_NE(cell(existing, "b")->kind & DS_MARK_MAP, 0u);
    // The pair already there keeps its value; its nested map is not left behind.
    const int32_t before = DsMapCreate(0);
    DsMapDestroyByIndex(before);
    EXPECT_EQ(JsonTextToMap(R"({"b":{"x":{}}})", existing), existing);
    EXPECT_EQ(DsMapCreate(0), before);
    EXPECT_EQ(JsonTextToMap("{}", 12345), -1);
    MapToJsonText(12345, text.out());
    EXPECT_EQ(text.raw().str->text, nullptr);
}

// json_parse builds while the collector runs on every allocation: everything
// made so far must stay reachable.
class JsonParseCollected : public GCTest {};

std::string stringify_value(const Value& v) { return text(call(F_json_stringify, {v})); }

TEST_F(JsonParseCollected, BuildsUnderCollection) {
    GCSetCollectOnEveryAllocation(true);
    const Value v = call(F_json_parse, {str(R"([{"a":[{"b":[1,{"c":"d"}]},{}]},[[{}],[]],{"e":{"f":{"g":[]}}}])")});
    GCSetCollectOnEveryAllocation(false);
    EXPECT_EQ(stringify_value(v),
              R"([ { "a": [ { "b": [ 1.0, { "c": "d" } ] }, { } ] }, [ [ { } ], [ ] ], { "e": { "f": { "g": [ ] } } } ])");
}

}  // namespace
