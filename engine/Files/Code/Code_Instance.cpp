#include "engine/Files/Code/Code_Instance.h"

#include "engine/Files/Object/Object_Resource.h"

#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCObjects.h"
#include "engine/Files/Code/Code_Gate.h"

#include <algorithm>

// [SECTION] The shared prototype

namespace {

ZBObjectBase* g_instancePrototype = nullptr;

// Forgets itself when the collector frees it (end of a run).
class InstancePrototypeObject final : public ZBObjectBase {
public:
    InstancePrototypeObject() : ZBObjectBase(0, VALUE_UNSET) {}
    ~InstancePrototypeObject() override {
        if (g_instancePrototype == this) g_instancePrototype = nullptr;
    }
};

void to_string_member(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    BuiltinClassToString(&result, reinterpret_cast<ZBObjectBase*>(self));
}

void remove_from(std::vector<CInstance*>& list, const CInstance* inst) {
    list.erase(std::remove(list.begin(), list.end(), inst), list.end());
}

void push_once(std::vector<CInstance*>& list, CInstance* inst) {
    if (std::find(list.begin(), list.end(), inst) == list.end()) list.push_back(inst);
}

}  // namespace

ZBObjectBase* InstancePrototype() {
    if (g_instancePrototype != nullptr) return g_instancePrototype;
    auto* proto = new InstancePrototypeObject();
    GCRegisterObject(proto);
    // Making the container may collect before it holds the prototype.
    {
        const GCRootScope root(proto);
        SetObjectClassName(proto, "[[Instance]]");
        g_instancePrototype = proto;
        GCContainerAdd(proto);  // shared by every instance; no script holds it
    }
    RValue method = MakeUnset();
    NewScriptRefValue(&method);
    auto* ref = static_cast<CScriptRef*>(method.obj);
    ref->builtin = to_string_member;
    ref->name = "toString";
    ObjectSetMemberValue(proto, "toString", &method, 0);
    return proto;
}

// [SECTION] CInstance

CInstance::CInstance(float x_, float y_, int32_t id_, int32_t objectIndex_, bool join)
    : ZBObjectBase(0, VALUE_UNSET), id(id_), x(x_), y(y_), xstart(x_), ystart(y_), xprevious(x_), yprevious(y_) {
    std::fill(std::begin(alarms), std::end(alarms), -1);
    objectKind = OBJECT_KIND_INSTANCE;
    className = "[[Instance]]";
    // The prototype first: making it may collect, and this instance is not
    // registered yet, so it cannot be taken for garbage.
    prototype = InstancePrototype();
    GCRegisterObject(this);
    InstanceIdMapAdd(this);
    SetObject(objectIndex_, join);
}

CInstance::~CInstance() {
    Teardown();
    delete pathRecord;
}

void CInstance::PreFree() {
    Teardown();
    ZBObjectBase::PreFree();
}

bool CInstance::Mark(uint32_t* markBits, int32_t bitCount) {
    if (!ZBObjectBase::Mark(markBits, bitCount)) return false;
    GCQueueForMark(creator, false);
    return true;
}

void CInstance::Teardown() {
    if (m_tornDown) return;
    m_tornDown = true;
    creator = nullptr;
    InstanceWorld& world = GetInstanceWorld();
    remove_from(world.objectChangeList, this);
    remove_from(world.activationChangeList, this);
    remove_from(world.active, this);
    InstanceIdMapRemove(this);
    remove_from(world.inactive, this);
    remove_from(world.depthChangeList, this);
    if (g_InstanceFreedHook != nullptr) g_InstanceFreedHook(this);
}

