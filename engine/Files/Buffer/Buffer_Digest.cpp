// Digests, CRC and base64 over buffer ranges.
//
// [SECTION] Buffer digests and CRC
// [SECTION] Base64
#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Internal.h"
#include "engine/Platform/MemoryManager.h"

#include "base/base64.h"
#include "base/crc32.h"
#include "base/digest.h"

#include <algorithm>
#include <vector>

using namespace buffer_detail;

// [SECTION] Buffer digests and CRC

template <class F>
void IBuffer::ForEachDigestPiece(int32_t offset, int32_t rangeSize, F&& fn) const {
    if (size <= 0 || data == nullptr) return;
    int64_t left = rangeSize < 0 ? size : rangeSize;
    if (IsWrap()) {
        int64_t at = positive_mod(offset, size);
        while (left > 0) {
            const int64_t piece = std::min<int64_t>(left, size - at);
            fn(data + at, static_cast<size_t>(piece));
            left -= piece;
            at = 0;
        }
        return;
    }
    const int64_t at = std::clamp(offset, 0, size - 1);
    left = std::min<int64_t>(left, size - at);
    if (left > 0) fn(data + at, static_cast<size_t>(left));
}

void IBuffer::MD5(RValue* out, int32_t offset, int32_t rangeSize) {
    if (size == 0) return;
    base::Md5Digest digest;
    ForEachDigestPiece(offset, rangeSize, [&](const uint8_t* p, size_t n) { digest.update(p, n); });
    char hex[33];
    digest.finish_hex(hex);
    SetStringValue(out, hex);
}

void IBuffer::SHA1(RValue* out, int32_t offset, int32_t rangeSize) {
    base::Sha1Digest digest;
    ForEachDigestPiece(offset, rangeSize, [&](const uint8_t* p, size_t n) { digest.update(p, n); });
    char hex[41];
    digest.finish_hex(hex);
    SetStringValue(out, hex);
}

void IBuffer::CRC32(RValue* out, int32_t offset, int32_t rangeSize) {
    uint32_t crc = 0xFFFFFFFFu;
    ForEachDigestPiece(offset, rangeSize, [&](const uint8_t* p, size_t n) { crc = base::crc32_continue(crc, p, n); });
    FreeValue(out);
    *out = MakeReal(crc);
}

// [SECTION] Base64

void IBuffer::Base64Encode(RValue* out, int32_t offset, int32_t rangeSize) {
    UsedRange(&offset, &rangeSize);
    const size_t length = base::base64_encoded_length(static_cast<size_t>(rangeSize));
    // The text is written straight into the new string record.
    RefString* s = SetStringValueN(out, "", 0);
    MemFree(s->text);
    s->text = static_cast<char*>(MEM_ALLOC(length + 1));
    s->length = static_cast<int32_t>(length);
    base::base64_encode(rangeSize > 0 ? data + offset : nullptr, static_cast<size_t>(rangeSize), s->text);
}

bool IBuffer::Base64Decode(const char* text, int32_t destinationOffset, int32_t rangeSize) {
    if (text == nullptr) return false;
    const int64_t length = base::base64_decoded_length(text);
    if (length <= 0 || length > BUFFER_MAX_SIZE) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    base::base64_decode(text, bytes.size(), bytes.data(), false);
    BufferCopyBytes(this, bytes.data(), static_cast<int32_t>(length), 0, rangeSize, destinationOffset, true,
                    type == buffer_wrap, false);
    return true;
}
