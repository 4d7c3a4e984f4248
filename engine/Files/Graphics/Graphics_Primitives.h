#pragma once
// The draw colour and alpha, and the untextured primitives and user-built
// primitives every window draws with. Everything ends in the vertex batch;
// only clearing reaches the targets at once.

#include <cstdint>

constexpr uint32_t DRAW_COLOUR_START = 0xFF000000u;
constexpr int32_t CIRCLE_PRECISION_DEFAULT = 24;
constexpr float DRAW_DEPTH_LIMIT = 16000.0f;
constexpr int32_t USER_PRIMITIVE_MAX_VERTICES = 1001;
// Added to the coordinates of the primitives that say so.
constexpr float PRIMITIVE_OFFSET = 1.0f;

// [SECTION] Colour state
uint32_t SetDrawColour(uint32_t colour);
void SetDrawAlpha(double alpha);
double GetDrawAlpha();
uint32_t GetDrawAlphaByte();
uint32_t GetDrawColour();
// Back to the start values; newer data starts drawing in white.
void ResetDrawColourState(bool newerData);
// The z of two-dimensional vertices, within -DRAW_DEPTH_LIMIT..DRAW_DEPTH_LIMIT
// (the views look from z -16000, so nothing beyond that range is seen).
float GetDrawDepth();
void SetDrawDepth(float depth);
void SetCirclePrecision(int32_t precision);
int32_t GetCirclePrecision();

// [SECTION] Primitives
void DrawPoint(float x, float y);
void DrawPointColour(float x, float y, uint32_t colour);
void DrawLine(float x1, float y1, float x2, float y2);
void DrawLineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
void DrawLineWidth(float x1, float y1, float x2, float y2, float width);
void DrawLineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2);
void DrawArrow(float x1, float y1, float x2, float y2, float size);
void DrawRectangleColours(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
    bool outline);
void DrawRectangle(float x1, float y1, float x2, float y2, bool outline);
void DrawHealthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t colour0,
    uint32_t colour50, uint32_t colour100, int32_t direction, bool showBack, bool showBorder);
void DrawButton(float x1, float y1, float x2, float y2, bool up);
void DrawEllipseColours(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void DrawEllipse(float x1, float y1, float x2, float y2, bool outline);
void DrawCircle(float x, float y, float r, bool outline);
void DrawCircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline);
void DrawRoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void DrawRoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t colour1,
    uint32_t colour2, bool outline);
void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void DrawTriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
    uint32_t c3, bool outline);
void DrawClear(uint32_t colourWord);
void DrawClearAlpha(uint32_t colour, float alpha);

// [SECTION] User primitives
// textureValue: -1 none, a texture id, or a texture page entry reference.
void PrimitiveBegin(int32_t kind, int64_t textureValue);
void PrimitiveVertex(float x, float y);
void PrimitiveVertexColour(float x, float y, uint32_t colour, float alpha);
void PrimitiveVertexTexture(float x, float y, float u, float v);
void PrimitiveVertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
void PrimitiveEnd();

// [SECTION] Direct calls from compiled code
int32_t ColourGetRedDirect(int32_t colour);
int32_t ColourGetGreenDirect(int32_t colour);
int32_t ColourGetBlueDirect(int32_t colour);
int32_t MakeColourRGB(int32_t r, int32_t g, int32_t b);
void WindowSetCaptionDirect(const char* text);
