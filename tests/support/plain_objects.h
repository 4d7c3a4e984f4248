#pragma once
// An object table of plain objects (a name and a parent each, no events),
// for tests of variable access and instance walks. Free it with
// ObjectTableFree().

#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Object/Object_Resource.h"

#include <vector>

struct PlainObject {
    const char* name;
    int32_t parent = -1;
};

inline void load_plain_objects(const std::vector<PlainObject>& objects) {
    std::vector<ObjectEntryRecord> records(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        records[i].exists = true;
        records[i].name = objects[i].name;
        records[i].parent = objects[i].parent;
    }
    ObjectTableCreate();
    ObjectTableLoad(records, {});
}
