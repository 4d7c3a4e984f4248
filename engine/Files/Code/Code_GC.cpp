#include "engine/Files/Code/Code_GC.h"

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

void GCFreeAllObjects() {
    // Members may refer to other objects; nothing reads them while freeing,
    // as values of object kind hold no count.
    std::vector<ZBObjectBase*> all;
    all.swap(objects());
    for (ZBObjectBase* obj : all) delete obj;
    roots().clear();
}
