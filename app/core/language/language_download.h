#pragma once
// The language-pack download. The pack is fetched from the update
// repository; the two handlers finish the job when the download settles.

#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_register.h"

VSL_VAR(updateRepo);
// Members of the download context and of the response record.
VSL_VAR(context);
VSL_VAR(restart);
VSL_VAR(url);

// (response) handlers of the download: the response struct carries the
// download context {restart, url} as its member `context`.
VSL_DECLARE_SCRIPT(scr_update_languages_success);
VSL_DECLARE_SCRIPT(scr_update_languages_failure);
