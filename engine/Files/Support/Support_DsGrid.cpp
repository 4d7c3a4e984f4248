// Grid cells, their operations, regions, disks and queries.
//
// [SECTION] Helpers: reals
// [SECTION] Helpers: regions and disks
// [SECTION] Helpers: queries
// [SECTION] Cell operations
// [SECTION] Shape
// [SECTION] Writing cells
// [SECTION] Reordering
// [SECTION] Region and disk queries
#include "engine/Files/Support/Support_DsGrid.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Platform/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

bool g_DsErrorChecks = true;

namespace {

// [SECTION] Helpers: reals

double real_of(const RValue& v) { return v.kind == VALUE_REAL ? v.real : ValueToReal(v); }

void store_real(RValue* cell, double d) {
    FreeValue(cell);
    *cell = MakeReal(d);
}

// [SECTION] Helpers: regions and disks
// Cells are visited x-major: for each x, every y.

bool order_and_clamp(const CDS_Grid& g, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (g.Storage() == nullptr || x2 < 0 || y2 < 0 || x1 >= g.Width() || y1 >= g.Height()) return false;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, g.Width() - 1);
    y2 = std::min(y2, g.Height() - 1);
    return true;
}

template <class F>
void visit_region(const CDS_Grid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, F&& visit) {
    if (!order_and_clamp(g, x1, y1, x2, y2)) return;
    for (int32_t x = x1; x <= x2; ++x)
        for (int32_t y = y1; y <= y2; ++y)
            if (!visit(x, y, g.Cell(x, y))) return;
}

template <class F>
void visit_disk(const CDS_Grid& g, double cx, double cy, double r, F&& visit) {
    if (g.Storage() == nullptr || g.Width() <= 0 || g.Height() <= 0) return;
    // Clamped as doubles first, so far-off centres never overflow an int.
    const double xlo = std::max(0.0, std::floor(cx - r));
    const double xhi = std::min(g.Width() - 1.0, std::ceil(cx + r));
    const double ylo = std::max(0.0, std::floor(cy - r));
    const double yhi = std::min(g.Height() - 1.0, std::ceil(cy + r));
    if (!(xlo <= xhi) || !(ylo <= yhi)) return;
    const double r2 = r * r;
    for (auto x = static_cast<int32_t>(xlo); x <= static_cast<int32_t>(xhi); ++x) {
        for (auto y = static_cast<int32_t>(ylo); y <= static_cast<int32_t>(yhi); ++y) {
            const double ddx = x - cx;
            const double ddy = y - cy;
            if (ddx * ddx + ddy * ddy > r2) continue;
            if (!visit(x, y, g.Cell(x, y))) return;
        }
    }
}

// [SECTION] Helpers: queries

bool is_text(const RValue& v) { return KindOf(v) == VALUE_STRING; }

// sign 1: maximum, -1: minimum. Among equal extremes the first visited wins.
template <class Visit>
void extreme(Visit&& visit, int32_t sign, RValue* result, const char* warning) {
    const RValue* candidate = nullptr;
    bool mixed = false;
    visit([&](int32_t, int32_t, const RValue* cell) {
        if (candidate == nullptr) {
            candidate = cell;
            return true;
        }
        if (is_text(*candidate) != is_text(*cell)) mixed = true;
        const int32_t c = DsCompare(*candidate, *cell);
        if (sign > 0 ? c < 0 : c > 0) candidate = cell;
        return true;
    });
    if (candidate != nullptr) {
        CopyValue(result, candidate);
        DsStripMarks(result);
    }
    if (mixed && g_DsErrorChecks) g_MainConsole->Output("%s", warning);
}

template <class Visit>
double mean_of_reals(Visit&& visit) {
    double sum = 0.0;
    int64_t n = 0;
    visit([&](int32_t, int32_t, const RValue* cell) {
        if (cell->kind == VALUE_REAL) {
            sum += cell->real;
            ++n;
        }
        return true;
    });
    return n > 0 ? sum / static_cast<double>(n) : 0.0;
}

