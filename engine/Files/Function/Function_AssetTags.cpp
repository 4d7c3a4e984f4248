#include "engine/Files/Function/Function_AssetTags.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Tags/Tags_Manager.h"

#include <optional>
#include <string_view>
#include <vector>

// [SECTION] Arguments
// [SECTION] Built-ins
// [SECTION] Registration

// [SECTION] Arguments

// TODO(lead): the other kinds (sprites, sounds, paths, fonts, time lines,
// scripts, shaders, sequences, curves) join when their tables exist, in the
// order object, sprite, sound, background, path, font, time line, script,
// room, shader, sequence, curve.
int32_t FindAssetByName(const char* name, int32_t* outKind) {
    if (const int32_t object = ObjectFindByName(name); object >= 0) {
        *outKind = 0;
        return object;
    }
    if (const int32_t room = FindRoomByName(name); room >= 0) {
        *outKind = 3;
        return room;
    }
    return -1;
}

const char* GetAssetName(int32_t index, int32_t kind) {
    switch (kind) {
    case 0: {
        const ObjectResource* object = ObjectTableGet(index);
        return object != nullptr ? object->name.c_str() : nullptr;
    }
    case 3: {
        const CRoom* room = RoomExists(index) ? GetRoom(index) : nullptr;
        return room != nullptr ? room->name.c_str() : nullptr;
    }
    default: return nullptr;
    }
}

namespace {

struct AssetRef {
    int32_t index = -1;
    int32_t kind = -1;
};

// Argument 0 by name, or by index with the kind at `kindArg`.
AssetRef asset_argument(const RValue* args, int kindArg) {
    AssetRef ref;
    if (KindOf(args[0]) == VALUE_STRING)
        ref.index = FindAssetByName(StringValueText(args[0]), &ref.kind);
    else {
        ref.index = ArgInt32(args, 0);
        ref.kind = ArgInt32(args, kindArg);
    }
    return ref;
}

// A string is one tag, an array its string elements; anything else is no
// list, with a console line naming the built-in.
std::optional<std::vector<std::string_view>> tag_list_argument(const RValue* args, int i, const char* builtin) {
    std::vector<std::string_view> texts;
    const RValue& v = args[i];
    if (KindOf(v) == VALUE_STRING) {
        texts.emplace_back(StringValueText(v));
        return texts;
    }
    if (KindOf(v) == VALUE_ARRAY) {
        if (v.arr == nullptr) {
            g_DebugConsole->Output("%s: array parameter %d invalid\n", builtin, i + 1);
            return std::nullopt;
        }
        for (int32_t e = 0; e < ArrayLength(v.arr); ++e) {
            const RValue* element = ArrayElementAddr(v.arr, e);
            if (KindOf(*element) == VALUE_STRING) texts.emplace_back(StringValueText(*element));
        }
        return texts;
    }
    g_DebugConsole->Output("%s: parameter %d should be string or array of strings\n", builtin, i + 1);
    return std::nullopt;
}

// The count and kind checks shared by the four with a tag list; false after
// raising the error.
bool list_call_ok(int argc, const RValue* args, const char* name) {
    if (argc != 2 && argc != 3) {
        ReportRuntimeError("%s() - wrong number of arguments", name);
        return false;
    }
    if (argc == 2 && KindOf(args[0]) != VALUE_STRING) {
        ReportRuntimeError("%s() - asset type argument is required", name);
        return false;
    }
    return true;
}

using TagOperation = bool (*)(const AssetRef& asset, std::span<const std::string_view> tags);

void tag_list_builtin(RValue& result, int argc, const RValue* args, const char* name, TagOperation op) {
    result = MakeReal(0.0);
    if (!list_call_ok(argc, args, name)) return;
    const AssetRef asset = asset_argument(args, 2);
    const auto tags = tag_list_argument(args, 1, name);
    if (!tags) return;
    result = MakeReal(op(asset, *tags) ? 1.0 : 0.0);
}

// The two without a tag list; false after raising the error.
bool single_call_ok(int argc, const RValue* args, const char* name) {
    if (argc != 1 && argc != 2) {
        ReportRuntimeError("%s() - wrong number of arguments", name);
        return false;
    }
    if (argc == 1 && KindOf(args[0]) != VALUE_STRING) {
        ReportRuntimeError("%s() - asset type argument is required", name);
        return false;
    }
    return true;
}

}  // namespace

