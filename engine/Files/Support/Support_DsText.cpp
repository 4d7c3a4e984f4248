// Writing and reading the hex text forms of every container kind.
//
// [SECTION] Byte stream
// [SECTION] Values
// [SECTION] Old plain-text map form
// [SECTION] Writers
// [SECTION] Readers
#include "engine/Files/Support/Support_DsText.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueSerialise.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Support/Support_DsGrid.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsQueues.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// [SECTION] Byte stream

// Little-endian writes into a growing byte array.
class ByteWriter {
public:
    void Int32(int32_t v) { Raw(&v, sizeof v); }
    void Int64(int64_t v) { Raw(&v, sizeof v); }
    void Real(double v) { Raw(&v, sizeof v); }
    void String(const char* text) {
        const size_t n = text != nullptr ? std::strlen(text) : 0;
        Int32(static_cast<int32_t>(n));
        Raw(text, n);
    }
    // The bytes as upper-case hexadecimal, made a new string value.
    void ToText(RValue* out) const {
        static constexpr char DIGITS[] = "0123456789ABCDEF";
        std::string text(m_bytes.size() * 2, '0');
        for (size_t i = 0; i < m_bytes.size(); ++i) {
            text[2 * i] = DIGITS[m_bytes[i] >> 4];
            text[2 * i + 1] = DIGITS[m_bytes[i] & 15];
        }
        SetStringValueN(out, text.data(), text.size());
    }

private:
    void Raw(const void* p, size_t n) {
        if (n == 0) return;
        const size_t at = m_bytes.size();
        m_bytes.resize(at + n);
        std::memcpy(m_bytes.data() + at, p, n);
    }
    std::vector<uint8_t> m_bytes;
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads past the end give zeros; a string keeps the bytes that are there.
// Counts are charged against a budget so that hostile text cannot make one
// read allocate without bound: a count over it ends the read.
class ByteReader {
public:
    explicit ByteReader(const char* text) {
        if (text == nullptr) return;
        for (size_t i = 0;; i += 2) {
            const int hi = hex_digit(text[i]);
            if (hi < 0) break;
            const int lo = hex_digit(text[i + 1]);
            if (lo < 0) break;
            m_bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
        m_zerosLeft = static_cast<int64_t>(m_bytes.size());
    }
    int32_t Int32() {
        int32_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    int64_t Int64() {
        int64_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    double Real() {
        double v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    void String(RValue* out) {
        const int32_t length = Int32();
        const size_t left = m_bytes.size() - std::min(m_position, m_bytes.size());
        const size_t n = length > 0 ? std::min(static_cast<size_t>(length), left) : 0;
        if (!Charge(static_cast<int64_t>(n))) {
            SetStringValueN(out, "", 0);
            return;
        }
        SetStringValueN(out, n > 0 ? reinterpret_cast<const char*>(&m_bytes[m_position]) : "", n);
        m_position += n;
    }
    // A count of cells about to be made; false (and the stream ends) when it
    // is negative or over the budget.
    bool ChargeCells(int64_t count) {
        if (count < 0) return false;
        if (count <= m_budget / static_cast<int64_t>(sizeof(RValue))) {
            m_budget -= count * static_cast<int64_t>(sizeof(RValue));
            return true;
        }
        End();
        return false;
    }
    // Everything after reads as zeros.
    void End() { m_position = m_bytes.size(); }
    // Whether another value may be made: while bytes are left, and past the
    // end as zeros only a few more, as many as the text has bytes. So a
    // truncated text still reads as zeros, but what a count claims is never
    // made beyond what the text could pay for.
    bool MoreArrive() {
        if (m_position < m_bytes.size()) return true;
        if (m_zerosLeft == 0) return false;
        --m_zerosLeft;
        return true;
    }
    // Whether `count` slots, each at least `bytes` long, fit what is left
    // and the zeros allowed after it.
    bool CanHold(int64_t count, int64_t bytes) const {
        const int64_t left = static_cast<int64_t>(m_bytes.size() - std::min(m_position, m_bytes.size()));
        return count >= 0 && count <= left / bytes + m_zerosLeft;
    }
    int32_t depth = 0;

private:
    bool Charge(int64_t bytes) {
        if (bytes > m_budget) return false;
        m_budget -= bytes;
        return true;
    }
    void Raw(void* out, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const size_t at = m_position + i;
            static_cast<uint8_t*>(out)[i] = at < m_bytes.size() ? m_bytes[at] : 0;
        }
        m_position += n;
    }
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    int64_t m_budget = SERIALISED_VALUE_MAX_BYTES;
    int64_t m_zerosLeft = 0;
};

// [SECTION] Values

enum class Form { Generation1 = 1, Generation2 = 2, Current = 3, Legacy = 4 };

void write_value(ByteWriter& w, const RValue& v) {
    const uint32_t kind = KindOf(v);
    w.Int32(static_cast<int32_t>(kind));  // marks and flags are not written
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        w.Real(v.real);
        break;
    case VALUE_STRING:
        w.String(v.str != nullptr ? v.str->text : nullptr);
        break;
    case VALUE_ARRAY: {
        const RefDynamicArrayOfRValue* a = v.arr;
        // An array inside itself is written empty rather than forever.
        if (a == nullptr || VisitedSetContains(a)) {
            w.Int32(0);
            break;
        }
        const int32_t slot = VisitedSetInsert(a);
        w.Int32(a->length);
        for (int32_t i = 0; i < a->length; ++i) write_value(w, a->elements[i]);
        VisitedSetRemove(slot, a);
        break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
        w.Int64(v.i64);
        break;
    case VALUE_UNDEFINED:
        break;
    case VALUE_INT32:
        w.Int32(v.i32);
        break;
    default:
        g_DebugConsole->Output("Attempting to WriteValue for unsupported type %d\n", static_cast<int32_t>(v.kind));
        break;
    }
}

void read_value(ByteReader& r, RValue* out, Form form);

// Every value starts with at least a 4-byte word, so a container whose
// slots are all written needs that much per slot.
constexpr int64_t MIN_VALUE_BYTES = 4;

// Values as they arrive, up to `count`: a count larger than the data makes
// only what the data holds (and a few zeros), never what it claims.
template <class ReadOne>
std::vector<RValue> read_arriving(ByteReader& r, int32_t count, ReadOne&& read_one) {
    std::vector<RValue> items;
    if (!r.ChargeCells(count)) return items;
    for (int32_t i = 0; i < count && r.MoreArrive(); ++i) {
        items.push_back(MakeUndefined());
        read_one(&items.back());
    }
    return items;
}

// The read values moved into a new array: their references change hands.
void make_array(RValue* out, std::vector<RValue>& items) {
    RefDynamicArrayOfRValue* a = SetArrayValue(out, static_cast<int32_t>(items.size()));
    if (!items.empty()) std::memcpy(a->elements, items.data(), sizeof(RValue) * items.size());
    for (int32_t i = 0; i < a->length; ++i)
        if (KindOf(a->elements[i]) == VALUE_ARRAY && a->elements[i].obj != nullptr) GCWriteBarrier(a, a->elements[i].obj);
}

// count elements of one array, each in the given form.
void read_elements(ByteReader& r, RValue* out, int32_t count, Form form) {
    std::vector<RValue> items = read_arriving(r, count, [&](RValue* v) { read_value(r, v, form); });
    make_array(out, items);
}

// An array of rows, each an element count and its elements.
void read_rows(ByteReader& r, RValue* out, int32_t rows, Form form) {
    std::vector<RValue> items = read_arriving(r, rows, [&](RValue* v) { read_elements(r, v, r.Int32(), form); });
    make_array(out, items);
}

// The read values stored into a container's fresh cells, then released.
void store_all(DsProxyHolder* holder, int32_t dsKind, RValue* cells, std::vector<RValue>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        DsStore(holder, dsKind, &cells[i], &items[i]);
        FreeValue(&items[i]);
    }
}

void read_array(ByteReader& r, RValue* out, Form form) {
    if (r.depth >= SERIALISED_VALUE_MAX_DEPTH) {
        r.End();
        return;
    }
    ++r.depth;
    const int32_t count = r.Int32();
    if (form == Form::Current)
        read_elements(r, out, count, form);
    else if (form == Form::Generation2 && count == 1)
        read_elements(r, out, r.Int32(), form);
    else
        read_rows(r, out, count, form);
    --r.depth;
}

void read_current(ByteReader& r, RValue* out, int32_t kind, Form form) {
    switch (kind) {
    case VALUE_REAL: *out = MakeReal(r.Real()); break;
    case VALUE_BOOL: {
        RValue b = MakeReal(r.Real());
        b.kind = VALUE_BOOL;
        *out = b;
        break;
    }
    case VALUE_STRING: r.String(out); break;
    case VALUE_ARRAY: read_array(r, out, form); break;
    case VALUE_PTR: *out = MakePlainValue(VALUE_PTR, static_cast<uint64_t>(r.Int64())); break;
    case VALUE_INT64: *out = MakeInt64(r.Int64()); break;
    case VALUE_UNDEFINED: break;
    case VALUE_INT32: *out = MakeInt32(r.Int32()); break;
    default: g_DebugConsole->Output("Attempting to ReadValue for unsupported type %d\n", kind); break;
    }
}

void read_generation1(ByteReader& r, RValue* out, int32_t kind) {
    switch (kind) {
    case VALUE_REAL: *out = MakeReal(r.Real()); break;
    case VALUE_STRING: r.String(out); break;
    case VALUE_ARRAY: read_array(r, out, Form::Generation1); break;
    // Zeros of their kind with nothing more read.
    case VALUE_PTR:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: *out = MakePlainValue(static_cast<uint32_t>(kind), 0); break;
    default: break;
    }
}

// out is released first and left undefined unless the data says otherwise.
void read_value(ByteReader& r, RValue* out, Form form) {
    FreeValue(out);
    if (form == Form::Legacy) {
        (void)r.Int32();
        (void)r.Real();
        r.String(out);
        return;
    }
    const int32_t kind = r.Int32();
    if (form == Form::Generation1)
        read_generation1(r, out, kind);
    else
        read_current(r, out, kind, form);
}

// Reads one value and stores it, making the container's proxy as needed.
void read_into(ByteReader& r, DsProxyHolder* holder, int32_t dsKind, RValue* cell, Form form) {
    RValue v = MakeUndefined();
    read_value(r, &v, form);
    DsStore(holder, dsKind, cell, &v);
    FreeValue(&v);
}

// The form a version word selects for a kind (base = kind x 100), or false.
bool form_of(int32_t version, int32_t base, bool legacy, Form* out) {
    if (version < base + 1 || version > base + 3) return false;
    *out = legacy ? Form::Legacy : static_cast<Form>(version - base);
    return true;
}

// [SECTION] Old plain-text map form

uint32_t old_digit(char c) {
    // Only upper-case digits were ever written; others decode wrongly, as before.
    return static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10) & 15u;
}

bool old_token_end(char c) { return c == '\0' || c == ':' || c == ','; }

// Hexadecimal bytes up to the next separator.
void old_text(const char*& p, RValue* out) {
    std::string bytes;
    while (!old_token_end(p[0]) && !old_token_end(p[1])) {
        bytes.push_back(static_cast<char>(old_digit(p[0]) << 4 | old_digit(p[1])));
        p += 2;
    }
    while (!old_token_end(*p)) ++p;  // an odd digit out
    SetStringValueN(out, bytes.data(), bytes.size());
}

// A double's bit pattern, most significant digit first; digits not given are 0.
void old_real(const char*& p, RValue* out) {
    uint64_t bits = 0;
    int digits = 0;
    for (; !old_token_end(*p); ++p) {
        if (digits == 16) continue;
        bits = bits << 4 | old_digit(*p);
        ++digits;
    }
    if (digits > 0) bits <<= 4 * (16 - digits);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    *out = MakeReal(d);
}

void read_old_map(CDS_Map& map, const char* p) {
    while (*p != '\0') {
        const char flag = *p++;
        if (*p++ != ':') return;
        RValue key = MakeUndefined();
        RValue value = MakeUndefined();
        if (flag & 1) old_text(p, &key); else old_real(p, &key);
        if (*p == ':') {
            ++p;
            if (flag & 2) old_text(p, &value); else old_real(p, &value);
            map.AppendUnchecked(&key, &value);
        }
        FreeValue(&key);
        FreeValue(&value);
        if (*p != ',') return;
        ++p;
    }
}

}  // namespace

// [SECTION] Writers

void DsListWriteText(const CDS_List& list, RValue* out) {
    ByteWriter w;
    w.Int32(DS_TEXT_LIST);
    w.Int32(list.Size());
    for (int32_t i = 0; i < list.Size(); ++i) write_value(w, *list.ItemAt(i));
    w.ToText(out);
}

void DsMapWriteText(const CDS_Map& map, RValue* out) {
    ByteWriter w;
    w.Int32(DS_TEXT_MAP);
    w.Int32(map.Size());
    for (const DsMapNode* n = map.FirstNode(); n != nullptr; n = map.NextNode(n)) {
        write_value(w, n->key);
        write_value(w, n->value);
    }
    w.ToText(out);
}

void DsStackWriteText(const CDS_Stack& stack, RValue* out) {
    ByteWriter w;
    w.Int32(DS_TEXT_STACK);
    w.Int32(stack.Size());
    for (int32_t i = 0; i < stack.Size(); ++i) write_value(w, stack.Storage()[i]);
    w.ToText(out);
}

void DsQueueWriteText(const CDS_Queue& queue, RValue* out) {
    ByteWriter w;
    w.Int32(DS_TEXT_QUEUE);
    w.Int32(queue.TailPosition());
    w.Int32(queue.HeadPosition());
    // Every slot, also those before the head and after the tail.
    w.Int32(queue.Capacity());
    for (int32_t i = 0; i < queue.Capacity(); ++i) write_value(w, queue.Storage()[i]);
    w.ToText(out);
}

void DsPriorityWriteText(const CDS_Priority& priority, RValue* out) {
    ByteWriter w;
    w.Int32(DS_TEXT_PRIORITY);
    w.Int32(priority.Size());
    for (int32_t i = 0; i < priority.Size(); ++i) write_value(w, priority.Priorities()[i]);
    for (int32_t i = 0; i < priority.Size(); ++i) write_value(w, priority.Values()[i]);
    w.ToText(out);
}

void DsGridWriteText(const CDS_Grid& grid, RValue* out) {
    ByteWriter w;
    w.Int32(DS_TEXT_GRID);
    w.Int32(grid.Width());
    w.Int32(grid.Height());
    if (grid.Storage() != nullptr)
        for (int32_t x = 0; x < grid.Width(); ++x)
            for (int32_t y = 0; y < grid.Height(); ++y) write_value(w, *grid.Cell(x, y));
    w.ToText(out);
}

// [SECTION] Readers

bool DsListReadText(CDS_List& list, const char* text, bool legacy) {
    ByteReader r(text);
    Form form = Form::Current;
    if (!form_of(r.Int32(), 300, legacy, &form)) return false;
    list.Clear();
    std::vector<RValue> items = read_arriving(r, r.Int32(), [&](RValue* v) { read_value(r, v, form); });
    store_all(&list, DS_KIND_LIST, list.ResetStorage(static_cast<int32_t>(items.size())), items);
    return true;
}

bool DsMapReadText(CDS_Map& map, const char* text) {
    map.Clear();
    if (text == nullptr || text[0] == '\0' || text[1] == '\0') return false;
    if (text[1] == ':') {
        read_old_map(map, text);
        return true;
    }
    ByteReader r(text);
    Form form = Form::Current;
    if (!form_of(r.Int32(), 400, false, &form)) return false;
    const int32_t count = r.Int32();
    if (!r.ChargeCells(static_cast<int64_t>(count) * 4)) return true;
    for (int32_t i = 0; i < count && r.MoreArrive(); ++i) {
        RValue key = MakeUndefined();
        RValue value = MakeUndefined();
        read_value(r, &key, form);
        read_value(r, &value, form);
        map.Add(&key, &value);  // a repeated key keeps its first value
        FreeValue(&key);
        FreeValue(&value);
    }
    return true;
}

bool DsStackReadText(CDS_Stack& stack, const char* text, bool legacy) {
    ByteReader r(text);
    Form form = Form::Current;
    if (!form_of(r.Int32(), 100, legacy, &form)) return false;
    stack.Clear();
    std::vector<RValue> items = read_arriving(r, r.Int32(), [&](RValue* v) { read_value(r, v, form); });
    store_all(&stack, DS_KIND_STACK, stack.ResetStorage(static_cast<int32_t>(items.size())), items);
    return true;
}

bool DsQueueReadText(CDS_Queue& queue, const char* text, bool legacy) {
    ByteReader r(text);
    Form form = Form::Current;
    if (!form_of(r.Int32(), 200, legacy, &form)) return false;
    queue.Clear();
    const int32_t tail = r.Int32();
    const int32_t head = r.Int32();
    int32_t slots = r.Int32();
    // Every slot is written: a count the rest of the data cannot hold is false.
    if (!r.CanHold(slots, MIN_VALUE_BYTES) || !r.ChargeCells(slots)) slots = 0;
    RValue* cells = queue.ResetStorage(slots, head, tail);
    for (int32_t i = 0; i < slots; ++i) read_into(r, &queue, DS_KIND_QUEUE, &cells[i], form);
    return true;
}

bool DsPriorityReadText(CDS_Priority& priority, const char* text, bool legacy) {
    ByteReader r(text);
    Form form = Form::Current;
    if (!form_of(r.Int32(), 500, legacy, &form)) return false;
    priority.Clear();
    const int32_t count = r.Int32();
    // All priorities come first, then as many values; values cut off by the
    // end of the data read as zeros.
    std::vector<RValue> priorities = read_arriving(r, count, [&](RValue* v) { read_value(r, v, form); });
    RValue* values = nullptr;
    RValue* cells = nullptr;
    priority.ResetStorage(static_cast<int32_t>(priorities.size()), &values, &cells);
    store_all(&priority, DS_KIND_PRIORITY, cells, priorities);
    for (size_t i = 0; i < priorities.size(); ++i) read_into(r, &priority, DS_KIND_PRIORITY, &values[i], form);
    return true;
}

bool DsGridReadText(CDS_Grid& grid, const char* text, bool legacy) {
    ByteReader r(text);
    Form form = Form::Current;
    if (!form_of(r.Int32(), 600, legacy, &form)) return false;
    int32_t width = r.Int32();
    int32_t height = r.Int32();
    // Every cell is written: a size the rest of the data cannot hold is false.
    if (width > 0 && height > 0 &&
        (!r.CanHold(static_cast<int64_t>(width) * height, MIN_VALUE_BYTES) || !r.ChargeCells(static_cast<int64_t>(width) * height)))
        width = height = 0;
    grid.Make(width, height);
    if (grid.Storage() == nullptr) return true;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) read_into(r, &grid, DS_KIND_GRID, grid.Cell(x, y), form);
    return true;
}
