// Grids: cell layout, the set/add/multiply rules, regions and disks, the
// queries' tie and kind rules, overlapping region copies, resize and sort.
#include "engine/Files/Support/DsTestSupport.h"

using namespace ds_test;

namespace {

// A grid filled row by row from values (width w).
void fill(CDS_Grid& g, int32_t w, std::initializer_list<Value> values) {
    int32_t i = 0;
    for (const Value& v : values) {
        GridCellOp(&g, GRID_OP_SET, g.Cell(i % w, i / w), &v.raw());
        ++i;
    }
}

std::string cell_text(const CDS_Grid& g, int32_t x, int32_t y) {
    const RValue& c = *g.Cell(x, y);
    return KindOf(c) == VALUE_UNDEFINED ? "undefined" : ValueToStdString(c);
}

std::vector<std::string> row(const CDS_Grid& g, int32_t y) {
    std::vector<std::string> out;
    for (int32_t x = 0; x < g.Width(); ++x) out.push_back(cell_text(g, x, y));
    return out;
}

}  // namespace

class DsGrid : public DsTest {};

TEST_F(DsGrid, MadeCellsAreRealZerosLaidOutRowByRow) {
    CDS_Grid g;
    g.Make(3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(g.Cell(x, y)->kind, VALUE_REAL);
            EXPECT_EQ(g.Cell(x, y)->real, 0);
        }
    EXPECT_EQ(g.Cell(2, 1) - g.Storage(), 5);

    g.Make(-2, 4);
    EXPECT_EQ(g.Storage(), nullptr);
    EXPECT_EQ(g.Width(), -2);  // the counters keep what was given
    EXPECT_FALSE(g.Contains(0, 0));
}

