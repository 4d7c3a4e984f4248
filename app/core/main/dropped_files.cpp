// The main object's System event: a file dropped on the window is imported
// by the area that owns its format, an extension, a deck share or a button,
// after the questions and window checks the import needs.

#include <string>

#include "app/core/language/language.h"
#include "app/core/main/main_object.h"
#include "app/core/main/main_objects.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(scr_install_extension);
VSL_SCRIPT_LINK(scr_install_deck);
VSL_SCRIPT_LINK(import_button_json);

VSL_VAR(async_load);
VSL_VAR(bridge_path);
VSL_VAR(mouseX);
VSL_VAR(mouseY);
VSL_VAR(window_width);
VSL_VAR(window_height);
VSL_VAR(grid_border_size);
VSL_VAR(grid_top_border);

namespace {

Value text(const char* section, const char* key) { return vsl::run_script(vsl_Script_src_lan_message, section, key); }
Value text(const char* section, const char* key, const Value& value) {
    return vsl::run_script(vsl_Script_src_lan_message, section, key, value);
}
bool editing() { return vsl::instance_exists(main_objects::OBJ_DECK_EDITOR).to_bool(); }

void install_extension(const Value& path, const Value& name) {
    if (editing()) return (void)vsl::show_message_async(text("DeckEditor", "importFromMainMenu"));
    if (!vsl::show_question(text("Bridge", "extensionInstallConfirm", name)).to_bool()) return;
    if (!vsl::file_exists(vsl::string_lower(vsl::global(vsl::vars::bridge_path))).to_bool())
        return (void)vsl::show_message_async(text("Bridge", "selectFirst"));
    const Value outcome = vsl::run_script(vsl::scripts::scr_install_extension, path, Value{}, Value{}, Value{}, Value{});
    const Value first = app::array_length_of(outcome.raw()) > 0 ? app::array_element(outcome.raw(), 0) : Value{};
    if (first.is_bool() && first.to_bool()) return;
    vsl::show_message_async(app::string_of(text("Bridge", "failedToInstallExtension")) + "\n" + app::string_of(first));
}

// The drop point as fractions of the deck editor's button grid; false
// outside it (the edges included).
bool grid_fractions(double& across, double& down) {
    ZBObjectBase* editor = vsl::first_instance_of("obj_deck_editor");
    ZBObjectBase* main = vsl::first_instance_of("obj_main");
    if (editor == nullptr || main == nullptr) return false;
    const double x = vsl::global(vsl::vars::mouseX).to_real();
    const double y = vsl::global(vsl::vars::mouseY).to_real();
    const double border = vsl::member(editor, vsl::vars::grid_border_size).to_real();
    const double top = vsl::member(editor, vsl::vars::grid_top_border).to_real();
    const double w = vsl::member(main, vsl::vars::window_width).to_real();
    const double h = vsl::member(main, vsl::vars::window_height).to_real();
    if (!(x > border && x < w - border && y > top && y < h - border)) return false;
    across = (x - border) / (w - 2 * border);
    down = (y - top) / (h - border - top);
    return true;
}

void import_json(const Value& path, const Value& name) {
    Value body;
    try {
        const Value buffer = vsl::buffer_load(path);
        if (vsl::buffer_exists(buffer).to_bool()) {
            body = vsl::buffer_read(buffer, BUFFER_TEXT);
            vsl::buffer_delete(buffer);
        }
    } catch (const ZBVSLException&) {
        body = Value{};
    }
    if (!body.is_string()) return (void)vsl::show_message_async(text("generalAlerts", "fileFailedLoad"));
    Value parsed;
    try {
        parsed = vsl::json_parse(body);
    } catch (const ZBVSLException&) {
        return app::alert(text("generalAlerts", "notProperJSON"));
    }
    // Only an object can name its kind; anything else is unknown.
    const bool isObject = app::is_struct(parsed.raw());
    if (isObject && !parsed.member("deck_data").is_undefined()) {
        if (editing()) return (void)vsl::show_message_async(text("DeckEditor", "importFromMainMenu"));
        if (vsl::show_question(text("generalAlerts", "deckImportFromFileConfirm", name)).to_bool())
            vsl::run_script(vsl::scripts::scr_install_deck, body, Value{});
        return;
    }
    if (isObject && !parsed.member("button_id").is_undefined()) {
        if (!editing()) return (void)vsl::show_message_async(text("generalAlerts", "deckNeededImportButton"));
        double across = 0, down = 0;
        if (grid_fractions(across, down)) vsl::run_script(vsl::scripts::import_button_json, body, across, down);
        return;
    }
    app::alert(text("generalAlerts", "unknownJSON"));
}

}  // namespace

namespace main_object {

void file_dropped(const Value& event) {
    if (!event.is_number() || !vsl::ds_exists(event, 1).to_bool()) return;
    if (app::string_of(vsl::ds_map_find_value(event, "event_type")) != "file_drop") return;
    const Value path = vsl::ds_map_find_value(event, "filename");
    const Value name = vsl::filename_name(path);
    const std::string extension = app::string_of(vsl::string_lower(vsl::filename_ext(path)));
    if (extension == ".kef") return install_extension(path, name);
    if (extension == ".txt" || extension == ".json") return import_json(path, name);
    app::alert(text("generalAlerts", "invalidDrag"));
}

}  // namespace main_object

VSL_OBJECT_EVENT(obj_main, Other, 75) {
    main_object::file_dropped(vsl::builtin(vsl::vars::async_load));
    return result;
}
