#include "engine/Files/Code/Code_BuiltinArea.h"

namespace {

// Built on first use: areas register during static initialisation, in an
// order nothing fixes.
std::vector<BuiltinAreaRecord>& areas() {
    static std::vector<BuiltinAreaRecord> list;
    return list;
}

}  // namespace

BuiltinArea::BuiltinArea(BuiltinAreaProvider provide, const char* groupLabel) {
    areas().push_back({provide, groupLabel});
}

const std::vector<BuiltinAreaRecord>& BuiltinAreas() { return areas(); }
