#pragma once
// The asynchronous services other areas of the application call directly:
// promises, form bodies and MIME types.

#include "engine/vsl/vsl_register.h"

// Promise(executor, context): the struct through which asynchronous work
// hands its result back; use with vsl::construct.
VSL_DECLARE_SCRIPT(Promise);
// FormData(): a multipart/form-data body under construction.
VSL_DECLARE_SCRIPT(FormData);

VSL_DECLARE_SCRIPT(form_get_bound_safe_char);
VSL_DECLARE_SCRIPT(get_mime_from_extension);
