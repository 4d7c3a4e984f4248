#pragma once
// Comparing secrets (passwords, challenge answers, page keys).

#include <string_view>

namespace host {

// Equal texts, compared in time that does not depend on where they differ;
// only the lengths may show.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace host