// [SECTION] Built-ins

void F_asset_get_tags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetArrayValue(&result, 0);
    if (!single_call_ok(argc, args, "asset_get_tags")) return;
    const AssetRef asset = asset_argument(args, 1);
    const std::vector<const char*>* tags = GetAssetTags(asset.index, asset.kind);
    if (tags == nullptr || tags->empty()) return;
    RefDynamicArrayOfRValue* array = SetArrayValue(&result, static_cast<int32_t>(tags->size()));
    for (size_t i = 0; i < tags->size(); ++i) SetStringValue(ArrayElementAddr(array, static_cast<int32_t>(i)), (*tags)[i]);
}

void F_asset_add_tags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    tag_list_builtin(result, argc, args, "asset_add_tags", [](const AssetRef& a, std::span<const std::string_view> t) {
        return AddAssetTags(a.index, a.kind, t);
    });
}

void F_asset_remove_tags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    tag_list_builtin(result, argc, args, "asset_remove_tags",
                     [](const AssetRef& a, std::span<const std::string_view> t) {
                         return RemoveAssetTags(a.index, a.kind, t);
                     });
}

void F_asset_has_tags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    tag_list_builtin(result, argc, args, "asset_has_tag", [](const AssetRef& a, std::span<const std::string_view> t) {
        return AssetHasTags(a.index, a.kind, t, true);
    });
}

void F_asset_has_any_tag(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    tag_list_builtin(result, argc, args, "asset_has_any_tag",
                     [](const AssetRef& a, std::span<const std::string_view> t) {
                         return AssetHasTags(a.index, a.kind, t, false);
                     });
}

void F_asset_clear_tags(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(0.0);
    if (!single_call_ok(argc, args, "asset_clear_tags")) return;
    const AssetRef asset = asset_argument(args, 1);
    result = MakeReal(ClearAssetTags(asset.index, asset.kind) ? 1.0 : 0.0);
}

void F_tag_get_asset_ids(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetArrayValue(&result, 0);
    if (argc != 2) {
        ReportRuntimeError("tag_get_asset_ids() - wrong number of arguments");
        return;
    }
    const auto tags = tag_list_argument(args, 0, "tag_get_asset_ids");
    if (!tags) return;
    const std::vector<TaggedAsset> found = GetAssetsWithTags(*tags, ArgInt32(args, 1));
    RefDynamicArrayOfRValue* array = SetArrayValue(&result, static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        *ArrayElementAddr(array, static_cast<int32_t>(i)) = MakeReal(found[i].index);
}

// Assets that no longer exist, or whose kind has no table here, are left out.
void F_tag_get_assets(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetArrayValue(&result, 0);
    if (argc != 1) {
        ReportRuntimeError("tag_get_assets() - wrong number of arguments");
        return;
    }
    const auto tags = tag_list_argument(args, 0, "tag_get_assets");
    if (!tags) return;
    std::vector<const char*> names;
    for (const TaggedAsset& asset : GetAssetsWithTags(*tags, -1))
        if (const char* name = GetAssetName(asset.index, asset.kind)) names.push_back(name);
    RefDynamicArrayOfRValue* array = SetArrayValue(&result, static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) SetStringValue(ArrayElementAddr(array, static_cast<int32_t>(i)), names[i]);
}

// [SECTION] Registration

void RegisterAssetTagBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"asset_get_tags", F_asset_get_tags, 1},
        {"asset_add_tags", F_asset_add_tags, 2},
        {"asset_remove_tags", F_asset_remove_tags, 2},
        {"asset_has_tags", F_asset_has_tags, 2},
        {"asset_has_any_tag", F_asset_has_any_tag, 2},
        {"asset_clear_tags", F_asset_clear_tags, 1},
        {"tag_get_asset_ids", F_tag_get_asset_ids, 2},
        {"tag_get_assets", F_tag_get_assets, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea ASSET_TAG_AREA(RegisterAssetTagBuiltins);
