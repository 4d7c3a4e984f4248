#pragma once
// Object instances (object kind 1) and the least view of rooms and objects
// that variable access and with statements need until the room and object
// tables take it over.
//
// [SECTION] CInstance
// [SECTION] Instance lists

#include "engine/Files/Code/Code_Object.h"

#include <array>
#include <cstdint>
#include <string>

class IBuffer;
#include <vector>

constexpr uint32_t INSTANCE_FLAG_DESTROYED = 1u << 0;
constexpr uint32_t INSTANCE_FLAG_DEACTIVATED = 1u << 1;
constexpr uint32_t INSTANCE_FLAG_BBOX_DIRTY = 1u << 3;
constexpr uint32_t INSTANCE_FLAG_VISIBLE = 1u << 4;
constexpr uint32_t INSTANCE_FLAG_SOLID = 1u << 5;
constexpr uint32_t INSTANCE_FLAG_PERSISTENT = 1u << 6;
// The mask sprite has per-pixel masks (set with the bounding box).
constexpr uint32_t INSTANCE_FLAG_PRECISE = 1u << 9;
constexpr uint32_t INSTANCE_FLAG_ON_LAYER = 1u << 10;
constexpr uint32_t INSTANCE_FLAG_IN_COLLISION_TREE = 1u << 15;
// Made with a creator struct (both bits are set together).
constexpr uint32_t INSTANCE_FLAG_HAS_CREATOR = 1u << 16;
constexpr uint32_t INSTANCE_FLAG_CREATOR_SET = 1u << 17;
constexpr uint32_t INSTANCE_FLAG_OBJECT_CHANGE = 1u << 18;
constexpr uint32_t INSTANCE_FLAG_IN_INACTIVE_LIST = 1u << 19;
constexpr uint32_t INSTANCE_FLAG_MANAGED_DESTROY = 1u << 20;
constexpr uint32_t INSTANCE_FLAG_MANAGED = 1u << 21;
// The pending managed destruction runs the Destroy event too.
constexpr uint32_t INSTANCE_FLAG_MANAGED_DESTROY_EVENTS = 1u << 22;
// Walks over instances skip these; access by identifier skips only the
// destroyed and the pending managed destruction.
constexpr uint32_t INSTANCE_EXCLUDED_FLAGS = INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DEACTIVATED |
                                             INSTANCE_FLAG_MANAGED_DESTROY;
constexpr uint32_t INSTANCE_GONE_FLAGS = INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_MANAGED_DESTROY;
constexpr int32_t INSTANCE_ALARM_COUNT = 12;

// [SECTION] CInstance
// The game's exact-box option: integer boxes whose right and bottom are the
// last pixel inside, and a tolerance of one pixel in the box tests.
extern bool OptionExactBBox;

// The rotated mask rectangle: top-left, top-right, bottom-right,
// bottom-left. Tests are separating-axis tests over both shapes' edges.
struct OrientedBox {
    float x[4] = {0, 0, 0, 0};
    float y[4] = {0, 0, 0, 0};

    bool ContainsPoint(float px, float py) const;
    bool IntersectsQuad(const float qx[4], const float qy[4]) const;
};

struct PathAndTimeLine {
    int32_t pathIndex = -1;
    float pathPosition = 0, pathPositionPrevious = 0, pathSpeed = 0, pathScale = 0, pathOrientation = 0;
    int32_t pathEndAction = 0;
    float pathOriginX = 0, pathOriginY = 0;
    int32_t timelineIndex = -1;
    float timelinePositionPrevious = 0, timelinePosition = 0, timelineSpeed = 1.0f;
};

