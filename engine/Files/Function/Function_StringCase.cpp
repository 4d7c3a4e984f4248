// Case changes under the user's locale, through a locale object of our own:
// the process-wide locale stays "C" while worker threads format numbers.

#include "engine/Files/Function/Function_StringText.h"

#include "engine/Files/Function/Function_StringUtf8.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

namespace string_text {

namespace {

// The user's character classes when they are UTF-8 ones; else C.UTF-8, so
// letters beyond ASCII change case as they do on a Unicode desktop. Null
// (ASCII only) when neither exists.
locale_t case_locale() {
    static const locale_t loc = [] {
        locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (user != static_cast<locale_t>(0)) {
            const char* codeset = nl_langinfo_l(CODESET, user);
            if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return user;
            freelocale(user);
        }
        return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    }();
    return loc;
}

uint32_t change_one(uint32_t cp, bool upper, locale_t loc) {
    if (loc == static_cast<locale_t>(0)) {
        if (upper && cp >= 'a' && cp <= 'z') return cp - 32;
        if (!upper && cp >= 'A' && cp <= 'Z') return cp + 32;
        return cp;
    }
    const auto w = static_cast<wint_t>(cp);
    if (upper) return iswlower_l(w, loc) ? static_cast<uint32_t>(towupper_l(w, loc)) : cp;
    return iswupper_l(w, loc) ? static_cast<uint32_t>(towlower_l(w, loc)) : cp;
}

}  // namespace

std::string change_case(std::string_view s, bool upper) {
    const locale_t loc = case_locale();
    std::string out;
    out.reserve(s.size());
    for (size_t p = 0; p < s.size();) utf8_append(out, change_one(utf8_decode(s, p), upper, loc));
    return out;
}

}  // namespace string_text
