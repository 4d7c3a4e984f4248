// ds_grid_* built-ins and the grid direct forms. Regions are x1, y1, x2, y2
// (arguments 1..4); disks centre x, centre y, radius (arguments 1..3).
//
// [SECTION] Shape and single cells
// [SECTION] Regions, disks and grid regions
// [SECTION] Queries
// [SECTION] Reordering and text
// [SECTION] Direct forms and release mode
#include "engine/Files/Support/Support_DsBuiltins.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Support/Support_DsArgs.h"
#include "engine/Files/Support/Support_DsGrid.h"
#include "engine/Files/Support/Support_DsText.h"

namespace {

CDS_Grid* grid_arg(const RValue* args, int i) { return DsArgument(DsGridAt, args, i); }

struct Region {
    int32_t x1, y1, x2, y2;
};
Region region_args(const RValue* args) {
    return {ArgInt32(args, 1), ArgInt32(args, 2), ArgInt32(args, 3), ArgInt32(args, 4)};
}

struct Disk {
    double cx, cy, r;
};
Disk disk_args(const RValue* args) { return {ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3)}; }

void report_read_outside(int32_t index, int32_t x, int32_t y, const CDS_Grid& grid) {
    g_MainConsole->Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n", index, x, y,
                          grid.Width(), grid.Height());
}

void report_write_outside(int32_t index, int32_t x, int32_t y, const CDS_Grid& grid) {
    g_MainConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y,
                          grid.Width(), grid.Height());
}

void apply_cell(RValue* args, int32_t op) {
    const int32_t index = ArgInt32(args, 0);
    if (CDS_Grid* grid = grid_arg(args, 0)) grid->ApplyCell(index, op, ArgInt32(args, 1), ArgInt32(args, 2), &args[3]);
}

void apply_region(RValue* args, int32_t op) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Region g = region_args(args);
    grid->ApplyRegion(op, g.x1, g.y1, g.x2, g.y2, &args[5]);
}

void apply_disk(RValue* args, int32_t op) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Disk d = disk_args(args);
    grid->ApplyDisk(op, d.cx, d.cy, d.r, &args[4]);
}

void apply_grid_region(RValue* args, int32_t op) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const CDS_Grid* source = grid_arg(args, 1);
    if (source == nullptr) return;
    grid->ApplyGridRegion(op, source, ArgInt32(args, 2), ArgInt32(args, 3), ArgInt32(args, 4), ArgInt32(args, 5),
                          ArgInt32(args, 6), ArgInt32(args, 7));
}

}  // namespace

// [SECTION] Shape and single cells

void F_ds_grid_create(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsReturnReal(result, DsGridCreateDirect(ArgInt32(args, 0), ArgInt32(args, 1)));
}

void F_ds_grid_destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (grid_arg(args, 0) != nullptr) DsGridDestroyByIndex(ArgInt32(args, 0));
}

void F_ds_grid_copy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* destination = grid_arg(args, 0);
    if (destination == nullptr) return;
    CDS_Grid* source = grid_arg(args, 1);
    if (source == nullptr) return;
    destination->CopyFrom(source);
}

void F_ds_grid_resize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* grid = grid_arg(args, 0)) grid->Resize(ArgInt32(args, 1), ArgInt32(args, 2));
}

void F_ds_grid_width(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsReturnReal(result, 0.0);
    if (CDS_Grid* grid = grid_arg(args, 0)) DsReturnReal(result, grid->Width());
}

void F_ds_grid_height(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsReturnReal(result, 0.0);
    if (CDS_Grid* grid = grid_arg(args, 0)) DsReturnReal(result, grid->Height());
}

void F_ds_grid_clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* grid = grid_arg(args, 0)) grid->Fill(&args[1]);
}

void F_ds_grid_get(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsGridGetDirect(&result, ArgInt32(args, 0), ArgInt32(args, 1), ArgInt32(args, 2));
}

void F_ds_grid_set(RValue&, CInstance*, CInstance*, int, RValue* args) { apply_cell(args, GRID_OP_SET); }