TEST_F(DsGrid, CellOperationsFollowTheKindsOfBothSides) {
    struct Case {
        const char* name;
        Value cell;
        int32_t op;
        Value value;
        std::string want;
    };
    const Case cases[] = {
        {"texts join", str("cd"), GRID_OP_ADD, str("ab"), "cdab"},
        {"number onto text sets", str("cd"), GRID_OP_ADD, real(2), "2"},
        {"text onto number sets", real(2), GRID_OP_ADD, str("x"), "x"},
        {"numbers add", real(2), GRID_OP_ADD, Value::int32(3), "5"},
        {"bool counts as its number", real(2), GRID_OP_ADD, Value::boolean(true), "3"},
        {"multiply numbers", real(2), GRID_OP_MULTIPLY, real(4), "8"},
        {"multiply a text cell does nothing", str("cd"), GRID_OP_MULTIPLY, real(4), "cd"},
        {"multiply by a text does nothing", real(2), GRID_OP_MULTIPLY, str("3"), "2"},
        {"set", real(2), GRID_OP_SET, str("s"), "s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Grid g;
        g.Make(1, 1);
        GridCellOp(&g, GRID_OP_SET, g.Cell(0, 0), &c.cell.raw());
        GridCellOp(&g, c.op, g.Cell(0, 0), &c.value.raw());
        EXPECT_EQ(cell_text(g, 0, 0), c.want);
    }
    // A joined text longer than 1023 bytes is kept whole.
    CDS_Grid g;
    g.Make(1, 1);
    const std::string half(800, 'a');
    fill(g, 1, {str(half.c_str())});
    GridCellOp(&g, GRID_OP_ADD, g.Cell(0, 0), g.Cell(0, 0));
    EXPECT_EQ(cell_text(g, 0, 0), half + half);
}

TEST_F(DsGrid, DisksIncludeTheirEdgeAndRegionsClampToTheGrid) {
    struct Case {
        const char* name;
        void (*apply)(CDS_Grid&, const RValue*);
        std::vector<std::string> rows;  // 3 x 3, "1" marks a visited cell
    };
    const Case cases[] = {
        {"radius 1 around (1,1)", [](CDS_Grid& g, const RValue* v) { g.ApplyDisk(GRID_OP_SET, 1, 1, 1, v); },
         {"010", "111", "010"}},
        {"radius 0 on a whole cell", [](CDS_Grid& g, const RValue* v) { g.ApplyDisk(GRID_OP_SET, 2, 0, 0, v); },
         {"001", "000", "000"}},
        {"radius 0 between cells", [](CDS_Grid& g, const RValue* v) { g.ApplyDisk(GRID_OP_SET, 0.5, 0.5, 0, v); },
         {"000", "000", "000"}},
        {"centre far outside", [](CDS_Grid& g, const RValue* v) { g.ApplyDisk(GRID_OP_SET, 1e30, -1e30, 5, v); },
         {"000", "000", "000"}},
        {"reversed corners", [](CDS_Grid& g, const RValue* v) { g.ApplyRegion(GRID_OP_SET, 2, 1, 1, 0, v); },
         {"011", "011", "000"}},
        {"clamped region", [](CDS_Grid& g, const RValue* v) { g.ApplyRegion(GRID_OP_SET, -5, 2, 1, 9, v); },
         {"000", "000", "110"}},
        {"region beyond the grid", [](CDS_Grid& g, const RValue* v) { g.ApplyRegion(GRID_OP_SET, 3, 0, 7, 2, v); },
         {"000", "000", "000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Grid g;
        g.Make(3, 3);
        c.apply(g, &real(1).raw());
        std::vector<std::string> got;
        for (int32_t y = 0; y < 3; ++y) {
            std::string r;
            for (int32_t x = 0; x < 3; ++x) r += cell_text(g, x, y);
            got.push_back(r);
        }
        EXPECT_EQ(got, c.rows);
    }
}

TEST_F(DsGrid, QueriesPickTheFirstExtremeAndCountOnlyTheRightKinds) {
    CDS_Grid g;
    g.Make(3, 1);
    // Visited x-major: 3, then the int32 7, then the real 7.
    fill(g, 3, {real(3), Value::int32(7), real(7)});
    Value max;
    g.RegionMax(0, 0, 2, 0, max.out());
    EXPECT_EQ(max.kind(), VALUE_INT32);
    Value none;
    g.RegionMax(5, 5, 6, 6, none.out());
    EXPECT_TRUE(none.is_undefined());

    CDS_Grid mixed;
    mixed.Make(3, 1);
    fill(mixed, 3, {real(1), str("x"), real(3)});
    EXPECT_EQ(mixed.RegionMean(0, 0, 2, 0), 2);
    EXPECT_EQ(mixed.DiskSum(1, 0, 1), 4);
    const std::string sumError = value_test::raised_message([&] { mixed.RegionSum(0, 0, 2, 0); });
    EXPECT_NE(sumError.find("incorrect type (string) expecting a Number"), std::string::npos) << sumError;
    CDS_Grid texts;
    texts.Make(2, 1);
    fill(texts, 2, {str("a"), str("b")});
    EXPECT_EQ(texts.RegionMean(0, 0, 1, 0), 0);

    EXPECT_EQ(mixed.RegionValueX(0, 0, 2, 0, &str("x").raw()), 1);
    EXPECT_EQ(mixed.RegionValueX(0, 0, 2, 0, &real(9).raw()), -1);
    EXPECT_FALSE(mixed.RegionValueExists(0, 0, 2, 0, &real(9).raw()));
    EXPECT_EQ(mixed.DiskValueY(2, 0, 0.5, &real(3).raw()), 0);
}

TEST_F(DsGrid, MixedKindsWarnOnlyWithErrorChecksOn) {
    CDS_Grid g;
    g.Make(2, 1);
    fill(g, 2, {real(1), str("x")});
    Value v;
    g.RegionMax(0, 0, 1, 0, v.out());
    g.DiskMin(0, 0, 5, v.out());
    EXPECT_EQ(output.text,
              "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n"
              "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n");
    output.text.clear();
    g_DsErrorChecks = false;
    g.RegionMin(0, 0, 1, 0, v.out());
    EXPECT_EQ(output.text, "");
}

TEST_F(DsGrid, RegionCopiesWithinOneGridNeverSmear) {
    struct Case {
        const char* name;
        int32_t x1, y1, x2, y2, dx, dy;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"right by one", 0, 0, 2, 0, 1, 0, {"0012", "4567"}},
        {"left by one", 1, 0, 3, 0, 0, 0, {"1233", "4567"}},
        {"down by one", 0, 0, 3, 0, 0, 1, {"0123", "0123"}},
        {"up by one", 0, 1, 3, 1, 0, 0, {"4567", "4567"}},
        {"negative destination starts further in", 0, 0, 3, 1, -2, -1, {"6723", "4567"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Grid g;
        g.Make(4, 2);
        for (int32_t i = 0; i < 8; ++i) GridCellOp(&g, GRID_OP_SET, g.Cell(i % 4, i / 4), &real(i).raw());
        g.ApplyGridRegion(GRID_OP_SET, &g, c.x1, c.y1, c.x2, c.y2, c.dx, c.dy);
        std::vector<std::string> got;
        for (int32_t y = 0; y < 2; ++y) {
            std::string r;
            for (const std::string& s : row(g, y)) r += s;
            got.push_back(r);
        }
        EXPECT_EQ(got, c.rows);
    }
}

TEST_F(DsGrid, ResizeKeepsTheOverlapAndSortMovesWholeRows) {
    CDS_Grid g;
    g.Make(3, 3);
    for (int32_t i = 0; i < 9; ++i) GridCellOp(&g, GRID_OP_SET, g.Cell(i % 3, i / 3), &str(std::to_string(i).c_str()).raw());
    g.Resize(2, 4);
    EXPECT_EQ(row(g, 0), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(row(g, 2), (std::vector<std::string>{"6", "7"}));
    EXPECT_EQ(row(g, 3), (std::vector<std::string>{"0", "0"}));

    CDS_Grid s;
    s.Make(2, 3);
    fill(s, 2, {real(1), real(3), real(2), real(1), real(3), real(2)});
    s.Sort(1, -1);
    EXPECT_EQ(row(s, 0), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(row(s, 1), (std::vector<std::string>{"3", "2"}));
    EXPECT_EQ(row(s, 2), (std::vector<std::string>{"2", "1"}));
    s.Sort(5, 1);  // no such column: nothing
    EXPECT_EQ(row(s, 0), (std::vector<std::string>{"1", "3"}));
}

TEST_F(DsGrid, ShuffleAndCopyKeepEveryCell) {
    CDS_Grid g;
    g.Make(4, 4);
    for (int32_t i = 0; i < 16; ++i) GridCellOp(&g, GRID_OP_SET, g.Cell(i % 4, i / 4), &real(i).raw());
    g.Shuffle();
    double sum = g.RegionSum(0, 0, 3, 3);
    EXPECT_EQ(sum, 120);
    CDS_Grid copy;
    copy.CopyFrom(&g);
    EXPECT_EQ(copy.Width(), 4);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(copy.Storage()[i].real, g.Storage()[i].real);
    copy.CopyFrom(&copy);
    EXPECT_EQ(copy.RegionSum(0, 0, 3, 3), 120);
}

// Sizes whose byte count does not fit in 64 bits are refused with the memory
// manager's error and leave a grid without cells, never a wrapped small one.
TEST_F(DsGrid, SizesBeyondMemoryAreRefusedNotWrapped) {
    std::string refused;
    static std::string* s_refused = nullptr;
    s_refused = &refused;
    MemSetOutOfMemoryHandler([](const char* text) { *s_refused = text; });
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"product wraps to a small size", 1073774592, 1073709057},
        {"largest sides", INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refused.clear();
        const Value g = call(F_ds_grid_create, {real(c.width), real(c.height)});
        EXPECT_EQ(refused, "Memory allocation failed: Attempting to allocate 18446744073709551615 bytes\n");
        call(F_ds_grid_set, {g, real(0), real(1), real(1)});
        EXPECT_EQ(KindOf(call(F_ds_grid_get, {g, real(0), real(1)}).raw()), VALUE_UNDEFINED);

        refused.clear();
        const Value small = call(F_ds_grid_create, {real(2), real(2)});
        call(F_ds_grid_resize, {small, real(c.width), real(c.height)});
        EXPECT_FALSE(refused.empty());
        call(F_ds_grid_set, {small, real(0), real(1), real(1)});
        EXPECT_EQ(KindOf(call(F_ds_grid_get, {small, real(0), real(1)}).raw()), VALUE_UNDEFINED);
    }
    MemSetOutOfMemoryHandler(nullptr);
}
