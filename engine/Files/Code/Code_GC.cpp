#include "engine/Files/Code/Code_GC.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Object.h"

#include <vector>

namespace {

std::vector<ZBObjectBase*>& objects() {
    static std::vector<ZBObjectBase*> list;
    return list;
}

std::vector<ZBObjectBase*>& roots() {
    static std::vector<ZBObjectBase*> stack;
    return stack;
}

}  // namespace

void GCRegisterObject(ZBObjectBase* obj) {
    obj->tableIndex = static_cast<int32_t>(objects().size());
    objects().push_back(obj);
}

void GCWriteBarrier(ZBObjectBase*, ZBObjectBase*) {}

void PushGCRoot(ZBObjectBase* obj) { roots().push_back(obj); }

void PopGCRoots(int32_t count) {
    auto& r = roots();
    r.resize(r.size() >= static_cast<size_t>(count) ? r.size() - count : 0);
}

ZBObjectBase* PeekGCRoot() { return roots().empty() ? nullptr : roots().back(); }

int64_t GCObjectCount() { return static_cast<int64_t>(objects().size()); }

namespace {

// References between collected objects hold no count the destructors could
// honour once their targets are gone: forget them first, then free.
void forget_object_reference(RValue* v) {
    const uint32_t kind = KindOf(*v);
    if (kind == VALUE_ARRAY || kind == VALUE_OBJECT) ResetValue(v);
}

void forget_object_references(ZBObjectBase* obj) {
    if (obj->objectKind == OBJECT_KIND_ARRAY) {
        auto* arr = static_cast<RefDynamicArrayOfRValue*>(obj);
        for (int32_t i = 0; i < arr->length; ++i) forget_object_reference(&arr->elements[i]);
    }
    if (obj->members != nullptr)
        for (int32_t i = 0; i < obj->members->Count(); ++i) forget_object_reference(obj->members->ValueAt(i));
    obj->prototype = nullptr;
}

}  // namespace

void GCFreeAllObjects() {
    std::vector<ZBObjectBase*> all;
    all.swap(objects());
    for (ZBObjectBase* obj : all) forget_object_references(obj);
    for (ZBObjectBase* obj : all) delete obj;
    roots().clear();
}
