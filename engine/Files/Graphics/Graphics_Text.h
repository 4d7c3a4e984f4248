#pragma once
// Text state and the general text routines the text built-ins call: the
// current font and alignments, drawing lines split and wrapped by the text
// layout, and measuring. Scratch text and the line list are kept between
// calls, so drawing the same texts every frame allocates nothing.

#include <cstdint>

class CFontVT;

void SetDrawFont(int32_t index);
int32_t GetDrawFont();
// 1 centre, 2 right, else left.
void SetTextHAlign(int32_t align);
int32_t GetTextHAlign();
// 1 middle, 2 bottom, else top.
void SetTextVAlign(int32_t align);
int32_t GetTextVAlign();
// Font -1 and both alignments 0; at the game's end also the default font goes.
void ResetTextState(bool gameEnd = false);
// The current font when it exists, else the default font.
CFontVT* DrawingFont();

// sep < 0: the font's line height; w < 0: no wrapping.
void DrawTextAligned(float x, float y, const char* text, int32_t sep, int32_t w);
void DrawTextColoured(float x, float y, const char* text, int32_t sep, int32_t w, uint32_t c1, uint32_t c2,
                      uint32_t c3, uint32_t c4, float alpha);
void DrawTextTransformed(float x, float y, const char* text, int32_t sep, int32_t w, float xscale, float yscale,
                         float angle);
void DrawTextTransformedColoured(float x, float y, const char* text, int32_t sep, int32_t w, float xscale,
                                 float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                 float alpha);
int32_t StringWidth(const char* text, int32_t w);
int32_t StringHeight(const char* text, int32_t sep, int32_t w);
