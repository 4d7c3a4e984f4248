// The buffer built-ins as scripts see them: argument errors and what is left
// when the error returns, handle lookups by kind, files, compression and the
// vertex-buffer checks in their order.
#include "engine/Files/Buffer/BufferTestSupport.h"

#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "support/builtin_call.h"
#include "support/source_path.h"

#include <fstream>
#include <sstream>

using namespace buffer_test;

namespace {

constexpr const char* BAD9 = "Illegal Buffer Index 9";

std::string shown(const Value& v) { return v.is_undefined() ? "undefined" : ValueToStdString(v.raw()); }

struct ErrorCase {
    const char* name;
    TRoutine fn;
    std::vector<Value> args;
    std::string message;
    std::string resultWhenReturning;
};

Value call_with(TRoutine fn, const std::vector<Value>& args) { return call_builtin(fn, args); }

void expect_errors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(value_test::raised_message([&] { call_with(c.fn, c.args); }), c.message);
        SetErrorReportsSuppressed(true);
        const Value left = call_with(c.fn, c.args);
        SetErrorReportsSuppressed(false);
        EXPECT_EQ(shown(left), c.resultWhenReturning);
    }
}

// One vertex buffer per index: 0 ready (3 vertices of 4 bytes), 1 frozen,
// 2 empty, 3 with a format id that names no format.
class FakeGraphics final : public BufferGraphics {
public:
    bool GetVertexBuffer(int32_t index, VertexBufferInfo* out) override {
        static const uint8_t vertices[12] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
        if (index < 0 || index > 3) return false;
        *out = VertexBufferInfo{vertices, index == 2 ? 0 : 3, index == 1, 0, index == 3 ? -1 : 4};
        return true;
    }
    bool SurfaceExists(int32_t surface) override { return surface == 5; }
    int32_t SurfaceGetWidth(int32_t) override { return 2; }
    int32_t SurfaceGetHeight(int32_t) override { return 1; }
    bool ReadTextureRegion(int32_t, uint8_t* out, int32_t, int32_t) override {
        for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(10 + i);
        return true;
    }
    void WriteTextureRegion(int32_t, const uint8_t* pixels, int32_t w, int32_t h) override {
        written.assign(pixels, pixels + w * h * 4);
    }
    std::vector<uint8_t> written;
};

}  // namespace

class BufferBuiltins : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        CreateBuffer(1, buffer_fixed, 1);  // handle 0
    }
};