// The first visited cell equal to value: its x and y, or -1.
template <class Visit>
void find_value(Visit&& visit, const RValue* value, int32_t* outX, int32_t* outY) {
    *outX = -1;
    *outY = -1;
    visit([&](int32_t x, int32_t y, const RValue* cell) {
        if (DsCompare(*cell, *value) != 0) return true;
        *outX = x;
        *outY = y;
        return false;
    });
}

}  // namespace

// [SECTION] Cell operations

void GridCellOp(DsProxyHolder* holder, int32_t op, RValue* cell, const RValue* value) {
    switch (op) {
    case GRID_OP_SET:
        DsStore(holder, DS_KIND_GRID, cell, value);
        break;
    case GRID_OP_ADD: {
        const bool cellText = cell->kind == VALUE_STRING;
        const bool valueText = value->kind == VALUE_STRING;
        if (cellText && valueText) {
            // Built whole (no length limit), then stored: value may be the cell.
            std::string joined = StringValueText(*cell);
            joined += StringValueText(*value);
            RValue text = MakeUndefined();
            SetStringValueN(&text, joined.data(), joined.size());
            DsStore(holder, DS_KIND_GRID, cell, &text);
            FreeValue(&text);
        } else if (!cellText && !valueText && cell->kind != VALUE_OBJECT && value->kind != VALUE_OBJECT) {
            const double sum = real_of(*cell) + real_of(*value);
            store_real(cell, sum);
        } else {
            DsStore(holder, DS_KIND_GRID, cell, value);
        }
        break;
    }
    case GRID_OP_MULTIPLY:
        if (cell->kind == VALUE_STRING || value->kind == VALUE_STRING) break;
        store_real(cell, real_of(*cell) * real_of(*value));
        break;
    default:
        break;
    }
}

// [SECTION] Shape

namespace {

// A product that does not fit asks for SIZE_MAX, which the memory manager
// refuses with its out-of-memory error instead of handing out a small block.
size_t grid_bytes(int32_t width, int32_t height) {
    size_t bytes = 0;
    if (__builtin_mul_overflow(sizeof(RValue), static_cast<size_t>(width), &bytes) ||
        __builtin_mul_overflow(bytes, static_cast<size_t>(height), &bytes))
        return SIZE_MAX;
    return bytes;
}

}  // namespace

CDS_Grid::~CDS_Grid() { Free(); }

void CDS_Grid::Make(int32_t width, int32_t height) {
    if (m_cells != nullptr) {
        const int64_t cells = static_cast<int64_t>(m_width) * m_height;
        for (int64_t i = 0; i < cells; ++i) FreeValue(&m_cells[i]);
    }
    MemFree(m_cells);
    m_cells = nullptr;
    m_width = width;
    m_height = height;
    if (width <= 0 || height <= 0) return;
    // Fresh zeroed memory: every cell the real 0. A size the memory manager
    // refuses leaves a grid without cells.
    m_cells = static_cast<RValue*>(MEM_ALLOC_ZERO(grid_bytes(width, height)));
}

void CDS_Grid::Resize(int32_t width, int32_t height) {
    RValue* fresh = nullptr;
    if (width > 0 && height > 0)
        fresh = static_cast<RValue*>(MEM_ALLOC_ZERO(grid_bytes(width, height)));
    if (m_cells != nullptr) {
        for (int32_t y = 0; y < m_height; ++y) {
            for (int32_t x = 0; x < m_width; ++x) {
                RValue* old = Cell(x, y);
                if (fresh != nullptr && x < width && y < height)
                    fresh[x + static_cast<int64_t>(y) * width] = *old;  // moved as it is
                else
                    FreeValue(old);
            }
        }
        MemFree(m_cells);
    }
    m_cells = fresh;
    m_width = width;
    m_height = height;
}

void CDS_Grid::CopyFrom(const CDS_Grid* other) {
    if (other == this || other == nullptr) return;
    Make(other->m_width, other->m_height);
    if (other->Proxy() != nullptr) EnsureProxy(DS_KIND_GRID);
    if (m_cells == nullptr || other->m_cells == nullptr) return;
    const GCRootScope root(Proxy());
    const int64_t cells = static_cast<int64_t>(m_width) * m_height;
    for (int64_t i = 0; i < cells; ++i) DsCopyIntoFresh(&m_cells[i], &other->m_cells[i]);
}

