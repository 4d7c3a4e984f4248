#pragma once
// Image decoders: PNG, JPEG, GIF and the engine's QOI-style texture images
// (plain "fioq" or bzip2 "2zoq") into 32-bit pixels, rows top to bottom,
// 4 bytes R, G, B, A, no row padding.
//
// Every decoder keeps its state on the caller's stack, so decodes never meet
// each other. Images come from outside (data files, downloads, decks): a
// damaged or oversized image gives none, never a crash or a script error.

#include <cstdint>

// Largest side and pixel count any decoder accepts.
constexpr int32_t IMAGE_MAX_SIDE = 16384;
constexpr int64_t IMAGE_MAX_PIXELS = int64_t(1) << 26;

bool ImageSizeAllowed(int64_t width, int64_t height);

// Pixels of every decoder are freed with FreeDecodedPixels.
void FreeDecodedPixels(uint8_t* pixels);

// With applyGlobalScale the image is halved while the texture global scale
// asks for it (and both sides are 2 or more). On failure width and height
// become -1.
uint8_t* ReadPNGImage(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool applyGlobalScale);
// The pixels of ReadPNGImage; nothing for null.
void FreePNGImage(uint8_t* pixels);
// Header only; false with width and height -1 when it cannot be read.
bool GetPNGSize(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);

// 2 x 2 box reduction, rounding down; an odd last row or column is dropped.
// dst may equal src.
void HalveImage(int32_t dstWidth, int32_t dstHeight, uint8_t* dst, int32_t srcWidth, int32_t srcHeight,
                const uint8_t* src);

uint8_t* DecodeQOIImage(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);
uint8_t* ReadGIF(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);
uint8_t* ReadJPEG(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);

// A power of two, 1 by default; PNG texture pages are halved by it.
int32_t GetTextureGlobalScale();
void SetTextureGlobalScale(int32_t scale);

// Lines for the debug console; the engine routes them there, the fuzz
// targets drop them.
void ImageDecodeMessage(const char* text);

// Hands the PNG and QOI-style decoders to the texture code.
void InstallImageDecoders();