TEST_F(BufferBuiltins, BadArgumentsRaiseTheirTextsAndLeaveTheDocumentedResult) {
    const Value r9 = real(9), r0 = real(0), r1 = real(1), all = real(-1);
    const std::vector<ErrorCase> cases = {
        {"write", F_buffer_write, {r9, r1, r1}, BAD9, "-1"},
        {"read", F_buffer_read, {r9, r1}, BAD9, "0"},
        {"read outside",
         F_buffer_read,
         {r0, real(BUFFER_S32)},
         "Attempting to read from outside the buffer, returning 0",
         "0"},
        {"poke", F_buffer_poke, {r9, r0, r1, r1}, BAD9, "undefined"},
        {"peek", F_buffer_peek, {r9, r0, r1}, BAD9, "undefined"},
        {"seek", F_buffer_seek, {r9, r0, r0}, BAD9, "-1"},
        {"tell", F_buffer_tell, {r9}, BAD9, "-1"},
        {"get size", F_buffer_get_size, {r9}, BAD9, "-1"},
        {"get address", F_buffer_get_address, {r9}, BAD9, "undefined"},
        {"resize", F_buffer_resize, {r9, real(4)}, BAD9, "undefined"},
        {"set used size", F_buffer_set_used_size, {r9, r1}, BAD9, "undefined"},
        {"set used size below zero",
         F_buffer_set_used_size,
         {r0, all},
         "Illegal size passed to buffer_set_used_size -1",
         "undefined"},
        {"fill", F_buffer_fill, {r9, r0, r1, r1, all}, BAD9, "undefined"},
        {"md5", F_buffer_md5, {r9, r0, all}, BAD9, "undefined"},
        {"sha1", F_buffer_sha1, {r9, r0, all}, BAD9, "undefined"},
        {"crc32", F_buffer_crc32, {r9, r0, all}, BAD9, "undefined"},
        {"base64 encode", F_buffer_base64_encode, {r9, r0, all}, BAD9, "undefined"},
        {"base64 decode into", F_buffer_base64_decode_ext, {r9, str("Zg=="), r0}, BAD9, "undefined"},
        {"save", F_buffer_save, {r9, str("x.bin")}, BAD9, "0"},
        {"save ext", F_buffer_save_ext, {r9, str("x.bin"), r0, all}, BAD9, "undefined"},
        {"load ext", F_buffer_load_ext, {r9, str("x.bin"), r0}, BAD9, "undefined"},
        {"load partial", F_buffer_load_partial, {r9, str("x.bin"), r0, all, r0}, BAD9, "undefined"},
        {"save async", F_buffer_save_async, {r9, str("x.bin"), r0, all}, BAD9, "-1"},
        {"load async", F_buffer_load_async, {r9, str("x.bin"), r0, all}, BAD9, "-1"},
        {"get surface", F_buffer_get_surface, {r9, r0, r0}, BAD9, "undefined"},
        {"get surface, no surface", F_buffer_get_surface, {r0, real(3), r0}, "surface does not exist 3", "undefined"},
        {"set surface, no surface", F_buffer_set_surface, {r0, real(3), r0}, "surface does not exist 3", "undefined"},
        {"copy from a bad source", F_buffer_copy, {r9, r0, all, r0, r0}, "Illegal Source Buffer Index 9", "0"},
        {"copy to a bad destination", F_buffer_copy, {r0, r0, all, r9, r0}, "Illegal Destination Buffer Index 9", "0"},
        {"copy onto itself",
         F_buffer_copy,
         {r0, r0, all, r0, r0},
         "Source and Destination buffers can't be the same",
         "0"},
        {"compress", F_buffer_compress, {r9, r0, all}, "Error in buffer_compress(): Illegal Buffer Index", "-1"},
        {"decompress", F_buffer_decompress, {r9}, "Error in buffer_decompress(): Illegal Buffer Index", "-1"},
        {"create, negative size", F_buffer_create, {all, r1, r1}, "buffer_create: Illegal size -1", "-1"},
        {"create, alignment 0", F_buffer_create, {r1, r1, r0}, "buffer_create: Illegal alignment size 0", "-1"},
        {"create, alignment 1025",
         F_buffer_create,
         {r1, r1, real(1025)},
         "buffer_create: Illegal alignment size 1025",
         "-1"},
        {"create, unknown type",
         F_buffer_create,
         {r1, real(5), r1},
         "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer",
         "-1"},
        {"delete of nothing is quiet", F_buffer_delete, {r9}, "", "undefined"},
        {"vertex buffer",
         F_buffer_create_from_vertex_buffer,
         {r0, r1, r1},
         "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist.",
         "-1"},
        {"copy from vertex buffer",
         F_buffer_copy_from_vertex_buffer,
         {r0, r0, r1, r0, r0},
         "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index",
         "undefined"},
    };
    expect_errors(cases);
    int32_t capacity = 0;
    EXPECT_EQ(CountBuffers(&capacity), 1);  // no failure kept a slot
    EXPECT_EQ(capacity, 32);
}

