// Instance collision geometry: the bounding box from the mask sprite, the
// rotated mask rectangle, and the point, rectangle and instance tests.
// Every test is box first (cheap rejection), then the rotated box when the
// sprite asks for one, then the per-pixel masks.
//
// [SECTION] Oriented boxes
// [SECTION] Bounding box
// [SECTION] Shape tests
#include "engine/Files/Code/Code_Instance.h"

#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Room/Room_CollisionTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool OptionExactBBox = false;

namespace {

constexpr float DEGREES_TO_RADIANS = 3.1415927f / 180.0f;
constexpr uint32_t NEVER_COLLIDES = INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_MANAGED_DESTROY;

// With the exact-box option one pixel beyond the right and bottom edges
// still counts; without it the edges themselves are outside.
float tolerance() { return OptionExactBBox ? 1.0f : -0.00001f; }

// The mask sprite when it exists (the box needs no frames).
const CSprite* mask_sprite(const CInstance* inst) {
    return GetSprite(inst->maskIndex >= 0 ? inst->maskIndex : inst->spriteIndex);
}

// A mask the shape tests can use: it exists and has frames.
const CSprite* usable_mask(const CInstance* inst) {
    const CSprite* mask = mask_sprite(inst);
    return mask != nullptr && mask->GetFrameCount() > 0 ? mask : nullptr;
}

// TODO(graphics): per-pixel masks are not unpacked from the game data yet; a
// sprite without built masks passes its mask test, so the boxes decide.
bool masks_pass() { return true; }

void refresh(CInstance* inst) {
    if ((inst->flags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->ComputeBoundingBox(true);
}

struct Rect {
    float left, top, right, bottom;
};

// The mask rectangle relative to the position, before rotation.
Rect local_rect(const CInstance* inst, const CSprite* mask) {
    float b[4];
    mask->GetBBox(b);
    const auto ox = static_cast<float>(mask->GetXOrigin());
    const auto oy = static_cast<float>(mask->GetYOrigin());
    return {(std::min(b[0], b[2]) - ox) * inst->imageXScale, (std::min(b[1], b[3]) - oy) * inst->imageYScale,
            (std::max(b[0], b[2]) - ox + 1) * inst->imageXScale,
            (std::max(b[1], b[3]) - oy + 1) * inst->imageYScale};
}

// The interval of the four points projected on (ax, ay).
std::pair<float, float> project(const float xs[4], const float ys[4], float ax, float ay) {
    float lo = xs[0] * ax + ys[0] * ay;
    float hi = lo;
    for (int i = 1; i < 4; ++i) {
        const float d = xs[i] * ax + ys[i] * ay;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return {lo, hi};
}

// True when the edges of the first quad give an axis that separates them.
bool separated_by_edges(const float ax[4], const float ay[4], const float bx[4], const float by[4]) {
    for (int i = 0; i < 2; ++i) {
        const float ex = ax[i + 1] - ax[i];
        const float ey = ay[i + 1] - ay[i];
        const auto a = project(ax, ay, ex, ey);
        const auto b = project(bx, by, ex, ey);
        if (a.second < b.first || b.second < a.first) return true;
    }
    return false;
}

void rect_corners(float x1, float y1, float x2, float y2, float xs[4], float ys[4]) {
    const float l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    xs[0] = l, ys[0] = t, xs[1] = r, ys[1] = t, xs[2] = r, ys[2] = b, xs[3] = l, ys[3] = b;
}

}  // namespace

// [SECTION] Oriented boxes

bool OrientedBox::ContainsPoint(float px, float py) const {
    // Along each of two adjacent edges, measured from the edge's start.
    for (int i = 0; i < 2; ++i) {
        const float ex = x[i + 1] - x[i];
        const float ey = y[i + 1] - y[i];
        const float along = (px - x[i]) * ex + (py - y[i]) * ey;
        if (along < 0 || along > ex * ex + ey * ey) return false;
    }
    return true;
}

bool OrientedBox::IntersectsQuad(const float qx[4], const float qy[4]) const {
    return !separated_by_edges(x, y, qx, qy) && !separated_by_edges(qx, qy, x, y);
}

// [SECTION] Bounding box

void CInstance::SetPosition(float newX, float newY) {
    if (newX == x && newY == y) return;
    x = newX;
    y = newY;
    flags |= INSTANCE_FLAG_BBOX_DIRTY;
}

void CInstance::ComputeBoundingBox(bool updateTree) {
    const TreeRect before = InstanceTreeRect(this);
    const CSprite* mask = mask_sprite(this);
    if (mask == nullptr) {
        bboxLeft = bboxRight = x;
        bboxTop = bboxBottom = y;
        flags &= ~(INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE);
        if (updateTree) CollisionTreeUpdateInstance(this, before);
        return;
    }
    const Rect local = local_rect(this, mask);
    if (imageAngle == 0) {
        float b[4];
        mask->GetBBox(b);
        const auto ox = static_cast<float>(mask->GetXOrigin());
        const auto oy = static_cast<float>(mask->GetYOrigin());
        bboxLeft = (b[0] - ox) * imageXScale + x;
        bboxRight = bboxLeft + (b[2] - b[0] + 1) * imageXScale;
        bboxTop = (b[1] - oy) * imageYScale + y;
        bboxBottom = bboxTop + (b[3] - b[1] + 1) * imageYScale;
        if (OptionExactBBox)
            for (float* f : {&bboxLeft, &bboxRight, &bboxTop, &bboxBottom}) *f = std::round(*f);
        // Negative scales turn the box over.
        if (bboxLeft > bboxRight) std::swap(bboxLeft, bboxRight);
        if (bboxTop > bboxBottom) std::swap(bboxTop, bboxBottom);
        if (OptionExactBBox) {
            bboxRight -= 1;
            bboxBottom -= 1;
        }
    } else {
        const float radians = imageAngle * DEGREES_TO_RADIANS;
        const float c = std::cos(radians), s = std::sin(radians);
        const float us[4] = {local.left, local.right, local.right, local.left};
        const float vs[4] = {local.top, local.top, local.bottom, local.bottom};
        for (int i = 0; i < 4; ++i) {
            const float px = x + us[i] * c + vs[i] * s;
            const float py = y - us[i] * s + vs[i] * c;
            bboxLeft = i == 0 ? px : std::min(bboxLeft, px);
            bboxRight = i == 0 ? px : std::max(bboxRight, px);
            bboxTop = i == 0 ? py : std::min(bboxTop, py);
            bboxBottom = i == 0 ? py : std::max(bboxBottom, py);
        }
        if (OptionExactBBox) {
            bboxLeft = std::round(bboxLeft);
            bboxTop = std::round(bboxTop);
            bboxRight = std::round(bboxRight) - 1;
            bboxBottom = std::round(bboxBottom) - 1;
        }
    }
    if (mask->IsPrecise())
        flags |= INSTANCE_FLAG_PRECISE;
    else
        flags &= ~INSTANCE_FLAG_PRECISE;
    flags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    if (updateTree) CollisionTreeUpdateInstance(this, before);
}

void CInstance::GetOrientedBox(OrientedBox* out) const {
    const CSprite* mask = mask_sprite(this);
    if (mask == nullptr) {
        *out = OrientedBox{};
        return;
    }
    const Rect local = local_rect(this, mask);
    const float radians = -imageAngle * DEGREES_TO_RADIANS;
    const float c = std::cos(radians), s = std::sin(radians);
    const float us[4] = {local.left, local.right, local.right, local.left};
    const float vs[4] = {local.top, local.top, local.bottom, local.bottom};
    for (int i = 0; i < 4; ++i) {
        out->x[i] = (x - 0.5f) + us[i] * c - vs[i] * s;
        out->y[i] = (y - 0.5f) + vs[i] * c + us[i] * s;
    }
}

// [SECTION] Shape tests

bool CInstance::CollidesWithPoint(float px, float py, bool precise) {
    if ((flags & NEVER_COLLIDES) != 0) return false;
    refresh(this);
    const float t = tolerance();
    if (!(bboxLeft <= px && px < bboxRight + t && bboxTop <= py && py < bboxBottom + t)) return false;
    const CSprite* mask = usable_mask(this);
    if (mask == nullptr) return false;
    if (mask->IsRotatedBox()) {
        OrientedBox box;
        GetOrientedBox(&box);
        if (!box.ContainsPoint(px, py)) return false;
    }
    if (precise && (flags & INSTANCE_FLAG_PRECISE) != 0) return masks_pass();
    return true;
}

bool CInstance::CollidesWithRectangle(float x1, float y1, float x2, float y2, bool precise) {
    if ((flags & NEVER_COLLIDES) != 0) return false;
    refresh(this);
    const float t = tolerance();
    const float lo_x = std::min(x1, x2), hi_x = std::max(x1, x2);
    const float lo_y = std::min(y1, y2), hi_y = std::max(y1, y2);
    if (!(lo_x < bboxRight + t && bboxLeft <= hi_x && lo_y < bboxBottom + t && bboxTop <= hi_y)) return false;
    const CSprite* mask = usable_mask(this);
    if (mask == nullptr) return false;
    if (mask->IsRotatedBox()) {
        OrientedBox box;
        GetOrientedBox(&box);
        float xs[4], ys[4];
        rect_corners(x1, y1, x2, y2, xs, ys);
        if (!box.IntersectsQuad(xs, ys)) return false;
    }
    if (precise && (flags & INSTANCE_FLAG_PRECISE) != 0) return masks_pass();
    return true;
}

bool CInstance::CollidesWithInstance(CInstance* other, bool refreshBoxes) {
    if (other == this || other == nullptr) return false;
    if ((flags & NEVER_COLLIDES) != 0 || (other->flags & NEVER_COLLIDES) != 0) return false;
    if (refreshBoxes) {
        refresh(this);
        refresh(other);
    }
    const float t = tolerance();
    if (bboxLeft >= other->bboxRight + t || other->bboxLeft >= bboxRight + t || bboxTop >= other->bboxBottom + t ||
        other->bboxTop >= bboxBottom + t)
        return false;
    const CSprite* mine = usable_mask(this);
    const CSprite* theirs = usable_mask(other);
    if (mine == nullptr || theirs == nullptr) return false;
    if (mine->IsRotatedBox() || theirs->IsRotatedBox()) {
        OrientedBox a, b;
        GetOrientedBox(&a);
        other->GetOrientedBox(&b);
        if (!a.IntersectsQuad(b.x, b.y)) return false;
    }
    if (((flags | other->flags) & INSTANCE_FLAG_PRECISE) != 0) return masks_pass();
    return true;
}