void CInstance::SetObject(int32_t index, bool join) {
    InstanceWorld& world = GetInstanceWorld();
    objectIndex = index < 0 ? 0 : index;
    if (join && world.roomExists) push_once(world.active, this);
    const ObjectResource* object = GetObjectResource(objectIndex);
    if (object == nullptr) return;
    maskIndex = object->maskIndex;
    depth = static_cast<float>(object->depth);
    spriteIndex = object->spriteIndex;
    auto set_flag = [this](uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
    set_flag(INSTANCE_FLAG_SOLID, (object->flags & 1u) != 0);
    set_flag(INSTANCE_FLAG_VISIBLE, (object->flags & 2u) != 0);
    set_flag(INSTANCE_FLAG_PERSISTENT, (object->flags & 4u) != 0);
    set_flag(INSTANCE_FLAG_MANAGED, (object->flags & 0x80u) != 0);
    flags |= INSTANCE_FLAG_BBOX_DIRTY;
}

void CInstance::ChangeObject(int32_t index) {
    if ((flags & INSTANCE_FLAG_OBJECT_CHANGE) == 0) {
        GetInstanceWorld().objectChangeList.push_back(this);
        flags |= INSTANCE_FLAG_OBJECT_CHANGE;
    }
    if (previousObjectIndex < 0) previousObjectIndex = objectIndex;
    const uint32_t managed = flags & INSTANCE_FLAG_MANAGED;
    SetObject(index, false);
    flags = (flags & ~INSTANCE_FLAG_MANAGED) | managed;
}

void CInstance::Deactivate() {
    if ((flags & INSTANCE_FLAG_IN_INACTIVE_LIST) == 0) push_once(GetInstanceWorld().activationChangeList, this);
    flags |= INSTANCE_FLAG_DEACTIVATED;
}

void CInstance::Activate() {
    if ((flags & INSTANCE_FLAG_IN_INACTIVE_LIST) != 0) push_once(GetInstanceWorld().activationChangeList, this);
    if ((flags & INSTANCE_FLAG_DEACTIVATED) != 0) flags |= INSTANCE_FLAG_BBOX_DIRTY;
    flags &= ~INSTANCE_FLAG_DEACTIVATED;
}

void CInstance::SetDeactivated(bool deactivated) {
    if (deactivated) {
        flags |= INSTANCE_FLAG_DEACTIVATED;
    } else {
        if ((flags & INSTANCE_FLAG_DEACTIVATED) != 0) flags |= INSTANCE_FLAG_BBOX_DIRTY;
        flags &= ~INSTANCE_FLAG_DEACTIVATED;
    }
}

int32_t CInstance::GetAlarm(int32_t i) const { return i >= 0 && i < INSTANCE_ALARM_COUNT ? alarms[i] : -1; }

void CInstance::SetAlarm(int32_t i, int32_t value) {
    if (i >= 0 && i < INSTANCE_ALARM_COUNT) alarms[i] = value;
}

PathAndTimeLine* CInstance::PathRecord() {
    if (pathRecord == nullptr) pathRecord = new PathAndTimeLine();
    return pathRecord;
}

// [SECTION] Instance lists

void (*g_InstanceFreedHook)(CInstance* inst) = nullptr;

InstanceWorld& GetInstanceWorld() {
    static InstanceWorld world;
    return world;
}

void ResetInstanceWorld() { GetInstanceWorld() = InstanceWorld{}; }

namespace {

std::vector<CInstance*>& id_chain(int32_t id) {
    return GetInstanceWorld().idChains[static_cast<size_t>(static_cast<uint32_t>(id) & (INSTANCE_ID_CHAINS - 1))];
}

}  // namespace

CInstance* GetInstanceById(int32_t id) {
    if (id < 0) return nullptr;
    for (CInstance* inst : id_chain(id))
        if (inst->id == id) return inst;
    return nullptr;
}

void InstanceIdMapAdd(CInstance* inst) {
    std::vector<CInstance*>& chain = id_chain(inst->id);
    if (std::find(chain.begin(), chain.end(), inst) != chain.end()) return;
    chain.push_back(inst);
    ++GetInstanceWorld().idMapCount;
}

void InstanceIdMapRemove(CInstance* inst) {
    std::vector<CInstance*>& chain = id_chain(inst->id);
    auto it = std::find(chain.begin(), chain.end(), inst);
    if (it == chain.end()) return;
    chain.erase(it);
    --GetInstanceWorld().idMapCount;
}

const ObjectResource* GetObjectResource(int32_t index) { return ObjectTableGet(index); }

namespace {

bool object_is_of(int32_t current, int32_t objectIndex) {
    // The depth bound stops a parent loop in bad data.
    for (int32_t steps = 0; current >= 0 && steps < 1000; ++steps) {
        if (current == objectIndex) return true;
        const ObjectResource* object = GetObjectResource(current);
        if (object == nullptr || object->parent == nullptr) return false;
        current = object->parent->index;
    }
    return false;
}

}  // namespace

bool InstanceIsOf(const CInstance* inst, int32_t objectIndex) { return object_is_of(inst->objectIndex, objectIndex); }

std::vector<CInstance*> ObjectInstancesWithDescendants(int32_t objectIndex) {
    std::vector<CInstance*> found;
    for (CInstance* inst : GetInstanceWorld().active) {
        const int32_t listed = inst->previousObjectIndex >= 0 ? inst->previousObjectIndex : inst->objectIndex;
        if (object_is_of(listed, objectIndex)) found.push_back(inst);
    }
    return found;
}
