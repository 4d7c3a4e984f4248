#pragma once
// Facade entries of the data-structure built-ins: maps, lists, grids,
// stacks, queues and priority queues, addressed by their handles.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(ds_exists);
inline Value ds_exists(const Arg& index, const Arg& kind) { return call(link_ds_exists, index, kind); }
VSL_BUILTIN_LINK(ds_set_precision);
inline Value ds_set_precision(const Arg& precision) { return call(link_ds_set_precision, precision); }
VSL_BUILTIN_LINK(ds_map_create);
inline Value ds_map_create() { return call(link_ds_map_create); }
inline Value ds_map_create(const Arg& bucket_count) { return call(link_ds_map_create, bucket_count); }
VSL_BUILTIN_LINK(ds_map_destroy);
inline Value ds_map_destroy(const Arg& map) { return call(link_ds_map_destroy, map); }
VSL_BUILTIN_LINK(ds_map_clear);
inline Value ds_map_clear(const Arg& map) { return call(link_ds_map_clear, map); }
VSL_BUILTIN_LINK(ds_map_copy);
inline Value ds_map_copy(const Arg& destination, const Arg& source) { return call(link_ds_map_copy, destination, source); }
VSL_BUILTIN_LINK(ds_map_size);
inline Value ds_map_size(const Arg& map) { return call(link_ds_map_size, map); }
VSL_BUILTIN_LINK(ds_map_empty);
inline Value ds_map_empty(const Arg& map) { return call(link_ds_map_empty, map); }
VSL_BUILTIN_LINK(ds_map_add);
inline Value ds_map_add(const Arg& map, const Arg& key, const Arg& value) { return call(link_ds_map_add, map, key, value); }
VSL_BUILTIN_LINK(ds_map_set);
inline Value ds_map_set(const Arg& map, const Arg& key, const Arg& value) { return call(link_ds_map_set, map, key, value); }
VSL_BUILTIN_LINK(ds_map_set_pre);
inline Value ds_map_set_pre(const Arg& map, const Arg& key, const Arg& value) { return call(link_ds_map_set_pre, map, key, value); }
VSL_BUILTIN_LINK(ds_map_set_post);
inline Value ds_map_set_post(const Arg& map, const Arg& key, const Arg& value) { return call(link_ds_map_set_post, map, key, value); }
VSL_BUILTIN_LINK(ds_map_add_list);
inline Value ds_map_add_list(const Arg& map, const Arg& key, const Arg& list) { return call(link_ds_map_add_list, map, key, list); }
VSL_BUILTIN_LINK(ds_map_add_map);
inline Value ds_map_add_map(const Arg& map, const Arg& key, const Arg& child_map) { return call(link_ds_map_add_map, map, key, child_map); }
VSL_BUILTIN_LINK(ds_map_replace);
inline Value ds_map_replace(const Arg& map, const Arg& key, const Arg& value) { return call(link_ds_map_replace, map, key, value); }
VSL_BUILTIN_LINK(ds_map_replace_list);
inline Value ds_map_replace_list(const Arg& map, const Arg& key, const Arg& list) { return call(link_ds_map_replace_list, map, key, list); }
VSL_BUILTIN_LINK(ds_map_replace_map);
inline Value ds_map_replace_map(const Arg& map, const Arg& key, const Arg& child_map) { return call(link_ds_map_replace_map, map, key, child_map); }
VSL_BUILTIN_LINK(ds_map_delete);
inline Value ds_map_delete(const Arg& map, const Arg& key) { return call(link_ds_map_delete, map, key); }
VSL_BUILTIN_LINK(ds_map_exists);
inline Value ds_map_exists(const Arg& map, const Arg& key) { return call(link_ds_map_exists, map, key); }
VSL_BUILTIN_LINK(ds_map_find_value);
inline Value ds_map_find_value(const Arg& map, const Arg& key) { return call(link_ds_map_find_value, map, key); }
VSL_BUILTIN_LINK(ds_map_is_map);
inline Value ds_map_is_map(const Arg& map, const Arg& key) { return call(link_ds_map_is_map, map, key); }
VSL_BUILTIN_LINK(ds_map_is_list);
inline Value ds_map_is_list(const Arg& map, const Arg& key) { return call(link_ds_map_is_list, map, key); }
VSL_BUILTIN_LINK(ds_map_find_first);
inline Value ds_map_find_first(const Arg& map) { return call(link_ds_map_find_first, map); }
VSL_BUILTIN_LINK(ds_map_find_last);
inline Value ds_map_find_last(const Arg& map) { return call(link_ds_map_find_last, map); }
VSL_BUILTIN_LINK(ds_map_find_next);
inline Value ds_map_find_next(const Arg& map, const Arg& key) { return call(link_ds_map_find_next, map, key); }
VSL_BUILTIN_LINK(ds_map_find_previous);
inline Value ds_map_find_previous(const Arg& map, const Arg& key) { return call(link_ds_map_find_previous, map, key); }
VSL_BUILTIN_LINK(ds_map_keys_to_array);
inline Value ds_map_keys_to_array(const Arg& map) { return call(link_ds_map_keys_to_array, map); }
inline Value ds_map_keys_to_array(const Arg& map, const Arg& array) { return call(link_ds_map_keys_to_array, map, array); }
VSL_BUILTIN_LINK(ds_map_values_to_array);
inline Value ds_map_values_to_array(const Arg& map) { return call(link_ds_map_values_to_array, map); }
inline Value ds_map_values_to_array(const Arg& map, const Arg& array) { return call(link_ds_map_values_to_array, map, array); }
VSL_BUILTIN_LINK(ds_map_write);
inline Value ds_map_write(const Arg& map) { return call(link_ds_map_write, map); }
VSL_BUILTIN_LINK(ds_map_read);
inline Value ds_map_read(const Arg& map, const Arg& text) { return call(link_ds_map_read, map, text); }
inline Value ds_map_read(const Arg& map, const Arg& text, const Arg& legacy) { return call(link_ds_map_read, map, text, legacy); }
VSL_BUILTIN_LINK(ds_list_create);
inline Value ds_list_create() { return call(link_ds_list_create); }
VSL_BUILTIN_LINK(ds_list_destroy);
inline Value ds_list_destroy(const Arg& list) { return call(link_ds_list_destroy, list); }
VSL_BUILTIN_LINK(ds_list_clear);
inline Value ds_list_clear(const Arg& list) { return call(link_ds_list_clear, list); }
VSL_BUILTIN_LINK(ds_list_copy);
inline Value ds_list_copy(const Arg& destination, const Arg& source) { return call(link_ds_list_copy, destination, source); }
VSL_BUILTIN_LINK(ds_list_size);
inline Value ds_list_size(const Arg& list) { return call(link_ds_list_size, list); }
VSL_BUILTIN_LINK(ds_list_empty);
inline Value ds_list_empty(const Arg& list) { return call(link_ds_list_empty, list); }
VSL_BUILTIN_LINK(ds_list_add);
template <class... Values>
inline Value ds_list_add(const Arg& list, const Values&... values) {
    return call(link_ds_list_add, list, Arg(values)...);
}
VSL_BUILTIN_LINK(ds_list_insert);
inline Value ds_list_insert(const Arg& list, const Arg& position, const Arg& value) { return call(link_ds_list_insert, list, position, value); }
VSL_BUILTIN_LINK(ds_list_replace);
inline Value ds_list_replace(const Arg& list, const Arg& position, const Arg& value) { return call(link_ds_list_replace, list, position, value); }
VSL_BUILTIN_LINK(ds_list_delete);
inline Value ds_list_delete(const Arg& list, const Arg& position) { return call(link_ds_list_delete, list, position); }
VSL_BUILTIN_LINK(ds_list_set);
inline Value ds_list_set(const Arg& list, const Arg& position, const Arg& value) { return call(link_ds_list_set, list, position, value); }
VSL_BUILTIN_LINK(ds_list_set_post);
inline Value ds_list_set_post(const Arg& list, const Arg& position, const Arg& value) { return call(link_ds_list_set_post, list, position, value); }
VSL_BUILTIN_LINK(ds_list_set_pre);
inline Value ds_list_set_pre(const Arg& list, const Arg& position, const Arg& value) { return call(link_ds_list_set_pre, list, position, value); }
VSL_BUILTIN_LINK(ds_list_find_index);
inline Value ds_list_find_index(const Arg& list, const Arg& value) { return call(link_ds_list_find_index, list, value); }
VSL_BUILTIN_LINK(ds_list_find_value);
inline Value ds_list_find_value(const Arg& list, const Arg& position) { return call(link_ds_list_find_value, list, position); }
VSL_BUILTIN_LINK(ds_list_is_map);
inline Value ds_list_is_map(const Arg& list, const Arg& position) { return call(link_ds_list_is_map, list, position); }
VSL_BUILTIN_LINK(ds_list_is_list);
inline Value ds_list_is_list(const Arg& list, const Arg& position) { return call(link_ds_list_is_list, list, position); }
VSL_BUILTIN_LINK(ds_list_mark_as_map);
inline Value ds_list_mark_as_map(const Arg& list, const Arg& position) { return call(link_ds_list_mark_as_map, list, position); }
VSL_BUILTIN_LINK(ds_list_mark_as_list);
inline Value ds_list_mark_as_list(const Arg& list, const Arg& position) { return call(link_ds_list_mark_as_list, list, position); }
VSL_BUILTIN_LINK(ds_list_sort);
inline Value ds_list_sort(const Arg& list, const Arg& ascending) { return call(link_ds_list_sort, list, ascending); }
VSL_BUILTIN_LINK(ds_list_shuffle);
inline Value ds_list_shuffle(const Arg& list) { return call(link_ds_list_shuffle, list); }
VSL_BUILTIN_LINK(ds_list_write);
inline Value ds_list_write(const Arg& list) { return call(link_ds_list_write, list); }
VSL_BUILTIN_LINK(ds_list_read);
inline Value ds_list_read(const Arg& list, const Arg& text) { return call(link_ds_list_read, list, text); }
inline Value ds_list_read(const Arg& list, const Arg& text, const Arg& legacy) { return call(link_ds_list_read, list, text, legacy); }
VSL_BUILTIN_LINK(ds_grid_create);
inline Value ds_grid_create(const Arg& width, const Arg& height) { return call(link_ds_grid_create, width, height); }
VSL_BUILTIN_LINK(ds_grid_destroy);
inline Value ds_grid_destroy(const Arg& grid) { return call(link_ds_grid_destroy, grid); }
VSL_BUILTIN_LINK(ds_grid_copy);
inline Value ds_grid_copy(const Arg& destination, const Arg& source) { return call(link_ds_grid_copy, destination, source); }
VSL_BUILTIN_LINK(ds_grid_resize);
inline Value ds_grid_resize(const Arg& grid, const Arg& width, const Arg& height) { return call(link_ds_grid_resize, grid, width, height); }
VSL_BUILTIN_LINK(ds_grid_width);
inline Value ds_grid_width(const Arg& grid) { return call(link_ds_grid_width, grid); }
VSL_BUILTIN_LINK(ds_grid_height);
inline Value ds_grid_height(const Arg& grid) { return call(link_ds_grid_height, grid); }
VSL_BUILTIN_LINK(ds_grid_clear);
inline Value ds_grid_clear(const Arg& grid, const Arg& value) { return call(link_ds_grid_clear, grid, value); }
VSL_BUILTIN_LINK(ds_grid_get);
inline Value ds_grid_get(const Arg& grid, const Arg& x, const Arg& y) { return call(link_ds_grid_get, grid, x, y); }
VSL_BUILTIN_LINK(ds_grid_set);
inline Value ds_grid_set(const Arg& grid, const Arg& x, const Arg& y, const Arg& value) { return call(link_ds_grid_set, grid, x, y, value); }
VSL_BUILTIN_LINK(ds_grid_set_pre);
inline Value ds_grid_set_pre(const Arg& grid, const Arg& x, const Arg& y, const Arg& value) { return call(link_ds_grid_set_pre, grid, x, y, value); }
VSL_BUILTIN_LINK(ds_grid_set_post);
inline Value ds_grid_set_post(const Arg& grid, const Arg& x, const Arg& y, const Arg& value) { return call(link_ds_grid_set_post, grid, x, y, value); }
VSL_BUILTIN_LINK(ds_grid_add);
inline Value ds_grid_add(const Arg& grid, const Arg& x, const Arg& y, const Arg& value) { return call(link_ds_grid_add, grid, x, y, value); }
VSL_BUILTIN_LINK(ds_grid_multiply);
inline Value ds_grid_multiply(const Arg& grid, const Arg& x, const Arg& y, const Arg& value) { return call(link_ds_grid_multiply, grid, x, y, value); }
VSL_BUILTIN_LINK(ds_grid_set_region);
inline Value ds_grid_set_region(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& value) { return call(link_ds_grid_set_region, grid, x1, y1, x2, y2, value); }
VSL_BUILTIN_LINK(ds_grid_add_region);
inline Value ds_grid_add_region(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& value) { return call(link_ds_grid_add_region, grid, x1, y1, x2, y2, value); }
VSL_BUILTIN_LINK(ds_grid_multiply_region);
inline Value ds_grid_multiply_region(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& value) { return call(link_ds_grid_multiply_region, grid, x1, y1, x2, y2, value); }
VSL_BUILTIN_LINK(ds_grid_set_disk);
inline Value ds_grid_set_disk(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius, const Arg& value) { return call(link_ds_grid_set_disk, grid, x, y, radius, value); }
VSL_BUILTIN_LINK(ds_grid_add_disk);
inline Value ds_grid_add_disk(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius, const Arg& value) { return call(link_ds_grid_add_disk, grid, x, y, radius, value); }
VSL_BUILTIN_LINK(ds_grid_multiply_disk);
inline Value ds_grid_multiply_disk(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius, const Arg& value) { return call(link_ds_grid_multiply_disk, grid, x, y, radius, value); }
VSL_BUILTIN_LINK(ds_grid_set_grid_region);
inline Value ds_grid_set_grid_region(const Arg& grid, const Arg& source, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& x, const Arg& y) { return call(link_ds_grid_set_grid_region, grid, source, x1, y1, x2, y2, x, y); }
VSL_BUILTIN_LINK(ds_grid_add_grid_region);
inline Value ds_grid_add_grid_region(const Arg& grid, const Arg& source, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& x, const Arg& y) { return call(link_ds_grid_add_grid_region, grid, source, x1, y1, x2, y2, x, y); }
VSL_BUILTIN_LINK(ds_grid_multiply_grid_region);
inline Value ds_grid_multiply_grid_region(const Arg& grid, const Arg& source, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& x, const Arg& y) { return call(link_ds_grid_multiply_grid_region, grid, source, x1, y1, x2, y2, x, y); }
VSL_BUILTIN_LINK(ds_grid_get_sum);
inline Value ds_grid_get_sum(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2) { return call(link_ds_grid_get_sum, grid, x1, y1, x2, y2); }
VSL_BUILTIN_LINK(ds_grid_get_max);
inline Value ds_grid_get_max(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2) { return call(link_ds_grid_get_max, grid, x1, y1, x2, y2); }
VSL_BUILTIN_LINK(ds_grid_get_min);
inline Value ds_grid_get_min(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2) { return call(link_ds_grid_get_min, grid, x1, y1, x2, y2); }
VSL_BUILTIN_LINK(ds_grid_get_mean);
inline Value ds_grid_get_mean(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2) { return call(link_ds_grid_get_mean, grid, x1, y1, x2, y2); }
VSL_BUILTIN_LINK(ds_grid_get_disk_sum);
inline Value ds_grid_get_disk_sum(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius) { return call(link_ds_grid_get_disk_sum, grid, x, y, radius); }
VSL_BUILTIN_LINK(ds_grid_get_disk_max);
inline Value ds_grid_get_disk_max(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius) { return call(link_ds_grid_get_disk_max, grid, x, y, radius); }
VSL_BUILTIN_LINK(ds_grid_get_disk_min);
inline Value ds_grid_get_disk_min(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius) { return call(link_ds_grid_get_disk_min, grid, x, y, radius); }
VSL_BUILTIN_LINK(ds_grid_get_disk_mean);
inline Value ds_grid_get_disk_mean(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius) { return call(link_ds_grid_get_disk_mean, grid, x, y, radius); }
VSL_BUILTIN_LINK(ds_grid_value_exists);
inline Value ds_grid_value_exists(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& value) { return call(link_ds_grid_value_exists, grid, x1, y1, x2, y2, value); }
VSL_BUILTIN_LINK(ds_grid_value_x);
inline Value ds_grid_value_x(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& value) { return call(link_ds_grid_value_x, grid, x1, y1, x2, y2, value); }
VSL_BUILTIN_LINK(ds_grid_value_y);
inline Value ds_grid_value_y(const Arg& grid, const Arg& x1, const Arg& y1, const Arg& x2, const Arg& y2, const Arg& value) { return call(link_ds_grid_value_y, grid, x1, y1, x2, y2, value); }
VSL_BUILTIN_LINK(ds_grid_value_disk_exists);
inline Value ds_grid_value_disk_exists(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius, const Arg& value) { return call(link_ds_grid_value_disk_exists, grid, x, y, radius, value); }
VSL_BUILTIN_LINK(ds_grid_value_disk_x);
inline Value ds_grid_value_disk_x(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius, const Arg& value) { return call(link_ds_grid_value_disk_x, grid, x, y, radius, value); }
VSL_BUILTIN_LINK(ds_grid_value_disk_y);
inline Value ds_grid_value_disk_y(const Arg& grid, const Arg& x, const Arg& y, const Arg& radius, const Arg& value) { return call(link_ds_grid_value_disk_y, grid, x, y, radius, value); }
VSL_BUILTIN_LINK(ds_grid_shuffle);
inline Value ds_grid_shuffle(const Arg& grid) { return call(link_ds_grid_shuffle, grid); }
VSL_BUILTIN_LINK(ds_grid_sort);
inline Value ds_grid_sort(const Arg& grid, const Arg& column, const Arg& ascending) { return call(link_ds_grid_sort, grid, column, ascending); }
VSL_BUILTIN_LINK(ds_grid_write);
inline Value ds_grid_write(const Arg& grid) { return call(link_ds_grid_write, grid); }
VSL_BUILTIN_LINK(ds_grid_read);
inline Value ds_grid_read(const Arg& grid, const Arg& text) { return call(link_ds_grid_read, grid, text); }
inline Value ds_grid_read(const Arg& grid, const Arg& text, const Arg& legacy) { return call(link_ds_grid_read, grid, text, legacy); }
VSL_BUILTIN_LINK(ds_stack_create);
inline Value ds_stack_create() { return call(link_ds_stack_create); }
VSL_BUILTIN_LINK(ds_stack_destroy);
inline Value ds_stack_destroy(const Arg& stack) { return call(link_ds_stack_destroy, stack); }
VSL_BUILTIN_LINK(ds_stack_clear);
inline Value ds_stack_clear(const Arg& stack) { return call(link_ds_stack_clear, stack); }
VSL_BUILTIN_LINK(ds_stack_copy);
inline Value ds_stack_copy(const Arg& destination, const Arg& source) { return call(link_ds_stack_copy, destination, source); }
VSL_BUILTIN_LINK(ds_stack_size);
inline Value ds_stack_size(const Arg& stack) { return call(link_ds_stack_size, stack); }
VSL_BUILTIN_LINK(ds_stack_empty);
inline Value ds_stack_empty(const Arg& stack) { return call(link_ds_stack_empty, stack); }
VSL_BUILTIN_LINK(ds_stack_push);
template <class... Values>
inline Value ds_stack_push(const Arg& stack, const Values&... values) {
    return call(link_ds_stack_push, stack, Arg(values)...);
}
VSL_BUILTIN_LINK(ds_stack_pop);
inline Value ds_stack_pop(const Arg& stack) { return call(link_ds_stack_pop, stack); }
VSL_BUILTIN_LINK(ds_stack_top);
inline Value ds_stack_top(const Arg& stack) { return call(link_ds_stack_top, stack); }
VSL_BUILTIN_LINK(ds_stack_write);
inline Value ds_stack_write(const Arg& stack) { return call(link_ds_stack_write, stack); }
VSL_BUILTIN_LINK(ds_stack_read);
inline Value ds_stack_read(const Arg& stack, const Arg& text) { return call(link_ds_stack_read, stack, text); }
inline Value ds_stack_read(const Arg& stack, const Arg& text, const Arg& legacy) { return call(link_ds_stack_read, stack, text, legacy); }
VSL_BUILTIN_LINK(ds_queue_create);
inline Value ds_queue_create() { return call(link_ds_queue_create); }
VSL_BUILTIN_LINK(ds_queue_destroy);
inline Value ds_queue_destroy(const Arg& queue) { return call(link_ds_queue_destroy, queue); }
VSL_BUILTIN_LINK(ds_queue_clear);
inline Value ds_queue_clear(const Arg& queue) { return call(link_ds_queue_clear, queue); }
VSL_BUILTIN_LINK(ds_queue_copy);
inline Value ds_queue_copy(const Arg& destination, const Arg& source) { return call(link_ds_queue_copy, destination, source); }
VSL_BUILTIN_LINK(ds_queue_size);
inline Value ds_queue_size(const Arg& queue) { return call(link_ds_queue_size, queue); }
VSL_BUILTIN_LINK(ds_queue_empty);
inline Value ds_queue_empty(const Arg& queue) { return call(link_ds_queue_empty, queue); }
VSL_BUILTIN_LINK(ds_queue_enqueue);
template <class... Values>
inline Value ds_queue_enqueue(const Arg& queue, const Values&... values) {
    return call(link_ds_queue_enqueue, queue, Arg(values)...);
}
VSL_BUILTIN_LINK(ds_queue_dequeue);
inline Value ds_queue_dequeue(const Arg& queue) { return call(link_ds_queue_dequeue, queue); }
VSL_BUILTIN_LINK(ds_queue_head);
inline Value ds_queue_head(const Arg& queue) { return call(link_ds_queue_head, queue); }
VSL_BUILTIN_LINK(ds_queue_tail);
inline Value ds_queue_tail(const Arg& queue) { return call(link_ds_queue_tail, queue); }
VSL_BUILTIN_LINK(ds_queue_write);
inline Value ds_queue_write(const Arg& queue) { return call(link_ds_queue_write, queue); }
VSL_BUILTIN_LINK(ds_queue_read);
inline Value ds_queue_read(const Arg& queue, const Arg& text) { return call(link_ds_queue_read, queue, text); }
inline Value ds_queue_read(const Arg& queue, const Arg& text, const Arg& legacy) { return call(link_ds_queue_read, queue, text, legacy); }
VSL_BUILTIN_LINK(ds_priority_create);
inline Value ds_priority_create() { return call(link_ds_priority_create); }
VSL_BUILTIN_LINK(ds_priority_destroy);
inline Value ds_priority_destroy(const Arg& queue) { return call(link_ds_priority_destroy, queue); }
VSL_BUILTIN_LINK(ds_priority_clear);
inline Value ds_priority_clear(const Arg& queue) { return call(link_ds_priority_clear, queue); }
VSL_BUILTIN_LINK(ds_priority_copy);
inline Value ds_priority_copy(const Arg& destination, const Arg& source) { return call(link_ds_priority_copy, destination, source); }
VSL_BUILTIN_LINK(ds_priority_size);
inline Value ds_priority_size(const Arg& queue) { return call(link_ds_priority_size, queue); }
VSL_BUILTIN_LINK(ds_priority_empty);
inline Value ds_priority_empty(const Arg& queue) { return call(link_ds_priority_empty, queue); }
VSL_BUILTIN_LINK(ds_priority_add);
inline Value ds_priority_add(const Arg& queue, const Arg& value, const Arg& priority) { return call(link_ds_priority_add, queue, value, priority); }
VSL_BUILTIN_LINK(ds_priority_change_priority);
inline Value ds_priority_change_priority(const Arg& queue, const Arg& value, const Arg& priority) { return call(link_ds_priority_change_priority, queue, value, priority); }
VSL_BUILTIN_LINK(ds_priority_find_priority);
inline Value ds_priority_find_priority(const Arg& queue, const Arg& value) { return call(link_ds_priority_find_priority, queue, value); }
VSL_BUILTIN_LINK(ds_priority_delete_value);
inline Value ds_priority_delete_value(const Arg& queue, const Arg& value) { return call(link_ds_priority_delete_value, queue, value); }
VSL_BUILTIN_LINK(ds_priority_find_min);
inline Value ds_priority_find_min(const Arg& queue) { return call(link_ds_priority_find_min, queue); }
VSL_BUILTIN_LINK(ds_priority_delete_min);
inline Value ds_priority_delete_min(const Arg& queue) { return call(link_ds_priority_delete_min, queue); }
VSL_BUILTIN_LINK(ds_priority_find_max);
inline Value ds_priority_find_max(const Arg& queue) { return call(link_ds_priority_find_max, queue); }
VSL_BUILTIN_LINK(ds_priority_delete_max);
inline Value ds_priority_delete_max(const Arg& queue) { return call(link_ds_priority_delete_max, queue); }
VSL_BUILTIN_LINK(ds_priority_write);
inline Value ds_priority_write(const Arg& queue) { return call(link_ds_priority_write, queue); }
VSL_BUILTIN_LINK(ds_priority_read);
inline Value ds_priority_read(const Arg& queue, const Arg& text) { return call(link_ds_priority_read, queue, text); }
inline Value ds_priority_read(const Arg& queue, const Arg& text, const Arg& legacy) { return call(link_ds_priority_read, queue, text, legacy); }
// clang-format on

}  // namespace vsl