void CDS_Grid::Free() {
    if (m_cells != nullptr) {
        const int64_t cells = static_cast<int64_t>(m_width) * m_height;
        for (int64_t i = 0; i < cells; ++i) FreeValue(&m_cells[i]);
        MemFree(m_cells);
        m_cells = nullptr;
    }
    DetachProxy();
}

// [SECTION] Writing cells

void CDS_Grid::ApplyCell(int32_t gridIndex, int32_t op, int32_t x, int32_t y, const RValue* value) {
    if (!Contains(x, y)) {
        g_MainConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridIndex, x, y,
                              m_width, m_height);
        return;
    }
    GridCellOp(this, op, Cell(x, y), value);
}

void CDS_Grid::ApplyRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) {
    visit_region(*this, x1, y1, x2, y2, [&](int32_t, int32_t, RValue* cell) {
        GridCellOp(this, op, cell, value);
        return true;
    });
}

void CDS_Grid::ApplyDisk(int32_t op, double cx, double cy, double r, const RValue* value) {
    visit_disk(*this, cx, cy, r, [&](int32_t, int32_t, RValue* cell) {
        GridCellOp(this, op, cell, value);
        return true;
    });
}

void CDS_Grid::ApplyGridRegion(int32_t op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t dx, int32_t dy) {
    if (!order_and_clamp(*source, x1, y1, x2, y2) || m_cells == nullptr) return;
    // Destination of the source cell (x, y): (x + ox, y + oy).
    const int64_t ox = static_cast<int64_t>(dx) - x1;
    const int64_t oy = static_cast<int64_t>(dy) - y1;
    // Keep only the source cells whose destination lies inside this grid.
    const int64_t sx1 = std::max<int64_t>(x1, -ox);
    const int64_t sy1 = std::max<int64_t>(y1, -oy);
    const int64_t sx2 = std::min<int64_t>(x2, m_width - 1 - ox);
    const int64_t sy2 = std::min<int64_t>(y2, m_height - 1 - oy);
    if (sx1 > sx2 || sy1 > sy2) return;
    if (Proxy() == nullptr && source->Proxy() != nullptr) EnsureProxy(DS_KIND_GRID);
    // Walk away from the destination, so within one grid every source cell
    // is read before anything overwrites it.
    const int64_t stepX = ox > 0 ? -1 : 1;
    const int64_t stepY = oy > 0 ? -1 : 1;
    const int64_t xCount = sx2 - sx1 + 1;
    const int64_t yCount = sy2 - sy1 + 1;
    for (int64_t i = 0; i < xCount; ++i) {
        const int64_t x = stepX > 0 ? sx1 + i : sx2 - i;
        for (int64_t j = 0; j < yCount; ++j) {
            const int64_t y = stepY > 0 ? sy1 + j : sy2 - j;
            const RValue* from = source->Cell(static_cast<int32_t>(x), static_cast<int32_t>(y));
            RValue* to = Cell(static_cast<int32_t>(x + ox), static_cast<int32_t>(y + oy));
            GridCellOp(this, op, to, from);
        }
    }
}

void CDS_Grid::Fill(const RValue* value) {
    if (m_cells == nullptr) return;
    const int64_t cells = static_cast<int64_t>(m_width) * m_height;
    for (int64_t i = 0; i < cells; ++i) DsStore(this, DS_KIND_GRID, &m_cells[i], value);
}

// [SECTION] Reordering

void CDS_Grid::Sort(int32_t column, int32_t direction) {
    if (m_cells == nullptr || column < 0 || column >= m_width || m_height < 1) return;
    auto* rows = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * static_cast<size_t>(m_height)));
    for (int32_t y = 0; y < m_height; ++y) rows[y] = y;
    DsQuickSort(rows, m_height,
                [&](int32_t a, int32_t b) { return DsCompare(*Cell(column, a), *Cell(column, b)) * direction; });
    // Whole rows move as they are into the new order.
    const size_t rowBytes = sizeof(RValue) * static_cast<size_t>(m_width);
    auto* sorted = static_cast<RValue*>(MEM_ALLOC(rowBytes * static_cast<size_t>(m_height)));
    for (int32_t y = 0; y < m_height; ++y)
        std::memcpy(&sorted[static_cast<int64_t>(y) * m_width], Cell(0, rows[y]), rowBytes);
    MemFree(m_cells);
    MemFree(rows);
    m_cells = sorted;
}

