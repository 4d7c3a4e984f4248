#pragma once
// The asynchronous services other areas of the application call directly:
// promises, form bodies and MIME types.

#include "engine/vsl/vsl_register.h"

// Promise(executor, context): the struct through which asynchronous work
// hands its result back; use with vsl::construct.
VSL_DECLARE_SCRIPT(Promise);
// FormData(): a multipart/form-data body under construction.
VSL_DECLARE_SCRIPT(FormData);

// Shell commands: execute_shell_async(prog, arg, context) gives a Promise;
// shell_request_finished(async_load) settles it when the process ended.
VSL_DECLARE_SCRIPT(execute_shell_async);
VSL_DECLARE_SCRIPT(shell_request_finished);
VSL_DECLARE_SCRIPT(dll_ExecuteShell);

// HTTP: http_get_async(url, json, data), http_request_async(url, reqMethod,
// header, body, json, data, raw), http_get_file_async(url, target, data)
// give Promises; http_request_finished(async_load) settles them and says
// whether the event was theirs. http_struct files nothing.
VSL_DECLARE_SCRIPT(http_get_async);
VSL_DECLARE_SCRIPT(http_request_async);
VSL_DECLARE_SCRIPT(http_get_file_async);
VSL_DECLARE_SCRIPT(http_request_finished);
VSL_DECLARE_SCRIPT(http_struct);

VSL_DECLARE_SCRIPT(form_get_bound_safe_char);
VSL_DECLARE_SCRIPT(get_mime_from_extension);