// Release mode skips the messages. It still refuses cells outside the grid:
// a wrong index must not write into someone else's memory.
void F_ds_grid_get_release(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CDS_Grid* grid = DsGridAt(ArgInt32(args, 0));
    const int32_t x = ArgInt32(args, 1);
    const int32_t y = ArgInt32(args, 2);
    if (grid != nullptr && grid->Contains(x, y)) CopyValue(&result, grid->Cell(x, y));
}

void F_ds_grid_set_release(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = DsGridAt(ArgInt32(args, 0));
    const int32_t x = ArgInt32(args, 1);
    const int32_t y = ArgInt32(args, 2);
    if (grid != nullptr && grid->Contains(x, y)) GridCellOp(grid, GRID_OP_SET, grid->Cell(x, y), &args[3]);
}

void F_ds_grid_set_pre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (grid_arg(args, 0) == nullptr) return;
    apply_cell(args, GRID_OP_SET);
    CopyValue(&result, &args[3]);
}

void F_ds_grid_set_post(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t index = ArgInt32(args, 0);
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const int32_t x = ArgInt32(args, 1);
    const int32_t y = ArgInt32(args, 2);
    if (!grid->Contains(x, y)) {
        report_write_outside(index, x, y, *grid);
        return;
    }
    CopyValue(&result, grid->Cell(x, y));
    GridCellOp(grid, GRID_OP_SET, grid->Cell(x, y), &args[3]);
}

// [SECTION] Regions, disks and grid regions

void F_ds_grid_add(RValue&, CInstance*, CInstance*, int, RValue* args) { apply_cell(args, GRID_OP_ADD); }
void F_ds_grid_multiply(RValue&, CInstance*, CInstance*, int, RValue* args) { apply_cell(args, GRID_OP_MULTIPLY); }
void F_ds_grid_set_region(RValue&, CInstance*, CInstance*, int, RValue* args) { apply_region(args, GRID_OP_SET); }
void F_ds_grid_add_region(RValue&, CInstance*, CInstance*, int, RValue* args) { apply_region(args, GRID_OP_ADD); }
void F_ds_grid_multiply_region(RValue&, CInstance*, CInstance*, int, RValue* args) {
    apply_region(args, GRID_OP_MULTIPLY);
}
void F_ds_grid_set_disk(RValue&, CInstance*, CInstance*, int, RValue* args) { apply_disk(args, GRID_OP_SET); }
void F_ds_grid_add_disk(RValue&, CInstance*, CInstance*, int, RValue* args) { apply_disk(args, GRID_OP_ADD); }
void F_ds_grid_multiply_disk(RValue&, CInstance*, CInstance*, int, RValue* args) {
    apply_disk(args, GRID_OP_MULTIPLY);
}
void F_ds_grid_set_grid_region(RValue&, CInstance*, CInstance*, int, RValue* args) {
    apply_grid_region(args, GRID_OP_SET);
}
void F_ds_grid_add_grid_region(RValue&, CInstance*, CInstance*, int, RValue* args) {
    apply_grid_region(args, GRID_OP_ADD);
}
void F_ds_grid_multiply_grid_region(RValue&, CInstance*, CInstance*, int, RValue* args) {
    apply_grid_region(args, GRID_OP_MULTIPLY);
}

// [SECTION] Queries

void F_ds_grid_get_sum(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Region g = region_args(args);
    DsReturnReal(result, grid->RegionSum(g.x1, g.y1, g.x2, g.y2));
}

void F_ds_grid_get_max(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Region g = region_args(args);
    grid->RegionMax(g.x1, g.y1, g.x2, g.y2, &result);
}

void F_ds_grid_get_min(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Region g = region_args(args);
    grid->RegionMin(g.x1, g.y1, g.x2, g.y2, &result);
}

void F_ds_grid_get_mean(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Region g = region_args(args);
    DsReturnReal(result, grid->RegionMean(g.x1, g.y1, g.x2, g.y2));
}

void F_ds_grid_get_disk_sum(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Disk d = disk_args(args);
    DsReturnReal(result, grid->DiskSum(d.cx, d.cy, d.r));
}

