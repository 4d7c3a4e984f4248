// The surface built-ins (create, free, query, target, draw, save, read a
// pixel), and the sprite drawing, loading and size built-ins the program's
// pictures use.
#include "engine/Files/Function/Function_Surface.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_ArgCount.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Surface.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "host/gfx/png.h"

#include <cmath>
#include <string>

// [SECTION] Surfaces
// [SECTION] Sprites
// [SECTION] Registration

namespace {

#define SURFACE_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)

#define NEED(n) \
    (void)self; \
    BUILTIN_NEED_ARGS(n, "surface");

constexpr const char* NO_SURFACE = "Trying to use non-existing surface.";

float F(const RValue* args, int i) { return ArgFloat(args, i); }
int32_t I(const RValue* args, int i) { return ArgInt32(args, i); }
void real(RValue& result, double d) { result = MakeReal(d); }

// Raises the error for an id that names no surface.
bool surface_or_error(int32_t id) {
    if (SurfaceExists(id))
        return true;
    ReportRuntimeErrorText(NO_SURFACE);
    return false;
}

// [SECTION] Surfaces

SURFACE_BUILTIN(surface_create) {
    NEED(2)
    real(result, 0);
    const int32_t width = I(args, 0), height = I(args, 1);
    if (width <= 0 || height <= 0) {
        ReportRuntimeErrorText(
            "Can't create a surface with either a width or height with a value less than or equal to zero");
        return;
    }
    real(result, SurfaceCreate(width, height));
}

SURFACE_BUILTIN(surface_free) {
    NEED(1)
    const int32_t id = I(args, 0);
    if (id < 0)
        return;
    if (SurfaceIsOnTargetStack(id)) {
        ReportRuntimeErrorText("Surface in use via surface_set_target(). It can not be freed until it has been "
                               "removed from the surface stack.");
        return;
    }
    SurfaceFree(id);
}

SURFACE_BUILTIN(surface_exists) {
    NEED(1)
    real(result, SurfaceExists(I(args, 0)) ? 1 : 0);
}
SURFACE_BUILTIN(surface_get_width) {
    NEED(1)
    real(result, SurfaceGetWidth(I(args, 0)));
}
SURFACE_BUILTIN(surface_get_height) {
    NEED(1)
    real(result, SurfaceGetHeight(I(args, 0)));
}
SURFACE_BUILTIN(surface_get_target) {
    NEED(0)
    real(result, SurfaceGetTarget());
}
SURFACE_BUILTIN(surface_get_target_ext) {
    NEED(1)
    real(result, SurfaceGetTargetExt(I(args, 0)));
}
SURFACE_BUILTIN(surface_set_target) {
    NEED(1)
    real(result, SurfaceSetTargetExt(0, I(args, 0)) ? 1 : 0);
}
SURFACE_BUILTIN(surface_set_target_ext) {
    NEED(2)
    real(result, SurfaceSetTargetExt(I(args, 0), I(args, 1)) ? 1 : 0);
}
SURFACE_BUILTIN(surface_reset_target) {
    NEED(0)
    real(result, SurfaceResetTarget() ? 1 : 0);
}

SURFACE_BUILTIN(draw_surface) {
    NEED(3)
    const int32_t id = I(args, 0);
    if (surface_or_error(id))
        SurfaceDrawSimple(id, F(args, 1), F(args, 2));
}

SURFACE_BUILTIN(draw_surface_ext) {
    NEED(8)
    const int32_t id = I(args, 0);
    if (surface_or_error(id))
        SurfaceDraw(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), uint32_t(I(args, 6)), F(args, 7));
}

// Red in the lowest byte, alpha in the highest; 0 outside the surface.
SURFACE_BUILTIN(surface_getpixel_ext) {
    NEED(3)
    const int32_t id = I(args, 0);
    if (!surface_or_error(id))
        return;
    real(result, 0);
    const int32_t x = I(args, 1), y = I(args, 2), width = SurfaceGetWidth(id);
    if (x < 0 || y < 0 || x >= width || y >= SurfaceGetHeight(id))
        return;
    const std::vector<uint8_t> rgba = SurfaceReadPixels(id);
    if (rgba.empty())
        return;
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    real(result, double(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24));
}

SURFACE_BUILTIN(surface_getpixel) {
    F_surface_getpixel_ext(result, self, nullptr, argc, args);
    if (KindOf(result) == VALUE_REAL)
        real(result, double(uint32_t(result.real) & 0xFFFFFF));
}

