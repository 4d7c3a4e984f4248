// Checks of values and request parameters: whether a value was really
// given, the local API's parameter tests, JSON texts and the protected
// settings file.
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"

// False for undefined and pointer values (a JSON null among them).
VSL_SCRIPT(exists) {
    const uint32_t kind = KindOf(app::arg(argc, args, 0));
    return app::give(result, kind != VALUE_UNDEFINED && kind != VALUE_PTR);
}