void CDS_Grid::Shuffle() {
    if (m_cells == nullptr || m_width <= 0 || m_height <= 0) return;
    const int64_t swaps = static_cast<int64_t>(m_width) * m_height * 8;
    for (int64_t n = 0; n < swaps; ++n) {
        const int32_t x1 = RandomBelow(m_width);
        const int32_t x2 = RandomBelow(m_width);
        const int32_t y1 = RandomBelow(m_height);
        const int32_t y2 = RandomBelow(m_height);
        if (x1 == x2 && y1 == y2) continue;
        std::swap(*Cell(x1, y1), *Cell(x2, y2));
    }
}

// [SECTION] Region and disk queries

void CDS_Grid::RegionMax(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RValue* result) const {
    extreme([&](auto&& f) { visit_region(*this, x1, y1, x2, y2, f); }, 1, result,
            "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
}

void CDS_Grid::RegionMin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RValue* result) const {
    extreme([&](auto&& f) { visit_region(*this, x1, y1, x2, y2, f); }, -1, result,
            "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n");
}

double CDS_Grid::RegionSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    double sum = 0.0;
    // Each cell read as a built-in argument is: numbers and numeric texts.
    visit_region(*this, x1, y1, x2, y2, [&](int32_t, int32_t, const RValue* cell) {
        sum += ArgReal(cell, 0);
        return true;
    });
    return sum;
}

double CDS_Grid::RegionMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    return mean_of_reals([&](auto&& f) { visit_region(*this, x1, y1, x2, y2, f); });
}

bool CDS_Grid::RegionValueExists(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
    return RegionValueX(x1, y1, x2, y2, value) >= 0;
}

int32_t CDS_Grid::RegionValueX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
    int32_t x = -1;
    int32_t y = -1;
    find_value([&](auto&& f) { visit_region(*this, x1, y1, x2, y2, f); }, value, &x, &y);
    return x;
}

int32_t CDS_Grid::RegionValueY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
    int32_t x = -1;
    int32_t y = -1;
    find_value([&](auto&& f) { visit_region(*this, x1, y1, x2, y2, f); }, value, &x, &y);
    return y;
}

void CDS_Grid::DiskMax(double cx, double cy, double r, RValue* result) const {
    extreme([&](auto&& f) { visit_disk(*this, cx, cy, r, f); }, 1, result,
            "Warning:: ds_grid_get_disk_max called on grid with mix of strings and numerical values\n");
}

void CDS_Grid::DiskMin(double cx, double cy, double r, RValue* result) const {
    extreme([&](auto&& f) { visit_disk(*this, cx, cy, r, f); }, -1, result,
            "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n");
}

double CDS_Grid::DiskSum(double cx, double cy, double r) const {
    double sum = 0.0;
    visit_disk(*this, cx, cy, r, [&](int32_t, int32_t, const RValue* cell) {
        if (cell->kind == VALUE_REAL) sum += cell->real;
        return true;
    });
    return sum;
}

double CDS_Grid::DiskMean(double cx, double cy, double r) const {
    return mean_of_reals([&](auto&& f) { visit_disk(*this, cx, cy, r, f); });
}

bool CDS_Grid::DiskValueExists(double cx, double cy, double r, const RValue* value) const {
    return DiskValueX(cx, cy, r, value) >= 0;
}

int32_t CDS_Grid::DiskValueX(double cx, double cy, double r, const RValue* value) const {
    int32_t x = -1;
    int32_t y = -1;
    find_value([&](auto&& f) { visit_disk(*this, cx, cy, r, f); }, value, &x, &y);
    return x;
}

int32_t CDS_Grid::DiskValueY(double cx, double cy, double r, const RValue* value) const {
    int32_t x = -1;
    int32_t y = -1;
    find_value([&](auto&& f) { visit_disk(*this, cx, cy, r, f); }, value, &x, &y);
    return y;
}
