#pragma once
// Byte buffers that scripts and the engine read and write as typed,
// little-endian values: the buffer kinds, the value types, the buffer
// object with its two classes, and the byte copies between ranges.
//
// [SECTION] Buffer kinds and value types
// [SECTION] The buffer object
// [SECTION] Byte copies

#include "engine/Files/Code/Code_Value.h"

#include <cstddef>
#include <cstdint>

// [SECTION] Buffer kinds and value types
// Fixed at creation; the names are the ones scripts use.
enum BufferKind : int32_t {
    buffer_fixed = 0,    // writes that do not fit are refused
    buffer_grow = 1,     // the block doubles until the write fits
    buffer_wrap = 2,     // positions run round to the start
    buffer_fast = 3,     // one-byte values only, no alignment
    buffer_vbuffer = 4,  // as buffer_fixed
};

// Value-type codes of every typed operation. Tables that change with this
// list: BufferTypeSize and the encode/decode switches (Buffer_Values.cpp).
enum BufferType : int32_t {
    BUFFER_U8 = 1,
    BUFFER_S8 = 2,
    BUFFER_U16 = 3,
    BUFFER_S16 = 4,
    BUFFER_U32 = 5,
    BUFFER_S32 = 6,
    BUFFER_F16 = 7,
    BUFFER_F32 = 8,
    BUFFER_F64 = 9,
    BUFFER_BOOL = 10,
    BUFFER_STRING = 11,  // text and a terminating 0 byte
    BUFFER_U64 = 12,
    BUFFER_TEXT = 13,  // text bytes only
};

// Bytes of codes 1..10 and 12; 0 for the texts and unknown codes.
int32_t BufferTypeSize(int32_t valueType);
// IEEE binary16 bits: narrowed to single precision first, rounded by adding
// half of the last half place (ties away from zero), subnormal bits below
// that dropped. A signalling NaN becomes infinity.
uint16_t FloatToHalf(double value);
// The exact value, subnormals and infinities included.
double HalfToFloat(uint16_t half);

// Largest block a buffer may have: sizes and positions are 32-bit, and the
// alignment slack must fit beside them.
constexpr int32_t BUFFER_MAX_SIZE = INT32_MAX - 1024;

// Results of the typed operations.
constexpr int32_t BUFFER_OK = 0;
constexpr int32_t BUFFER_ERROR = -1;         // unknown value type, or read outside
constexpr int32_t BUFFER_NO_ROOM = -2;       // neither grows nor wraps
constexpr int32_t BUFFER_READ_OUTSIDE = -3;  // the number a failed read gives
constexpr int32_t BUFFER_BAD_TYPE = -4;      // fast buffers and WriteData: not a byte

