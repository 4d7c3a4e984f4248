#pragma once
// The data-structure built-ins (handlers named F_<built-in name>), their
// registration and the direct forms compiled code and native extensions
// call without the built-in table.
//
// [SECTION] Registration and release mode
// [SECTION] Maps and lists
// [SECTION] Grids
// [SECTION] Stacks, queues and priority queues
// [SECTION] Direct forms

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

// [SECTION] Registration and release mode
// Calls reg for every built-in, in the order that fixes their table rows.
void RegisterDataStructureBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// Release mode turns the error checks off and puts the unguarded
// ds_grid_get and ds_grid_set in place (through replace); off again, the
// guarded ones come back.
void DsSetReleaseMode(bool release, void (*replace)(const char* name, TRoutine fn));

#define DS_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

DS_BUILTIN(ds_exists);
DS_BUILTIN(ds_set_precision);

// [SECTION] Maps and lists
DS_BUILTIN(ds_map_create);
DS_BUILTIN(ds_map_destroy);
DS_BUILTIN(ds_map_clear);
DS_BUILTIN(ds_map_copy);
DS_BUILTIN(ds_map_size);
DS_BUILTIN(ds_map_empty);
DS_BUILTIN(ds_map_add);
DS_BUILTIN(ds_map_set);
DS_BUILTIN(ds_map_set_pre);
DS_BUILTIN(ds_map_set_post);
DS_BUILTIN(ds_map_add_list);
DS_BUILTIN(ds_map_add_map);
DS_BUILTIN(ds_map_replace);
DS_BUILTIN(ds_map_replace_list);
DS_BUILTIN(ds_map_replace_map);
DS_BUILTIN(ds_map_delete);
DS_BUILTIN(ds_map_exists);
DS_BUILTIN(ds_map_find_value);
DS_BUILTIN(ds_map_is_map);
DS_BUILTIN(ds_map_is_list);
DS_BUILTIN(ds_map_find_first);
DS_BUILTIN(ds_map_find_last);
DS_BUILTIN(ds_map_find_next);
DS_BUILTIN(ds_map_find_previous);
DS_BUILTIN(ds_map_keys_to_array);
DS_BUILTIN(ds_map_values_to_array);
DS_BUILTIN(ds_map_write);
DS_BUILTIN(ds_map_read);

DS_BUILTIN(ds_list_create);
DS_BUILTIN(ds_list_destroy);
DS_BUILTIN(ds_list_clear);
DS_BUILTIN(ds_list_copy);
DS_BUILTIN(ds_list_size);
DS_BUILTIN(ds_list_empty);
DS_BUILTIN(ds_list_add);
DS_BUILTIN(ds_list_insert);
DS_BUILTIN(ds_list_replace);
DS_BUILTIN(ds_list_delete);
DS_BUILTIN(ds_list_set);
DS_BUILTIN(ds_list_set_post);
DS_BUILTIN(ds_list_set_pre);
DS_BUILTIN(ds_list_find_index);
DS_BUILTIN(ds_list_find_value);
DS_BUILTIN(ds_list_is_map);
DS_BUILTIN(ds_list_is_list);
DS_BUILTIN(ds_list_mark_as_map);
DS_BUILTIN(ds_list_mark_as_list);
DS_BUILTIN(ds_list_sort);
DS_BUILTIN(ds_list_shuffle);
DS_BUILTIN(ds_list_write);
DS_BUILTIN(ds_list_read);

