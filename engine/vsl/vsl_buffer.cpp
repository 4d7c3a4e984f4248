#include "engine/vsl/vsl_buffer.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Table.h"

#include <algorithm>

namespace vsl {

void buffer_bytes(int32_t buffer, int32_t offset, int32_t count, std::string& out) {
    const IBuffer* b = GetBuffer(buffer);
    if (b == nullptr || b->data == nullptr || offset < 0 || count <= 0 || offset >= b->size) return;
    const int32_t n = std::min(count, b->size - offset);
    out.append(reinterpret_cast<const char*>(b->data) + offset, static_cast<size_t>(n));
}

bool buffer_write_bytes(int32_t buffer, std::string_view bytes) {
    IBuffer* b = GetBuffer(buffer);
    if (b == nullptr) return false;
    if (!bytes.empty()) b->WriteBytes(bytes.data(), 1, static_cast<int32_t>(bytes.size()));
    return true;
}

}  // namespace vsl