// The whole surface as an RGBA PNG, its alpha kept; missing folders are made.
SURFACE_BUILTIN(surface_save) {
    NEED(2)
    const char* name = ArgString(args, 1);
    const std::string file = name ? name : "";
    const int32_t id = I(args, 0);
    if (!surface_or_error(id))
        return;
    const std::vector<uint8_t> rgba = SurfaceReadPixels(id);
    if (rgba.empty())
        return;
    const std::string path = ResolveSavePath(file);
    if (path.empty())
        return;
    CreateParentDirectory(path);
    (void)host::gfx::write_png_file(path, SurfaceGetWidth(id), SurfaceGetHeight(id), rgba);
}

// [SECTION] Sprites

// A negative frame is the calling instance's own image.
float frame_of(CInstance* self, const RValue* args, int i) {
    const float frame = F(args, i);
    if (frame >= 0.0f)
        return frame;
    return self ? std::floor(self->imageIndex) : 0.0f;
}

CSprite* sprite_or_error(const RValue* args) {
    const int32_t index = I(args, 0);
    if (SpriteExists(index))
        return GetSprite(index);
    ReportRuntimeErrorText("Trying to draw non-existing sprite.");
    return nullptr;
}

SURFACE_BUILTIN(draw_sprite) {
    NEED(4)
    const float frame = frame_of(self, args, 1);
    if (CSprite* sprite = sprite_or_error(args))
        sprite->Draw(int32_t(frame), F(args, 2), F(args, 3));
}

SURFACE_BUILTIN(draw_sprite_ext) {
    NEED(9)
    const float frame = frame_of(self, args, 1);
    if (CSprite* sprite = sprite_or_error(args))
        sprite->DrawExt(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), uint32_t(I(args, 7)),
                        F(args, 8));
}

SURFACE_BUILTIN(sprite_exists) {
    NEED(1)
    real(result, SpriteExists(I(args, 0)) ? 1 : 0);
}

SURFACE_BUILTIN(sprite_get_width) {
    NEED(1)
    const CSprite* sprite = GetSprite(I(args, 0));
    real(result, sprite ? sprite->GetWidth() : -1);
}

SURFACE_BUILTIN(sprite_get_height) {
    NEED(1)
    const CSprite* sprite = GetSprite(I(args, 0));
    real(result, sprite ? sprite->GetHeight() : -1);
}

// A picture file as a new sprite; -1 when it does not load. Addresses are
// not fetched: they name no file, so they give -1 too.
SURFACE_BUILTIN(sprite_add) {
    NEED(6)
    const char* path = ArgString(args, 0);
    real(result, SpriteAdd(path ? path : "", I(args, 1), false, ArgBool(args, 2), ArgBool(args, 3), false,
                           I(args, 4), I(args, 5)));
}

SURFACE_BUILTIN(sprite_delete) {
    NEED(1)
    real(result, SpriteDelete(I(args, 0)) ? 1 : -1);
}

#undef NEED
#undef SURFACE_BUILTIN

}

// [SECTION] Registration

void RegisterSurfaceBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"draw_sprite", F_draw_sprite, 4},
        {"draw_sprite_ext", F_draw_sprite_ext, 9},
        {"sprite_exists", F_sprite_exists, 1},
        {"sprite_add", F_sprite_add, 6},
        {"sprite_delete", F_sprite_delete, 1},
        {"sprite_get_width", F_sprite_get_width, 1},
        {"sprite_get_height", F_sprite_get_height, 1},
        {"surface_create", F_surface_create, 2},
        {"surface_free", F_surface_free, 1},
        {"surface_exists", F_surface_exists, 1},
        {"surface_get_width", F_surface_get_width, 1},
        {"surface_get_height", F_surface_get_height, 1},
        {"surface_get_target", F_surface_get_target, 0},
        {"surface_set_target", F_surface_set_target, 1},
        {"surface_get_target_ext", F_surface_get_target_ext, 1},
        {"surface_set_target_ext", F_surface_set_target_ext, 2},
        {"surface_reset_target", F_surface_reset_target, 0},
        {"draw_surface", F_draw_surface, 3},
        {"draw_surface_ext", F_draw_surface_ext, 8},
        {"surface_save", F_surface_save, 2},
        {"surface_getpixel", F_surface_getpixel, 3},
        {"surface_getpixel_ext", F_surface_getpixel_ext, 3},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea SURFACE_AREA(RegisterSurfaceBuiltins);