class CInstance : public ZBObjectBase {
public:
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool join);
    ~CInstance() override;
    // Out of every instance list on the main thread, before the collector
    // (possibly on its own thread) frees the instance.
    void PreFree() override;
    // The base marking, then the creator struct the instance holds.
    bool Mark(uint32_t* markBits, int32_t bitCount) override;

    void SetObject(int32_t objectIndex, bool join);
    // The object changes at once; the object's lists follow when the change
    // is applied, so the instance stays listed under its previous object.
    void ChangeObject(int32_t objectIndex);
    void Deactivate();
    void Activate();
    void SetDeactivated(bool deactivated);
    int32_t GetAlarm(int32_t i) const;
    void SetAlarm(int32_t i, int32_t value);
    // The state record of saved rooms: fields, path and time-line record,
    // then every member by identifier. ReadState keeps the on-layer bit and
    // answers false when the record is cut short.
    void WriteState(IBuffer* buffer);
    bool ReadState(IBuffer* buffer, bool join);
    // Takes over other's whole state, its id included; the object's lists
    // are joined with join (the caller puts it on the object's own list).
    // Sprite, mask and depth stay other's even where the object differs.
    void CopyFrom(const CInstance* other, bool join);
    // Destroy then Clean Up events, once; the sweep frees it later.
    void DestroyWithEvent();
    // Made on first use by any path or time-line setter.
    PathAndTimeLine* PathRecord();

    // Motion: the component speeds and the direction/speed pair follow each
    // other; values within 0.0001 of a whole number snap to it.
    void SetHSpeed(float v);
    void SetVSpeed(float v);
    // Normalised into 0..360.
    void SetDirection(float d);
    void SetSpeed(float s);
    void UpdateDirectionSpeed();
    void UpdateHVSpeed();
    // Adds the motion (direction in degrees, y down) to the component speeds.
    void MotionAdd(float d, float s);
    // Once a step: friction slows the speed towards 0 without reversing it,
    // then gravity adds its motion.
    void ApplyFrictionGravity();
    // On a change: stored and the bounding box marked dirty.
    void SetMaskIndex(int32_t index);
    void SetPosition(float newX, float newY);

    // Collision geometry. The mask is the mask index when set, else the
    // sprite; without one the box is the position and nothing collides.
    void ComputeBoundingBox(bool updateTree);
    void GetOrientedBox(OrientedBox* out) const;
    // A dirty box is recomputed first (the collision tree told).
    bool CollidesWithPoint(float px, float py, bool precise);
    bool CollidesWithRectangle(float x1, float y1, float x2, float y2, bool precise);
    // Never with itself; refreshBoxes recomputes dirty boxes of both.
    bool CollidesWithInstance(CInstance* other, bool refreshBoxes);
    // Clamped to 0..1; the path record is made when missing.
    void SetPathPosition(float position);
    void SetPathPositionPrevious(float position);

    bool IsExcluded() const { return (flags & INSTANCE_EXCLUDED_FLAGS) != 0; }
    bool IsGone() const { return (flags & INSTANCE_GONE_FLAGS) != 0; }

    uint64_t creationStep = 0;
    uint32_t flags = 0;
    int32_t id = 0;
    int32_t objectIndex = 0;
    int32_t previousObjectIndex = -1;  // until a pending object change is applied
    int32_t spriteIndex = -1;
    float imageIndex = 0, imageSpeed = 1.0f, imageXScale = 1.0f, imageYScale = 1.0f, imageAngle = 0,
          imageAlpha = 1.0f;
    uint32_t imageBlend = 0xFFFFFF;
    float x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
    float direction = 0, speed = 0, friction = 0, gravityDirection = 270.0f, gravity = 0, hspeed = 0, vspeed = 0;
    float bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int32_t alarms[INSTANCE_ALARM_COUNT];
    int64_t deferredDestroyFrame = -1;
    PathAndTimeLine* pathRecord = nullptr;
    // The struct given at creation (flags bits 16 and 17); kept by marking.
    ZBObjectBase* creator = nullptr;
    int32_t layerId = -1;
    int32_t maskIndex = -1;
    float depth = 0, listDepth = 0, knownFrameCount = -1.0f;
    // Bits 0-1: pointer inside (1) or outside (2) at the last update; bits
    // 2-3: which of those changed in it.
    uint16_t pointerOverState = 2;

private:
    void Teardown();
    bool m_tornDown = false;
};

// The shared "[[Instance]]" prototype, made with the first instance; its
// "toString" member is BuiltinClassToString.
ZBObjectBase* InstancePrototype();
// "{ name : value, ... }" over the object and its prototypes; a struct
// already being printed shows as "Warning: recursive struct found" in quotes.
void BuiltinClassToString(RValue* result, ZBObjectBase* object);

// [SECTION] Instance lists
class ObjectResource;

constexpr int32_t INSTANCE_ID_CHAINS = 512;

struct InstanceWorld {
    bool roomExists = false;
    std::vector<CInstance*> active;  // the current room's active list, in order
    std::vector<CInstance*> objectChangeList;
    std::vector<CInstance*> activationChangeList;
    // The instance id map: 512 chains by id AND 511, new entries at a
    // chain's end.
    std::array<std::vector<CInstance*>, INSTANCE_ID_CHAINS> idChains;
    int32_t idMapCount = 0;
    std::vector<CInstance*> inactive;          // the current room's deactivated instances
    std::vector<CInstance*> depthChangeList;   // re-placed by depth between phases
};

// Called as an instance leaves memory, so the object table can drop it.
extern void (*g_InstanceFreedHook)(CInstance* inst);

InstanceWorld& GetInstanceWorld();
// Forgets every instance (end of a run, tests); the object table stays.
void ResetInstanceWorld();
// The instance with that identifier, or null (no exclusion test).
CInstance* GetInstanceById(int32_t id);
// Every instance enters the map when made and leaves it when freed; a
// stored room's instances are out of it while the room is not current.
void InstanceIdMapAdd(CInstance* inst);
// Nothing when the instance is not in the map.
void InstanceIdMapRemove(CInstance* inst);
// The object table's record, or null.
const ObjectResource* GetObjectResource(int32_t index);
// True when the instance's object is index or descends from it.
bool InstanceIsOf(const CInstance* inst, int32_t objectIndex);
// The object's with-descendants list: the active instances of it and its
// descendants, in active-list order.
std::vector<CInstance*> ObjectInstancesWithDescendants(int32_t objectIndex);