void F_ds_grid_get_disk_max(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Disk d = disk_args(args);
    grid->DiskMax(d.cx, d.cy, d.r, &result);
}

void F_ds_grid_get_disk_min(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Disk d = disk_args(args);
    grid->DiskMin(d.cx, d.cy, d.r, &result);
}

void F_ds_grid_get_disk_mean(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Disk d = disk_args(args);
    DsReturnReal(result, grid->DiskMean(d.cx, d.cy, d.r));
}

void F_ds_grid_value_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Region g = region_args(args);
    DsReturnReal(result, grid->RegionValueExists(g.x1, g.y1, g.x2, g.y2, &args[5]) ? 1.0 : 0.0);
}

void F_ds_grid_value_x(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Region g = region_args(args);
    DsReturnReal(result, grid->RegionValueX(g.x1, g.y1, g.x2, g.y2, &args[5]));
}

void F_ds_grid_value_y(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Region g = region_args(args);
    DsReturnReal(result, grid->RegionValueY(g.x1, g.y1, g.x2, g.y2, &args[5]));
}

void F_ds_grid_value_disk_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Disk d = disk_args(args);
    DsReturnReal(result, grid->DiskValueExists(d.cx, d.cy, d.r, &args[4]) ? 1.0 : 0.0);
}

void F_ds_grid_value_disk_x(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Disk d = disk_args(args);
    DsReturnReal(result, grid->DiskValueX(d.cx, d.cy, d.r, &args[4]));
}

void F_ds_grid_value_disk_y(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr) return;
    const Disk d = disk_args(args);
    DsReturnReal(result, grid->DiskValueY(d.cx, d.cy, d.r, &args[4]));
}

// [SECTION] Reordering and text

void F_ds_grid_shuffle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* grid = grid_arg(args, 0)) grid->Shuffle();
}

void F_ds_grid_sort(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* grid = grid_arg(args, 0)) grid->Sort(ArgInt32(args, 1), ArgBool(args, 2) ? 1 : -1);
}

void F_ds_grid_write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* grid = grid_arg(args, 0)) DsGridWriteText(*grid, &result);
}

void F_ds_grid_read(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Grid* grid = grid_arg(args, 0);
    if (grid == nullptr || argc < 2) return;
    const bool legacy = argc > 2 && ArgInt32(args, 2) > 0;
    DsGridReadText(*grid, ArgString(args, 1), legacy);
}

// [SECTION] Direct forms and release mode

void DsGridGetDirect(RValue* result, int32_t gridIndex, int32_t x, int32_t y) {
    FreeValue(result);
    CDS_Grid* grid = DsGridAt(gridIndex);
    if (!g_DsErrorChecks) {
        if (grid != nullptr && grid->Contains(x, y)) CopyValue(result, grid->Cell(x, y));
        return;
    }
    if (grid == nullptr) {
        ReportRuntimeErrorText(DS_BAD_INDEX);
        return;
    }
    if (!grid->Contains(x, y)) {
        report_read_outside(gridIndex, x, y, *grid);
        return;
    }
    CopyValue(result, grid->Cell(x, y));
}

void DsGridSetDirect(int32_t gridIndex, int32_t x, int32_t y, const RValue* value) {
    CDS_Grid* grid = DsGridAt(gridIndex);
    if (!g_DsErrorChecks) {
        if (grid != nullptr && grid->Contains(x, y)) GridCellOp(grid, GRID_OP_SET, grid->Cell(x, y), value);
        return;
    }
    if (grid == nullptr) {
        ReportRuntimeErrorText(DS_BAD_INDEX);
        return;
    }
    grid->ApplyCell(gridIndex, GRID_OP_SET, x, y, value);
}

void DsSetReleaseMode(bool release, void (*replace)(const char* name, TRoutine fn)) {
    g_DsErrorChecks = !release;
    if (replace == nullptr) return;
    replace("ds_grid_get", release ? F_ds_grid_get_release : F_ds_grid_get);
    replace("ds_grid_set", release ? F_ds_grid_set_release : F_ds_grid_set);
}
