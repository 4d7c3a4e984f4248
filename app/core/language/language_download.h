#pragma once
// The language-pack download. The pack is fetched from the update
// repository; the two handlers finish the job when the download settles.

#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_register.h"

#include <string_view>

VSL_VAR(updateRepo);
// Members of the download context and of the response record.
VSL_VAR(context);
VSL_VAR(restart);
VSL_VAR(url);

// (response) handlers of the download: the response struct carries the
// download context {restart, url} as its member `context`.
VSL_DECLARE_SCRIPT(scr_update_languages_success);
VSL_DECLARE_SCRIPT(scr_update_languages_failure);

namespace language {

// Starts a file download of address into target and arranges for one of the
// two handlers to run with the response. The asynchronous HTTP service
// installs it; until then no download starts.
using PackDownloader = void (*)(std::string_view address, std::string_view target, const Value& context);
void set_pack_downloader(PackDownloader downloader);

}  // namespace language
