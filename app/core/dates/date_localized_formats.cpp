// Short format names typed into date commands, expanded into templates.
// Presets match exactly; the standard names match in any letter case.

#include "app/core/dates/dates.h"

#include "app/core/script_values.h"
#include "app/core/dates/date_support.h"

#include <string_view>

namespace {

struct Format {
    std::string_view name, pattern;
};

constexpr Format PRESETS[] = {
    {"LT", "{h}:{mm} {A}"},
    {"LTS", "{h}:{mm}:{ss} {A}"},
    {"L", "{MM}/{DD}/{YYYY}"},
    {"l", "{M}/{D}/{YYYY}"},
    {"LL", "{MMMM} {D}, {YYYY}"},
    {"ll", "{MMM} {D}, {YYYY}"},
    {"LLL", "{MMMM} {D}, {YYYY} {h}:{mm} {A}"},
    {"lll", "{MMM} {D}, {YYYY} {h}:{mm} {A}"},
    {"LLLL", "{dddd}, {MMMM} {D}, {YYYY} {h}:{mm} {A}"},
    {"llll", "{ddd}, {MMM} {D}, {YYYY} {h}:{mm} {A}"},
};

constexpr Format STANDARDS[] = {
    {"iso8601", "{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}{Z}"},
    {"iso 8601", "{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}{Z}"},
    {"rfc3339", "{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}{Z}"},
    {"rfc 3339", "{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}{Z}"},
    {"twitch", "{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}Z"},
};

}  // namespace

VSL_SCRIPT(src_date_localized_formats) {
    const Value format = app::arg_value(argc, args, 0);
    if (format.is_string())
        for (const Format& f : PRESETS)
            if (app::text_of(format.raw()) == f.name) return app::give(result, Value::string(f.pattern));
    const std::string lowered = std::string(vsl::string_lower(format).as_string());
    for (const Format& f : STANDARDS)
        if (lowered == f.name) return app::give(result, Value::string(f.pattern));
    return app::give(result, format);
}