// [SECTION] Grids
DS_BUILTIN(ds_grid_create);
DS_BUILTIN(ds_grid_destroy);
DS_BUILTIN(ds_grid_copy);
DS_BUILTIN(ds_grid_resize);
DS_BUILTIN(ds_grid_width);
DS_BUILTIN(ds_grid_height);
DS_BUILTIN(ds_grid_clear);
DS_BUILTIN(ds_grid_get);
DS_BUILTIN(ds_grid_set);
// The release-mode forms of ds_grid_get and ds_grid_set: no messages.
DS_BUILTIN(ds_grid_get_release);
DS_BUILTIN(ds_grid_set_release);
DS_BUILTIN(ds_grid_set_pre);
DS_BUILTIN(ds_grid_set_post);
DS_BUILTIN(ds_grid_add);
DS_BUILTIN(ds_grid_multiply);
DS_BUILTIN(ds_grid_set_region);
DS_BUILTIN(ds_grid_add_region);
DS_BUILTIN(ds_grid_multiply_region);
DS_BUILTIN(ds_grid_set_disk);
DS_BUILTIN(ds_grid_add_disk);
DS_BUILTIN(ds_grid_multiply_disk);
DS_BUILTIN(ds_grid_set_grid_region);
DS_BUILTIN(ds_grid_add_grid_region);
DS_BUILTIN(ds_grid_multiply_grid_region);
DS_BUILTIN(ds_grid_get_sum);
DS_BUILTIN(ds_grid_get_max);
DS_BUILTIN(ds_grid_get_min);
DS_BUILTIN(ds_grid_get_mean);
DS_BUILTIN(ds_grid_get_disk_sum);
DS_BUILTIN(ds_grid_get_disk_max);
DS_BUILTIN(ds_grid_get_disk_min);
DS_BUILTIN(ds_grid_get_disk_mean);
DS_BUILTIN(ds_grid_value_exists);
DS_BUILTIN(ds_grid_value_x);
DS_BUILTIN(ds_grid_value_y);
DS_BUILTIN(ds_grid_value_disk_exists);
DS_BUILTIN(ds_grid_value_disk_x);
DS_BUILTIN(ds_grid_value_disk_y);
DS_BUILTIN(ds_grid_shuffle);
DS_BUILTIN(ds_grid_sort);
DS_BUILTIN(ds_grid_write);
DS_BUILTIN(ds_grid_read);

// [SECTION] Stacks, queues and priority queues
DS_BUILTIN(ds_stack_create);
DS_BUILTIN(ds_stack_destroy);
DS_BUILTIN(ds_stack_clear);
DS_BUILTIN(ds_stack_copy);
DS_BUILTIN(ds_stack_size);
DS_BUILTIN(ds_stack_empty);
DS_BUILTIN(ds_stack_push);
DS_BUILTIN(ds_stack_pop);
DS_BUILTIN(ds_stack_top);
DS_BUILTIN(ds_stack_write);
DS_BUILTIN(ds_stack_read);

DS_BUILTIN(ds_queue_create);
DS_BUILTIN(ds_queue_destroy);
DS_BUILTIN(ds_queue_clear);
DS_BUILTIN(ds_queue_copy);
DS_BUILTIN(ds_queue_size);
DS_BUILTIN(ds_queue_empty);
DS_BUILTIN(ds_queue_enqueue);
DS_BUILTIN(ds_queue_dequeue);
DS_BUILTIN(ds_queue_head);
DS_BUILTIN(ds_queue_tail);
DS_BUILTIN(ds_queue_write);
DS_BUILTIN(ds_queue_read);

DS_BUILTIN(ds_priority_create);
DS_BUILTIN(ds_priority_destroy);
DS_BUILTIN(ds_priority_clear);
DS_BUILTIN(ds_priority_copy);
DS_BUILTIN(ds_priority_size);
DS_BUILTIN(ds_priority_empty);
DS_BUILTIN(ds_priority_add);
DS_BUILTIN(ds_priority_change_priority);
DS_BUILTIN(ds_priority_find_priority);
DS_BUILTIN(ds_priority_delete_value);
DS_BUILTIN(ds_priority_find_min);
DS_BUILTIN(ds_priority_delete_min);
DS_BUILTIN(ds_priority_find_max);
DS_BUILTIN(ds_priority_delete_max);
DS_BUILTIN(ds_priority_write);
DS_BUILTIN(ds_priority_read);

#undef DS_BUILTIN

// [SECTION] Direct forms
// Bad indices raise "Data structure with index does not exist." unless said otherwise.
void DsListClearDirect(int32_t listIndex);
void DsMapClearDirect(int32_t mapIndex);
void DsListAddInt64Direct(int32_t listIndex, int64_t value);
// Appends the map index as a number marked as an owned map.
void DsListAddMapDirect(int32_t listIndex, int32_t mapIndex);
// key -> the list index marked as an owned list; an invalid list raises
// "Invalid list index for value". False when not added.
bool DsMapAddListDirect(int32_t mapIndex, const char* key, int32_t listIndex);

// With the error checks on: a bad index raises, a cell outside writes the
// console line and gives undefined (or changes nothing).
void DsGridGetDirect(RValue* result, int32_t gridIndex, int32_t x, int32_t y);
void DsGridSetDirect(int32_t gridIndex, int32_t x, int32_t y, const RValue* value);

// args[0] is the stack, then the values; fewer than two raise the error.
void DsStackPushDirect(int32_t argc, const RValue* args);
// The popped value (undefined when empty or for a bad index).
RValue DsStackPopDirect(int32_t stackIndex);
