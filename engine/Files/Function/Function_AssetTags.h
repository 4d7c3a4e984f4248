#pragma once
// The tags of one asset, named by its name or by index and kind (handlers
// named F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

void RegisterAssetTagBuiltins(BuiltinRegistrar reg);

// The first asset with that name and its kind (object 0, room 3); -1 when
// none.
int32_t FindAssetByName(const char* name, int32_t* outKind);
// The asset's name; null when it does not exist.
const char* GetAssetName(int32_t index, int32_t kind);

#define ASSET_TAG_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

ASSET_TAG_BUILTIN(asset_get_tags);
ASSET_TAG_BUILTIN(asset_add_tags);
ASSET_TAG_BUILTIN(asset_remove_tags);
ASSET_TAG_BUILTIN(asset_has_tags);
ASSET_TAG_BUILTIN(asset_has_any_tag);
ASSET_TAG_BUILTIN(asset_clear_tags);
ASSET_TAG_BUILTIN(tag_get_asset_ids);
ASSET_TAG_BUILTIN(tag_get_assets);

#undef ASSET_TAG_BUILTIN
