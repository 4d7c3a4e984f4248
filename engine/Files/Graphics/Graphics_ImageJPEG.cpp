#include "engine/Files/Graphics/Graphics_Image.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

// [SECTION] JPEG: per-call decompressor over a memory block. A fatal libjpeg
// error jumps back here and the image is dropped: images arrive from
// downloads and decks, and a damaged one must not stop a script.

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool failed;
};

void jpeg_fail(j_common_ptr cinfo)
{
    reinterpret_cast<JpegError*>(cinfo->err)->failed = true;
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void jpeg_quiet(j_common_ptr) {}

constexpr JOCTET END_OF_IMAGE[] = { 0xFF, JPEG_EOI };

void src_nothing(j_decompress_ptr) {}

// Past the end the decoder is given end-of-image markers.
boolean src_fill(j_decompress_ptr cinfo)
{
    cinfo->src->next_input_byte = END_OF_IMAGE;
    cinfo->src->bytes_in_buffer = sizeof(END_OF_IMAGE);
    return TRUE;
}

void src_skip(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    const size_t n = size_t(count) < src->bytes_in_buffer ? size_t(count) : src->bytes_in_buffer;
    src->next_input_byte += n;
    src->bytes_in_buffer -= n;
}

struct JpegRead {
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_source_mgr src;
    uint8_t* row = nullptr;
    uint8_t* out = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

constexpr int MAX_HEADER_READS = 16;
constexpr long MAX_DECODER_MEMORY = 512L << 20;

bool read_header(JpegRead& r)
{
    for (int i = 0; i < MAX_HEADER_READS; ++i) {
        const int rc = jpeg_read_header(&r.cinfo, FALSE);
        if (rc == JPEG_HEADER_OK)
            return ImageSizeAllowed(r.cinfo.image_width, r.cinfo.image_height);
        if (rc != JPEG_HEADER_TABLES_ONLY)
            return false;
    }
    return false;
}

void convert_row(const uint8_t* row, uint8_t* out, int32_t width, int components)
{
    for (int32_t x = 0; x < width; ++x, out += 4, row += components) {
        switch (components) {
        case 1: out[0] = out[1] = out[2] = row[0]; out[3] = 255; break;
        case 3: out[0] = row[0]; out[1] = row[1]; out[2] = row[2]; out[3] = 255; break;
        case 4: out[0] = row[0]; out[1] = row[1]; out[2] = row[2]; out[3] = row[3]; break;
        default: break;
        }
    }
}

// Only plain data and pointers live across the jump.
__attribute__((noinline)) bool decode(JpegRead& r, const uint8_t* data, int32_t size)
{
    r.cinfo.err = jpeg_std_error(&r.err.mgr);
    r.err.mgr.error_exit = jpeg_fail;
    r.err.mgr.output_message = jpeg_quiet;
    if (setjmp(r.err.jump))
        return false;
    jpeg_create_decompress(&r.cinfo);
    r.cinfo.mem->max_memory_to_use = MAX_DECODER_MEMORY;
    r.src.next_input_byte = data;
    r.src.bytes_in_buffer = size_t(size);
    r.src.init_source = src_nothing;
    r.src.fill_input_buffer = src_fill;
    r.src.skip_input_data = src_skip;
    r.src.resync_to_restart = jpeg_resync_to_restart;
    r.src.term_source = src_nothing;
    r.cinfo.src = &r.src;
    if (!read_header(r) || !jpeg_start_decompress(&r.cinfo))
        return false;
    r.width = int32_t(r.cinfo.output_width);
    r.height = int32_t(r.cinfo.output_height);
    const int components = r.cinfo.output_components;
    if (!ImageSizeAllowed(r.width, r.height))
        return false;
    r.row = static_cast<uint8_t*>(std::malloc(size_t(r.width) * size_t(components)));
    r.out = static_cast<uint8_t*>(std::calloc(size_t(r.width) * size_t(r.height), 4));
    if (!r.row || !r.out)
        return false;
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        const int32_t y = int32_t(r.cinfo.output_scanline);
        JSAMPROW rows[1] = { r.row };
        if (jpeg_read_scanlines(&r.cinfo, rows, 1) != 1)
            return false;
        convert_row(r.row, r.out + size_t(y) * size_t(r.width) * 4, r.width, components);
    }
    jpeg_finish_decompress(&r.cinfo);
    return true;
}

}

uint8_t* ReadJPEG(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    if (!data || size <= 0)
        return nullptr;
    auto* r = new JpegRead {};
    const bool ok = decode(*r, data, size);
    if (!ok && r->err.failed) {
        char text[JMSG_LENGTH_MAX + 16];
        char message[JMSG_LENGTH_MAX];
        r->err.mgr.format_message(reinterpret_cast<j_common_ptr>(&r->cinfo), message);
        std::snprintf(text, sizeof(text), "ReadJPEG :: %s\n", message);
        ImageDecodeMessage(text);
    }
    jpeg_destroy_decompress(&r->cinfo);
    std::free(r->row);
    uint8_t* out = r->out;
    if (ok) {
        *width = r->width;
        *height = r->height;
    } else {
        std::free(out);
        out = nullptr;
    }
    delete r;
    return out;
}