TEST_F(BufferBuiltins, HandlesAreLookedUpFromPlainKindsOnlyAndWithoutErrors) {
    const Value fixed = real(CreateBuffer(4, buffer_wrap, 8));  // handle 1
    struct Case {
        const char* name;
        Value handle;
        bool exists;
    };
    const Case cases[] = {
        {"number", real(1), true},
        {"string", str("1"), true},
        {"int32", Value::int32(1), true},
        {"int64", Value::int64(1), true},
        {"bool", Value::boolean(true), true},
        {"text that is no number", str("one"), false},
        {"undefined", Value(), false},
        {"array", value_test::array_of({real(1)}), false},
        {"free slot", real(2), false},
        {"outside", real(-1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised(F_buffer_exists, {c.handle}), "");
        EXPECT_EQ(call(F_buffer_exists, {c.handle}).raw().real != 0, c.exists);
        EXPECT_EQ(num(call(F_buffer_get_type, {c.handle})), c.exists ? buffer_wrap : -1);
        EXPECT_EQ(num(call(F_buffer_get_alignment, {c.handle})), c.exists ? 8 : -1);
    }
    call(F_buffer_delete, {fixed});
    EXPECT_FALSE(call(F_buffer_exists, {fixed}).raw().real != 0);
    EXPECT_EQ(raised(F_buffer_get_size, {fixed}), "Illegal Buffer Index 1");
    // The freed slot is the next one handed out.
    EXPECT_EQ(num(call(F_buffer_create, {real(1), real(buffer_grow), real(1)})), 1);
}

TEST_F(BufferBuiltins, TypedAccessAndSizesThroughTheBuiltIns) {
    const Value b = call(F_buffer_create, {real(2), real(buffer_grow), real(2)});
    EXPECT_EQ(num(call(F_buffer_write, {b, real(BUFFER_U8), real(7)})), 0);
    EXPECT_EQ(num(call(F_buffer_write, {b, real(BUFFER_U16), real(0x0102)})), 0);
    EXPECT_EQ(num(call(F_buffer_tell, {b})), 4);
    EXPECT_EQ(num(call(F_buffer_get_size, {b})), 4);
    EXPECT_EQ(num(call(F_buffer_write, {b, real(99), real(1)})), -1);
    EXPECT_EQ(num(call(F_buffer_seek, {b, real(0), real(0)})), 0);
    EXPECT_EQ(call(F_buffer_read, {b, real(BUFFER_U8)}).raw().i32, 7);
    EXPECT_EQ(call(F_buffer_read, {b, real(BUFFER_U16)}).raw().i32, 0x0102);
    EXPECT_EQ(call(F_buffer_peek, {b, real(2), real(BUFFER_U8)}).raw().i32, 2);
    EXPECT_TRUE(call(F_buffer_peek, {b, real(4), real(BUFFER_U8)}).is_undefined());
    EXPECT_EQ(num(call(F_buffer_sizeof, {real(BUFFER_F64)})), 8);
    IBuffer* raw = GetBuffer(static_cast<int32_t>(num(b)));
    EXPECT_EQ(call(F_buffer_get_address, {b}).raw().ptr, raw->data);

    // The used size is raised, never lowered, and never beyond the size.
    call(F_buffer_set_used_size, {b, real(1)});
    EXPECT_EQ(raw->used, 4);
    call(F_buffer_resize, {b, real(10)});
    call(F_buffer_set_used_size, {b, real(6)});
    EXPECT_EQ(raw->used, 6);
    call(F_buffer_set_used_size, {b, real(60)});
    EXPECT_EQ(raw->used, 10);

    call(F_buffer_fill, {b, real(0), real(BUFFER_U16), real(0xFFFF), real(-1)});
    EXPECT_EQ(raw->data[9], 0xFF);
    const Value other = call(F_buffer_create, {real(3), real(buffer_fixed), real(1)});
    EXPECT_EQ(num(call(F_buffer_copy, {b, real(1), real(3), other, real(0)})), 0);
    EXPECT_EQ(bytes_of(GetBuffer(static_cast<int32_t>(num(other)))), std::vector<uint8_t>({0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(call(F_buffer_md5, {call(F_buffer_create, {real(0), real(buffer_grow), real(1)}), real(0), real(-1)})
                    .is_undefined());
}

TEST_F(BufferBuiltins, Base64AndDigestsThroughTheBuiltIns) {
    const Value decoded = call(F_buffer_base64_decode, {str("MTIzNDU2Nzg5")});
    ASSERT_GE(num(decoded), 0);
    EXPECT_EQ(num(call(F_buffer_get_type, {decoded})), buffer_grow);
    EXPECT_EQ(num(call(F_buffer_crc32, {decoded, real(0), real(-1)})), 873187033.0);
    EXPECT_EQ(text(call(F_buffer_sha1, {decoded, real(0), real(-1)})), "f7c3bc1d808e04732adf679965ccc34ca7ae3441");
    EXPECT_EQ(text(call(F_buffer_base64_encode, {decoded, real(0), real(-1)})), "MTIzNDU2Nzg5");
    EXPECT_EQ(num(call(F_buffer_base64_decode, {str("")})), -1);
    EXPECT_EQ(num(call(F_buffer_base64_decode, {str("====")})), -1);
    int32_t capacity = 0;
    EXPECT_EQ(CountBuffers(&capacity), 2);  // the failed decodes keep no buffer

    call(F_buffer_base64_decode_ext, {decoded, str("QUI="), real(7)});
    EXPECT_EQ(text(call(F_buffer_base64_encode, {decoded, real(6), real(3)})), "N0FC");  // "7AB"
}

TEST_F(BufferBuiltins, CompressThenDecompressKeepsKindAlignmentAndTheRange) {
    for (const int32_t type : {buffer_fixed, buffer_wrap, buffer_fast}) {
        SCOPED_TRACE(type);
        const Value b = call(F_buffer_create, {real(16), real(type), real(8)});
        IBuffer* source = GetBuffer(static_cast<int32_t>(num(b)));
        for (int32_t i = 0; i < 16; ++i) source->Poke(i, BUFFER_U8, real(i * 3).raw());
        const Value packed = call(F_buffer_compress, {b, real(2), real(5)});
        ASSERT_GE(num(packed), 0);
        const Value unpacked = call(F_buffer_decompress, {packed});
        ASSERT_GE(num(unpacked), 0);
        const IBuffer* out = GetBuffer(static_cast<int32_t>(num(unpacked)));
        EXPECT_EQ(out->type, type);
        EXPECT_EQ(out->alignment, 8);
        EXPECT_EQ(out->used, 5);
        EXPECT_EQ(out->position, 0);
        EXPECT_EQ(bytes_of(out), std::vector<uint8_t>({6, 9, 12, 15, 18}));
    }
    const Value empty = call(F_buffer_create, {real(4), real(buffer_grow), real(1)});
    EXPECT_EQ(num(call(F_buffer_compress, {empty, real(0), real(-1)})), -1);  // nothing used
    debug.text.clear();
    const Value notAStream = call(F_buffer_base64_decode, {str("aGVsbG8=")});
    EXPECT_EQ(num(call(F_buffer_decompress, {notAStream})), -1);
    EXPECT_EQ(debug.text, "inflate failed with error:-3 incorrect header check\n");
}

TEST_F(BufferBuiltins, FilesGoThroughTheSaveFolderAndNeverLeaveIt) {
    const Value b = call(F_buffer_base64_decode, {str("aGVsbG8=")});  // "hello"
    EXPECT_EQ(num(call(F_buffer_save, {b, str("data\\Greeting.bin")})), 0);
    std::ifstream file(folder / "data/Greeting.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "hello");

    const Value loaded = call(F_buffer_load, {str("DATA/greeting.bin")});  // letter case as on Windows
    ASSERT_GE(num(loaded), 0);
    EXPECT_EQ(text(call(F_buffer_base64_encode, {loaded, real(0), real(-1)})), "aGVsbG8=");
    call(F_buffer_save_ext, {b, str("part.bin"), real(1), real(3)});
    const Value target = call(F_buffer_create, {real(6), real(buffer_fixed), real(1)});
    call(F_buffer_load_partial, {target, str("part.bin"), real(1), real(5), real(4)});
    EXPECT_EQ(bytes_of(GetBuffer(static_cast<int32_t>(num(target)))), std::vector<uint8_t>({0, 0, 0, 0, 'l', 'l'}));

    debug.text.clear();
    EXPECT_EQ(num(call(F_buffer_load, {str("missing.bin")})), -1);
    EXPECT_EQ(debug.text, "ERROR!!! :: Failed to open file: missing.bin for buffer_load()\n");
    for (const char* refused : {"../outside.bin", "/tmp/kovla-outside.bin", "C:\\outside.bin"}) {
        SCOPED_TRACE(refused);
        debug.text.clear();
        call(F_buffer_save, {b, str(refused)});
        EXPECT_NE(debug.text.find("Failed to save buffer"), std::string::npos);
        EXPECT_EQ(num(call(F_buffer_load, {str(refused)})), -1);
    }
    EXPECT_EQ(num(call(F_buffer_load, {str("http://x")})), -1);  // never fetched
}

TEST_F(BufferBuiltins, VertexBufferChecksComeInTheirOrder) {
    FakeGraphics graphics;
    SetBufferGraphics(&graphics);
    const Value r0 = real(0), r1 = real(1), r2 = real(2), r3 = real(3);
    const Value fixedType = real(buffer_fixed);
    const std::string C = "buffer_create_from_vertex_buffer: ", E = "buffer_create_from_vertex_buffer_ext: ",
                      P = "buffer_copy_from_vertex_buffer: ";
    const std::vector<ErrorCase> cases = {
        {"frozen",
         F_buffer_create_from_vertex_buffer,
         {r1, fixedType, r1},
         C + "Can't create buffer from frozen vertex buffer.",
         "-1"},
        {"empty",
         F_buffer_create_from_vertex_buffer,
         {r2, fixedType, r1},
         C + "Can't create buffer from empty vertex buffer.",
         "-1"},
        {"alignment",
         F_buffer_create_from_vertex_buffer,
         {r0, fixedType, real(2048)},
         C + "Illegal alignment size",
         "-1"},
        {"ext, no vertices asked",
         F_buffer_create_from_vertex_buffer_ext,
         {r0, fixedType, r1, r0, r0},
         E + "Specified number of verts invalid.",
         "-1"},
        {"ext, start outside",
         F_buffer_create_from_vertex_buffer_ext,
         {r0, fixedType, r1, r3, r1},
         E + "Specified start vertex out of range.",
         "-1"},
        {"ext, unknown format",
         F_buffer_create_from_vertex_buffer_ext,
         {r3, fixedType, r1, r0, r1},
         E + "vertex format is invalid.",
         "-1"},
        {"copy, frozen",
         F_buffer_copy_from_vertex_buffer,
         {r1, r0, r1, r0, r0},
         P + "Can't copy from frozen vertex buffer.",
         "undefined"},
        {"copy, empty",
         F_buffer_copy_from_vertex_buffer,
         {r2, r0, r1, r0, r0},
         P + "Can't copy from empty vertex buffer.",
         "undefined"},
        {"copy, no vertices",
         F_buffer_copy_from_vertex_buffer,
         {r0, r0, r0, r0, r0},
         P + "Specified number of verts invalid.",
         "undefined"},
        {"copy, start outside",
         F_buffer_copy_from_vertex_buffer,
         {r0, real(-1), r1, r0, r0},
         P + "Specified start vertex out of range.",
         "undefined"},
        {"copy, unknown format",
         F_buffer_copy_from_vertex_buffer,
         {r3, r0, r1, r0, r0},
         P + "vertex format is invalid.",
         "undefined"},
        {"copy, bad destination",
         F_buffer_copy_from_vertex_buffer,
         {r0, r0, r1, real(9), r0},
         P + "Illegal Destination Buffer Index",
         "undefined"},
    };
    expect_errors(cases);

    const Value whole = call(F_buffer_create_from_vertex_buffer, {r0, fixedType, r1});
    EXPECT_EQ(bytes_of(GetBuffer(static_cast<int32_t>(num(whole)))),
              std::vector<uint8_t>({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    const Value tail = call(F_buffer_create_from_vertex_buffer_ext, {r0, fixedType, r1, r2, real(5)});  // clipped to 1
    EXPECT_EQ(bytes_of(GetBuffer(static_cast<int32_t>(num(tail)))), std::vector<uint8_t>({3, 3, 3, 3}));
    const Value grow = call(F_buffer_create, {r0, real(buffer_grow), r1});
    call(F_buffer_copy_from_vertex_buffer, {r0, r1, r2, grow, r2});
    EXPECT_EQ(bytes_of(GetBuffer(static_cast<int32_t>(num(grow)))),
              std::vector<uint8_t>({0, 0, 2, 2, 2, 2, 3, 3, 3, 3}));

    // Surfaces: rows of RGBA pixels written at the position, and read back from an offset.
    const Value pixels = call(F_buffer_create, {r0, real(buffer_grow), r1});
    call(F_buffer_get_surface, {pixels, real(5), r2});
    EXPECT_EQ(bytes_of(GetBuffer(static_cast<int32_t>(num(pixels)))),
              std::vector<uint8_t>({0, 0, 10, 11, 12, 13, 14, 15, 16, 17}));
    call(F_buffer_set_surface, {pixels, real(5), r2});
    EXPECT_EQ(graphics.written, std::vector<uint8_t>({10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(BufferBuiltins, RegistrationMatchesTheBuffersGroupOfTheBuiltInTable) {
    std::vector<std::pair<std::string, int>> registered;
    static std::vector<std::pair<std::string, int>>* sink = nullptr;
    sink = &registered;
    RegisterBufferBuiltins([](const char* name, TRoutine fn, int argc, bool) {
        EXPECT_NE(fn, nullptr);
        sink->emplace_back(name, argc);
    });

    // The rows the table file lists between "Buffers.." and the next group.
    const std::string path =
        (test_source_dir(__FILE__) / "../../../../engine/Files/Code/Code_FunctionTable.inc").lexically_normal();
    std::ifstream table(path);
    ASSERT_TRUE(table.good()) << path;
    std::vector<std::pair<std::string, int>> listed;
    bool inGroup = false;
    for (std::string line; std::getline(table, line);) {
        if (line.rfind("BUILTIN_GROUP(", 0) == 0) inGroup = line == "BUILTIN_GROUP(\"Buffers..\")";
        if (!inGroup || line.rfind("BUILTIN_ROW(\"buffer_", 0) != 0) continue;
        const size_t nameEnd = line.find('"', 13);
        listed.emplace_back(line.substr(13, nameEnd - 13), std::stoi(line.substr(nameEnd + 2)));
    }
    EXPECT_EQ(registered.size(), 41u);
    EXPECT_EQ(registered, listed);
}
