// The built-in English table: each section struct is made from its static
// texts, and the default table holds the sections in their fixed order.
#include "app/core/language/english_texts.h"

#include "app/core/language/language.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

namespace language {

void build_section(RValue& result, std::span<const EnglishText> texts) {
    Value section;
    SetStructValue(section.out());
    for (const EnglishText& row : texts) vsl::variable_struct_set(section, row.key, row.text);
    AssignValue(&result, &section.raw());
}

}  // namespace language

VSL_SCRIPT(src_lan_default) {
    Value table;
    SetStructValue(table.out());
    for (const language::EnglishSection& section : language::english_sections()) {
        const Value built = vsl::run_script(section.builder);
        vsl::variable_struct_set(table, section.name, built);
    }
    vsl::set_global(vsl::vars::qf_lan_default, table);
    return result;
}
