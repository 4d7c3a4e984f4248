// Lists: what positions past the count hold, insertion bounds, finding
// within the precision, sorting mixed kinds, shuffling and copying.
#include "engine/Files/Support/DsTestSupport.h"

#include "engine/Files/Support/Support_DsList.h"

#include <algorithm>
#include <cmath>

using namespace ds_test;

namespace {

void add(CDS_List& list, const Value& v) { list.Add(&v.raw()); }

std::vector<std::string> contents(const CDS_List& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Size(); ++i) {
        const RValue& cell = *list.ItemAt(i);
        out.push_back(KindOf(cell) == VALUE_UNDEFINED ? "undefined" : ValueToStdString(cell));
    }
    return out;
}

}  // namespace

class DsList : public DsTest {};

TEST_F(DsList, SetAtBeyondTheCountTakesInWhatTheGapPositionsHold) {
    struct Case {
        const char* name;
        void (*prepare)(CDS_List&);
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"new list: never used positions are the real 0", [](CDS_List&) {}, {"0", "0", "0", "x"}},
        {"cleared list: positions read undefined",
         [](CDS_List& l) {
             for (int i = 0; i < 10; ++i) add(l, real(i));
             l.Clear();
         },
         {"undefined", "undefined", "undefined", "x"}},
        {"after a delete the vacated position is the real 0",
         [](CDS_List& l) {
             l.Clear();
             for (int i = 1; i <= 3; ++i) add(l, str("s"));
             l.Delete(0);
             l.Delete(0);
         },
         {"s", "0", "0", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_List list;
        c.prepare(list);
        list.SetAt(3, &str("x").raw(), nullptr);
        EXPECT_EQ(list.Size(), 4);
        EXPECT_EQ(contents(list), c.want);
    }
}

TEST_F(DsList, NegativeSetAtRaisesAndChangesNothing) {
    CDS_List list;
    add(list, real(1));
    EXPECT_EQ(value_test::raised_message([&] { list.SetAt(-2, &real(5).raw(), nullptr); }),
              "DS_LIST index is negative (-2)\n");
    EXPECT_EQ(contents(list), std::vector<std::string>{"1"});
}

// A position whose list size would not fit in 32 bits is refused as memory
// that cannot be had, and the list stays as it was.
TEST_F(DsList, SetAtPastTheLargestCountIsRefused) {
    for (const int32_t index : {INT32_MAX, INT32_MAX - 16}) {
        SCOPED_TRACE(index);
        CDS_List list;
        add(list, real(1));
        const std::string want = "Memory allocation failed: Attempting to allocate " +
                                 std::to_string((static_cast<unsigned long long>(index) + 17) * 16) + " bytes\n";
        EXPECT_EQ(value_test::raised_message([&] { list.SetAt(index, &real(5).raw(), nullptr); }), want);
        EXPECT_EQ(contents(list), std::vector<std::string>{"1"});
    }
}

TEST_F(DsList, InsertReplaceAndDeleteActOnlyInsideTheirBounds) {
    struct Case {
        const char* name;
        void (*op)(CDS_List&);
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"insert at count appends", [](CDS_List& l) { l.Insert(2, &str("z").raw()); }, {"a", "b", "z"}},
        {"insert past count does nothing", [](CDS_List& l) { l.Insert(3, &str("z").raw()); }, {"a", "b"}},
        {"insert at 0", [](CDS_List& l) { l.Insert(0, &str("z").raw()); }, {"z", "a", "b"}},
        {"insert at -1 does nothing", [](CDS_List& l) { l.Insert(-1, &str("z").raw()); }, {"a", "b"}},
        {"replace at count does nothing", [](CDS_List& l) { l.Replace(2, &str("z").raw()); }, {"a", "b"}},
        {"replace inside", [](CDS_List& l) { l.Replace(1, &str("z").raw()); }, {"a", "z"}},
        {"delete outside does nothing", [](CDS_List& l) { l.Delete(2); }, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_List list;
        add(list, str("a"));
        add(list, str("b"));
        c.op(list);
        EXPECT_EQ(contents(list), c.want);
        EXPECT_EQ(list.ItemAt(list.Size()), nullptr);
    }
}

TEST_F(DsList, InsertKeepsEveryMovedReferenceIntact) {
    CDS_List list;
    for (int i = 0; i < 40; ++i) add(list, str(("v" + std::to_string(i)).c_str()));
    for (int i = 0; i < 40; ++i) list.Insert(i * 2, &str("n").raw());
    ASSERT_EQ(list.Size(), 80);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(ValueToStdString(*list.ItemAt(i * 2 + 1)), "v" + std::to_string(i));
}

TEST_F(DsList, FindIndexComparesWithinThePrecision) {
    struct Case {
        const char* name;
        Value element;
        int32_t want;
    };
    const Case cases[] = {
        {"int32 5", Value::int32(5), 1},
        {"within 1e-08", real(5.000000001), 1},
        {"outside the precision", real(5.0001), -1},
        {"numeric text", str("5"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_List list;
        add(list, str("x"));
        add(list, c.element);
        add(list, c.element);
        EXPECT_EQ(list.FindIndex(&real(5).raw()), c.want);
    }
}

TEST_F(DsList, SortOrdersNumbersAndCarriesMarksWithTheirCells) {
    CDS_List list;
    for (double d : {3.0, 1.0, 2.0}) add(list, real(d));
    list.ItemAt(0)->kind |= DS_MARK_MAP;  // the cell holding 3
    list.Sort(true);
    EXPECT_EQ(contents(list), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(list.ItemAt(2)->kind & DS_MARKS, DS_MARK_MAP);
    list.Sort(false);
    EXPECT_EQ(contents(list), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(list.ItemAt(0)->kind & DS_MARKS, DS_MARK_MAP);
}

TEST_F(DsList, SortOfMixedKindsPutsOneBeforeThreeAndEnds) {
    CDS_List list;
    add(list, real(3));
    add(list, str("b"));
    add(list, real(1));
    add(list, undefined());
    list.Sort(true);
    const std::vector<std::string> got = contents(list);
    const auto one = std::find(got.begin(), got.end(), "1");
    const auto three = std::find(got.begin(), got.end(), "3");
    EXPECT_LT(one, three);
    EXPECT_EQ(got.size(), 4u);

    // A large list of values that do not form one order still sorts in bounded time.
    CDS_List mixed;
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 0) add(mixed, undefined());
        else if (i % 3 == 1) add(mixed, real(std::nan("")));
        else add(mixed, real(i));
    }
    mixed.Sort(true);
    EXPECT_EQ(mixed.Size(), 2000);
}

TEST_F(DsList, ShuffleKeepsTheElementsAndLeavesAnEmptyListAlone) {
    CDS_List list;
    for (int i = 0; i < 50; ++i) add(list, real(i));
    list.Shuffle();
    std::vector<double> seen;
    for (int32_t i = 0; i < list.Size(); ++i) seen.push_back(list.ItemAt(i)->real);
    std::vector<double> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[i], i);
    EXPECT_NE(seen, sorted);

    CDS_List empty;
    empty.Shuffle();
    EXPECT_EQ(empty.Size(), 0);
}

TEST_F(DsList, CopyTakesCountCapacityAndMarksAndSelfCopyChangesNothing) {
    CDS_List source;
    add(source, str("a"));
    add(source, real(4));
    source.ItemAt(1)->kind |= DS_MARK_LIST;
    CDS_List copy;
    for (int i = 0; i < 30; ++i) add(copy, str("old"));
    copy.CopyFrom(&source);
    EXPECT_EQ(contents(copy), (std::vector<std::string>{"a", "4"}));
    EXPECT_EQ(copy.Capacity(), source.Capacity());
    EXPECT_EQ(copy.ItemAt(1)->kind & DS_MARKS, DS_MARK_LIST);

    source.CopyFrom(&source);
    EXPECT_EQ(contents(source), (std::vector<std::string>{"a", "4"}));
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.Size(), 0);
}
