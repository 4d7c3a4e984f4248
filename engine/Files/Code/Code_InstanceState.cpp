#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueSerialise.h"

#include <algorithm>
#include <vector>

// Little-endian s32, u32 and f32, as every other saved record.

namespace {

class StateWriter {
public:
    explicit StateWriter(IBuffer* buffer) : m_buffer(buffer) {}
    void s32(int32_t v) { m_buffer->WriteBytes(&v, 4, 1); }
    void u32(uint32_t v) { m_buffer->WriteBytes(&v, 4, 1); }
    void f32(float v) { m_buffer->WriteBytes(&v, 4, 1); }

private:
    IBuffer* m_buffer;
};

class StateReader {
public:
    explicit StateReader(IBuffer* buffer) : m_buffer(buffer) {}
    int32_t s32() { return read<int32_t>(); }
    uint32_t u32() { return read<uint32_t>(); }
    float f32() { return read<float>(); }
    bool ok() const { return m_ok; }

private:
    template <class T>
    T read() {
        T v{};
        if (m_buffer->ReadBytes(&v, 4, 1) != 4) m_ok = false;  // answers bytes
        return v;
    }
    IBuffer* m_buffer;
    bool m_ok = true;
};

}  // namespace

void CInstance::WriteState(IBuffer* buffer) {
    // The box written is the one the instance has now.
    if ((flags & INSTANCE_FLAG_BBOX_DIRTY) != 0) ComputeBoundingBox(true);
    StateWriter w(buffer);
    w.s32(id);
    w.u32(flags);
    w.s32(objectIndex);
    w.s32(spriteIndex);
    for (float f : {imageIndex, imageSpeed, imageXScale, imageYScale, imageAngle, imageAlpha}) w.f32(f);
    w.u32(imageBlend);
    w.s32(maskIndex);
    w.f32(depth);
    for (float f : {x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravityDirection, gravity,
                    hspeed, vspeed})
        w.f32(f);
    for (float f : {bboxLeft, bboxRight, bboxTop, bboxBottom}) w.f32(f);
    w.s32((flags & INSTANCE_FLAG_PERSISTENT) != 0 ? 1 : 0);
    for (int32_t alarm : alarms) w.s32(alarm);
    if (pathRecord == nullptr) {
        w.s32(0);
    } else {
        const PathAndTimeLine& p = *pathRecord;
        w.s32(1);
        w.s32(p.pathIndex);
        for (float f : {p.pathPosition, p.pathPositionPrevious, p.pathSpeed, p.pathScale, p.pathOrientation}) w.f32(f);
        w.s32(p.pathEndAction);
        w.f32(p.pathOriginX);
        w.f32(p.pathOriginY);
        w.s32(p.timelineIndex);
        for (float f : {p.timelinePositionPrevious, p.timelinePosition, p.timelineSpeed}) w.f32(f);
    }
    w.s32(layerId);
    // Members in identifier order, so equal states give equal bytes.
    std::vector<std::pair<int32_t, RValue*>> list;
    if (members != nullptr) members->ForEach([&list](const MemberMap::Entry& e) { list.emplace_back(e.key, e.value); });
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    w.s32(static_cast<int32_t>(list.size()));
    for (const auto& [memberId, cell] : list) {
        w.s32(memberId);
        WriteValueToBuffer(buffer, *cell);
    }
}