// [SECTION] The buffer object
class IBuffer {
public:
    // An empty grow buffer with no block, filled later by loads and decodes.
    IBuffer();
    // A zero-filled block of size bytes whose data starts on the alignment.
    IBuffer(int32_t size, int32_t type, int32_t alignment);
    // Over foreign memory, not copied and not aligned; freed when owns.
    IBuffer(uint8_t* memory, int32_t size, int32_t type, int32_t alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // 0, or one of the results above; nothing is written on failure.
    virtual int32_t Write(int32_t valueType, const RValue& value);
    // Raw bytes at the position, no alignment; value type 1 only.
    virtual int32_t WriteData(int32_t valueType, const uint8_t* bytes, int32_t count);
    // out is released and set; -1 with the number -3 outside the buffer.
    virtual int32_t Read(int32_t valueType, RValue* out);
    // base 0 start, 1 relative, 2 end; the new position.
    virtual int32_t Seek(int32_t base, int32_t offset);
    // No alignment, position kept; out untouched when nothing can be read.
    virtual void Peek(int32_t offset, int32_t valueType, RValue* out);
    virtual void Poke(int32_t offset, int32_t valueType, const RValue& value);
    // The used bytes of the range go to the save area.
    virtual bool SaveToFile(const char* name, int32_t offset, int32_t size);
    // True whenever the file was read, even when nothing was copied.
    virtual bool LoadFromFile(const char* name, int32_t sourceOffset, int32_t size, int32_t destinationOffset);
    virtual void Base64Encode(RValue* out, int32_t offset, int32_t size);
    virtual bool Base64Decode(const char* text, int32_t destinationOffset, int32_t size);
    virtual void MD5(RValue* out, int32_t offset, int32_t size);
    virtual void SHA1(RValue* out, int32_t offset, int32_t size);
    virtual void CRC32(RValue* out, int32_t offset, int32_t size);
    // The new used size. A negative or oversized size changes nothing.
    virtual int32_t Resize(int32_t newSize);
    virtual void CopyTo(int32_t sourceOffset, int32_t size, IBuffer* destination, int32_t destinationOffset);
    virtual void Fill(int32_t offset, int32_t size, int32_t valueType, const RValue& value, int32_t valueLength,
                      bool clearGaps);
    virtual void GetSurface(int32_t surface);
    virtual void SetSurface(int32_t surface, int32_t offset);
    // A MemAlloc block the caller frees, or null.
    virtual uint8_t* Compress(int32_t offset, int32_t size, int32_t* outLength);
    virtual uint8_t* Decompress(int32_t* outLength);
    // Type 11 through scratch; null writes the empty text.
    virtual int32_t WriteCString(const char* text);

    // Raw bytes at the position, for files, sockets and saved states.
    int32_t ReadBytes(void* destination, int32_t itemSize, int32_t count);
    int32_t WriteBytes(const void* source, int32_t itemSize, int32_t count);
    // A MemAlloc copy of the text read with type 11, or null. MemFree it.
    char* ReadCString();

    // used = min(max(used, end), size): the common step of every write.
    void MarkWritten(int64_t end);
    bool IsWrap() const { return type == buffer_wrap && size > 0; }

    uint8_t* memory = nullptr;  // the block (or foreign memory, see owns)
    int32_t allocated = 0;      // size + alignment
    uint8_t* data = nullptr;    // first byte: memory rounded up to alignment
    int32_t size = 0;
    int32_t alignment = 1;  // power of two, 1..512
    int32_t type = buffer_grow;
    int32_t position = 0;
    int32_t used = 0;              // high-water mark of written bytes
    int32_t wrapBase = 0;          // alignment base of a wrap buffer
    RValue scratch = MakeReal(0);  // for the text reads and writes of files
    bool owns = true;
    int32_t inUse = 0;  // pending loads that will write here

protected:
    // Moves the position to the next aligned offset of the byte stream.
    void AlignPosition();
    // A wrap buffer's position brought into the block, wrapBase following.
    void WrapPosition();
    // The range over the used bytes that encode, save and compress take.
    void UsedRange(int32_t* offset, int32_t* size) const;
    // Doubling from the size (4 when empty) until end fits; false at the cap.
    bool GrowToFit(int64_t end);
    // One byte on in a wrap buffer, running round the end.
    void StepWrapByte();
    // Calls fn(bytes, count) over the range the digests take: a wrap
    // buffer runs round its end, others are clipped.
    template <class F>
    void ForEachDigestPiece(int32_t offset, int32_t size, F&& fn) const;
};

// Types 0, 1, 2 and 4.
class Buffer_Standard final : public IBuffer {
public:
    using IBuffer::IBuffer;
};

// One-byte values only; reads give numbers 0..255.
class Buffer_Fast final : public IBuffer {
public:
    using IBuffer::IBuffer;
    ~Buffer_Fast() override;
    int32_t Write(int32_t valueType, const RValue& value) override;
    int32_t Read(int32_t valueType, RValue* out) override;
    void Peek(int32_t offset, int32_t valueType, RValue* out) override;
    void Poke(int32_t offset, int32_t valueType, const RValue& value) override;
};

// Normalised alignment: the low nine bits, rounded up to a power of two;
// 0, 512 and 1024 give 1.
int32_t NormaliseBufferAlignment(int32_t alignment);

// [SECTION] Byte copies
// Count negative: the whole source. A wrapping source or destination takes
// its offset into the block from either side and runs round its end; other
// ranges are clipped. With grow allowed a grow destination is resized to
// fit exactly. The destination offset after the last byte, or -1.
int32_t BufferCopyBytes(IBuffer* destination, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                        int32_t count, int32_t destinationOffset, bool growAllowed, bool destinationWraps,
                        bool sourceWraps);
// The same rules between two plain memory ranges, without growth.
int32_t CopyBytesBetweenRanges(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                               int32_t sourceLength, int32_t sourceOffset, int32_t count, int32_t destinationOffset,
                               bool destinationWraps, bool sourceWraps);
