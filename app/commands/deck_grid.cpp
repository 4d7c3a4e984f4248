// Committing the grid size typed into the deck editor's two fields.
#include "app/commands/buttons.h"

#include "app/commands/alert_texts.h"
#include "app/commands/editor_links.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(deck_json);
VSL_VAR(text_box);
VSL_VAR(text_box_number);

namespace {

constexpr double MAX_GRID = 50;

Value pair_of(const Value& a, const Value& b) {
    const Value out = vsl::array_create(0, Value{});
    vsl::array_push(out, a);
    vsl::array_push(out, b);
    return out;
}

// A typed field as a number: empty counts as 1.
double typed_cells(const Value& field) {
    if (field.is_string()) return field.as_string().empty() ? 1 : vsl::real(field).to_real();
    return field.to_real();
}

}  // namespace

VSL_SCRIPT(save_deck_size) {
    const Value typed = vsl::member(self, vsl::vars::text_box);
    const Value deck = vsl::member(self, vsl::vars::deck_json);
    const Value gridX = vsl::ds_map_find_value(deck, "grid_x"), gridY = vsl::ds_map_find_value(deck, "grid_y");
    const double columns = typed_cells(vsl::array_get(typed, 0));
    const double rows = typed_cells(vsl::array_get(typed, 1));
    if (columns == gridX.to_real() && rows == gridY.to_real()) return app::give(result, Value{});
    // The typed values are checked, not the previous ones; a grid needs at
    // least one cell each way, since button sizes divide by it.
    if (columns >= 1 && rows >= 1 && columns <= MAX_GRID && rows <= MAX_GRID) {
        vsl::set_member(self, vsl::vars::text_box_number, pair_of(Value::real(columns), Value::real(rows)));
        buttons::deck_editor_grid_change();
        vsl::ds_map_set(deck, "grid_x", columns);
        vsl::ds_map_set(deck, "grid_y", rows);
        return app::give(result, Value{});
    }
    if (columns > MAX_GRID || rows > MAX_GRID)
        app::alert(vsl::run_script(vsl_Script_src_lan_message, "DeckEditor", "gridSize"));
    else
        app::alert(buttons::text_or("DeckEditor", "gridSizeTooSmall", "Grid size must be at least 1.", {}));
    vsl::set_member(self, vsl::vars::text_box_number, pair_of(gridX, gridY));
    vsl::set_member(self, vsl::vars::text_box, pair_of(Value::string(app::string_of(gridX)), Value::string(app::string_of(gridY))));
    return app::give(result, Value{});
}