bool CInstance::ReadState(IBuffer* buffer, bool join) {
    StateReader r(buffer);
    // The id map chains by id: the instance moves with its new id.
    const bool mapped = GetInstanceById(id) == this;
    if (mapped) InstanceIdMapRemove(this);
    id = r.s32();
    if (mapped) InstanceIdMapAdd(this);
    const uint32_t stored = r.u32();
    flags = (stored & ~INSTANCE_FLAG_ON_LAYER) | (flags & INSTANCE_FLAG_ON_LAYER);
    const int32_t storedObject = r.s32();
    spriteIndex = r.s32();
    for (float* f : {&imageIndex, &imageSpeed, &imageXScale, &imageYScale, &imageAngle, &imageAlpha}) *f = r.f32();
    imageBlend = r.u32();
    maskIndex = r.s32();
    depth = r.f32();
    for (float* f : {&x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction,
                     &gravityDirection, &gravity, &hspeed, &vspeed})
        *f = r.f32();
    for (float* f : {&bboxLeft, &bboxRight, &bboxTop, &bboxBottom}) *f = r.f32();
    const bool persistent = r.s32() != 0;
    for (int32_t& alarm : alarms) alarm = r.s32();
    if (r.s32() != 0) {
        PathAndTimeLine& p = *PathRecord();
        p.pathIndex = r.s32();
        p.pathPosition = std::clamp(r.f32(), 0.0f, 1.0f);
        for (float* f : {&p.pathPositionPrevious, &p.pathSpeed, &p.pathScale, &p.pathOrientation}) *f = r.f32();
        p.pathEndAction = r.s32();
        p.pathOriginX = r.f32();
        p.pathOriginY = r.f32();
        p.timelineIndex = r.s32();
        for (float* f : {&p.timelinePositionPrevious, &p.timelinePosition, &p.timelineSpeed}) *f = r.f32();
    }
    layerId = r.s32();
    // SetObject takes sprite, mask and depth from the object; the record's
    // own values win.
    const int32_t keepSprite = spriteIndex, keepMask = maskIndex;
    const float keepDepth = depth;
    const uint32_t keepFlags = flags;
    SetObject(storedObject, join && (stored & INSTANCE_FLAG_DEACTIVATED) == 0);
    spriteIndex = keepSprite;
    maskIndex = keepMask;
    depth = keepDepth;
    flags = keepFlags;
    knownFrameCount = -1.0f;
    flags = persistent ? (flags | INSTANCE_FLAG_PERSISTENT) : (flags & ~INSTANCE_FLAG_PERSISTENT);
    const int32_t count = r.s32();
    for (int32_t i = 0; r.ok() && i < count; ++i) {
        const int32_t memberId = r.s32();
        if (!r.ok()) break;
        RValue value = MakeUndefined();
        const bool read = ReadValueFromBuffer(buffer, &value);
        RValue* cell = GetOrAddMapMember(memberId);
        FreeValue(cell);
        *cell = value;  // the cell takes the read value's reference
        if (!read) return false;
    }
    return r.ok();
}

void CInstance::CopyFrom(const CInstance* other, bool join) {
    knownFrameCount = -1.0f;
    id = other->id;
    SetObject(other->objectIndex, join);
    spriteIndex = other->spriteIndex;
    imageIndex = other->imageIndex;
    imageSpeed = other->imageSpeed;
    imageXScale = other->imageXScale;
    imageYScale = other->imageYScale;
    imageAngle = other->imageAngle;
    imageAlpha = other->imageAlpha;
    imageBlend = other->imageBlend;
    maskIndex = other->maskIndex;
    depth = other->depth;
    listDepth = other->listDepth;
    x = other->x;
    y = other->y;
    xstart = other->xstart;
    ystart = other->ystart;
    xprevious = other->xprevious;
    yprevious = other->yprevious;
    direction = other->direction;
    speed = other->speed;
    friction = other->friction;
    gravityDirection = other->gravityDirection;
    gravity = other->gravity;
    hspeed = other->hspeed;
    vspeed = other->vspeed;
    bboxLeft = other->bboxLeft;
    bboxTop = other->bboxTop;
    bboxRight = other->bboxRight;
    bboxBottom = other->bboxBottom;
    std::copy(std::begin(other->alarms), std::end(other->alarms), std::begin(alarms));
    const GCRootScope root(this);
    ReleaseMembers(false, nullptr);
    if (other->members != nullptr) {
        std::vector<int32_t> ids;
        other->members->ForEach([&](const MemberMap::Entry& e) { ids.push_back(e.key); });
        for (const int32_t memberId : ids) {
            const RValue* from = const_cast<CInstance*>(other)->FindMapMember(memberId);
            if (from == nullptr) continue;
            RValue* cell = GetOrAddMapMember(memberId);
            CopyValue(cell, from);
        }
    }
    flags = other->flags;
    if (other->pathRecord != nullptr) *PathRecord() = *other->pathRecord;
    layerId = other->layerId;
}
