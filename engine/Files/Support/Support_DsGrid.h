#pragma once
// CDS_Grid: a width x height array of value cells; cell (x, y) is at
// x + y * width. A width or height of 0 or less means no cells, while the
// counters keep the numbers given.

#include "engine/Files/Support/Support_DsCommon.h"

#include <cstdint>

enum GridOp : int32_t {
    GRID_OP_SET = 1,
    GRID_OP_ADD = 2,
    GRID_OP_MULTIPLY = 3,
};

// set: the value; add: texts joined or numbers summed (else set);
// multiply: numbers multiplied, nothing when either side is a text.
void GridCellOp(DsProxyHolder* holder, int32_t op, RValue* cell, const RValue* value);

// Engine-wide error checks (on at start): out-of-range lines, mixed-kinds
// warnings and the guarded ds_grid_get and ds_grid_set.
extern bool g_DsErrorChecks;

class CDS_Grid : public DsProxyHolder {
public:
    CDS_Grid() = default;
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    // Every cell released; then every cell the real 0 at the new size.
    void Make(int32_t width, int32_t height);
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool Contains(int32_t x, int32_t y) const { return m_cells != nullptr && x >= 0 && y >= 0 && x < m_width && y < m_height; }
    RValue* Cell(int32_t x, int32_t y) const { return &m_cells[x + static_cast<int64_t>(y) * m_width]; }
    // Cells in storage order (null when there are none).
    RValue* Storage() const { return m_cells; }

    // Outside the grid: the "writing" line on the output console.
    void ApplyCell(int32_t gridIndex, int32_t op, int32_t x, int32_t y, const RValue* value);
    void ApplyRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
    void ApplyDisk(int32_t op, double cx, double cy, double r, const RValue* value);
    void ApplyGridRegion(int32_t op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t dx, int32_t dy);
    void Fill(const RValue* value);

    void Resize(int32_t width, int32_t height);
    void CopyFrom(const CDS_Grid* other);
    void Sort(int32_t column, int32_t direction);
    void Shuffle();
    // Cells released, storage freed, proxy detached.
    void Free();

    // Region queries. Max and min leave result as it was when no cell is visited.
    void RegionMax(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RValue* result) const;
    void RegionMin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RValue* result) const;
    double RegionSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    double RegionMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool RegionValueExists(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
    int32_t RegionValueX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
    int32_t RegionValueY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;

    void DiskMax(double cx, double cy, double r, RValue* result) const;
    void DiskMin(double cx, double cy, double r, RValue* result) const;
    double DiskSum(double cx, double cy, double r) const;
    double DiskMean(double cx, double cy, double r) const;
    bool DiskValueExists(double cx, double cy, double r, const RValue* value) const;
    int32_t DiskValueX(double cx, double cy, double r, const RValue* value) const;
    int32_t DiskValueY(double cx, double cy, double r, const RValue* value) const;

private:
    RValue* m_cells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
