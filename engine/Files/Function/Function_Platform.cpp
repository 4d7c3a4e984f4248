#include "engine/Files/Function/Function_Platform.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "host/clock.h"
#include "host/desktop/desktop.h"

#include <cctype>
#include <cstring>

// [SECTION] Language table
// [SECTION] Opening addresses
// [SECTION] Built-ins
// The engine clock in microseconds, the time base of scripts' busy waits.
void F_get_timer(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakeReal(static_cast<double>(host::clock().now_us()));
}

// [SECTION] Registration

// [SECTION] Language table

namespace {

struct LanguageEntry {
    int32_t primary;
    const char* code;
};

// Searched in this order, first match wins. The codes stand as the platform
// gives them (0x53 is "kh", 0x3B "smn").
constexpr LanguageEntry LanguageCodeTable[] = {
    {0x36, "af"}, {0x1C, "sq"}, {0x84, "gsw"}, {0x5E, "am"}, {0x01, "ar"}, {0x2B, "hy"}, {0x4D, "as"},
    {0x2C, "az"}, {0x6D, "ba"}, {0x2D, "eu"}, {0x23, "be"}, {0x45, "bn"}, {0x7E, "br"}, {0x02, "bg"},
    {0x92, "ku"}, {0x5C, "chr"}, {0x03, "ca"}, {0x04, "zh"}, {0x83, "co"}, {0x1A, "hr"}, {0x05, "cs"},
    {0x06, "da"}, {0x8C, "prs"}, {0x65, "dv"}, {0x13, "nl"}, {0x09, "en"}, {0x25, "et"}, {0x38, "fo"},
    {0x64, "fil"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x62, "fy"}, {0x56, "gl"}, {0x37, "ka"}, {0x07, "de"},
    {0x08, "el"}, {0x6F, "kl"}, {0x47, "gu"}, {0x68, "ha"}, {0x75, "haw"}, {0x0D, "he"}, {0x39, "hi"},
    {0x0E, "hu"}, {0x0F, "is"}, {0x70, "ig"}, {0x21, "id"}, {0x5D, "iu"}, {0x3C, "ga"}, {0x34, "xh"},
    {0x35, "zu"}, {0x10, "it"}, {0x11, "ja"}, {0x4B, "kn"}, {0x3F, "kk"}, {0x53, "kh"}, {0x86, "qut"},
    {0x87, "rw"}, {0x57, "kok"}, {0x12, "ko"}, {0x40, "ky"}, {0x54, "lo"}, {0x26, "lv"}, {0x27, "lt"},
    {0x2E, "dsb"}, {0x6E, "lb"}, {0x2F, "mk"}, {0x3E, "ms"}, {0x4C, "ml"}, {0x3A, "mt"}, {0x81, "mi"},
    {0x7A, "arn"}, {0x4E, "mr"}, {0x7C, "moh"}, {0x50, "mn"}, {0x61, "ne"}, {0x14, "no"}, {0x82, "oc"},
    {0x48, "or"}, {0x63, "ps"}, {0x15, "pl"}, {0x16, "pt"}, {0x67, "ff"}, {0x46, "pa"}, {0x6B, "quz"},
    {0x18, "ro"}, {0x17, "rm"}, {0x19, "ru"}, {0x85, "sah"}, {0x3B, "smn"}, {0x4F, "sa"}, {0x6C, "nso"},
    {0x32, "tn"}, {0x5B, "si"}, {0x1B, "sk"}, {0x24, "sl"}, {0x0A, "es"}, {0x41, "sw"}, {0x1D, "sv"},
    {0x5A, "syr"}, {0x28, "tg"}, {0x5F, "tzm"}, {0x49, "ta"}, {0x44, "tt"}, {0x4A, "te"}, {0x1E, "th"},
    {0x51, "bo"}, {0x73, "ti"}, {0x1F, "tr"}, {0x42, "tk"}, {0x22, "uk"}, {0x20, "ur"}, {0x80, "ug"},
    {0x43, "uz"}, {0x2A, "vi"}, {0x52, "cy"}, {0x88, "wo"}, {0x78, "ii"}, {0x6A, "yo"},
};
static_assert(sizeof(LanguageCodeTable) / sizeof(LanguageCodeTable[0]) == 118);

// Locale languages whose code differs from the table's, or that share a
// primary language with another code.
constexpr LanguageEntry LocaleLanguageAliases[] = {
    {0x53, "km"},  {0x14, "nb"},  {0x14, "nn"},  {0x1A, "bs"},  {0x1A, "sr"},  {0x92, "ckb"},
    {0x3B, "se"},  {0x3B, "sma"}, {0x3B, "smj"}, {0x3B, "sms"}, {0x2E, "hsb"}, {0x64, "tl"},
    {0x0D, "iw"},  {0x21, "in"},
};

}  // namespace

const char* LanguageCodeOfPrimary(int32_t primary) {
    for (const LanguageEntry& e : LanguageCodeTable)
        if (e.primary == primary) return e.code;
    return "--";
}

int32_t PrimaryLanguageOfLocale(std::string_view language) {
    if (language.empty()) return -1;
    for (const LanguageEntry& e : LocaleLanguageAliases)
        if (language == e.code) return e.primary;
    for (const LanguageEntry& e : LanguageCodeTable)
        if (language == e.code) return e.primary;
    return -1;
}

std::string GetUserLanguageCode() {
    const host::LocaleName locale = host::parse_locale_name(host::desktop().locale_name());
    return LanguageCodeOfPrimary(PrimaryLanguageOfLocale(locale.language));
}

// [SECTION] Opening addresses

std::string NormaliseUrlSlashes(std::string_view url) {
    std::string out(url);
    for (char& c : out)
        if (c == '\\') c = '/';
    size_t at = 0;
    while ((at = out.find("//", at)) != std::string::npos) {
        if (at == 0 || out[at - 1] != ':')
            out.erase(at, 1);
        else
            ++at;
    }
    return out;
}

double OpenURL(std::string_view url) {
    const std::string address = NormaliseUrlSlashes(url);
    if (!host::is_openable_url(address)) {
        g_DebugConsole->Output("OpenURL: Only http, https and mailto addresses are opened.\n");
        return 1.0;
    }
    if (host::desktop().open_url(address).is_error()) {
        g_DebugConsole->Output("OpenURL: ShellExecute failed.\n");
        return 1.0;
    }
    return 0.0;
}

namespace {

// A file of the save area or the game's files, by its full path.
double open_local_file(const std::string& path) {
    if (host::desktop().open_file(path).is_error()) {
        g_DebugConsole->Output("OpenURL: ShellExecute failed.\n");
        return 1.0;
    }
    return 0.0;
}

bool starts_with_file_scheme(const char* text) {
    static constexpr char PREFIX[] = "file:/";
    for (size_t i = 0; i + 1 < sizeof PREFIX; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != PREFIX[i]) return false;
    return true;
}

}  // namespace

// [SECTION] Built-ins

void F_os_get_language(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const std::string code = GetUserLanguageCode();
    SetStringValueN(&result, code.data(), code.size());
}

void F_os_get_region(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const host::LocaleName locale = host::parse_locale_name(host::desktop().locale_name());
    SetStringValueN(&result, locale.territory.data(), locale.territory.size());
}

void F_url_open(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(0.0);
    if (argc != 1) {
        ReportRuntimeErrorText("Illegal argument count");
        return;
    }
    if (KindOf(args[0]) != VALUE_STRING) {
        ReportRuntimeErrorText("Illegal argument type");
        return;
    }
    const char* text = StringValueText(args[0]);
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr || colon - text == 1) {
        std::string path;
        if (FileExistsInSaveArea(text))
            path = ResolveSavePath(text);
        else if (FileExistsInBundle(text))
            path = ResolveBundlePath(text);
        else {
            ReportRuntimeErrorText("Protocol missing from URL. Should start with http, https, mailto etc or "
                                   "reference a saved or included file.");
            return;
        }
        if (!path.empty()) {
            result = MakeReal(open_local_file(path));
            return;
        }
    }
    if (starts_with_file_scheme(text)) {
        ReportRuntimeErrorText("file URI protocol not support.");
        return;
    }
    result = MakeReal(OpenURL(text));
}

// The target and options mean nothing to a desktop browser.
void F_url_open_ext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (argc < 1) {
        result = MakeReal(0.0);
        ReportRuntimeErrorText("Illegal argument count");
        return;
    }
    F_url_open(result, self, other, 1, args);
}

void F_url_open_full(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    F_url_open_ext(result, self, other, argc, args);
}

void F_url_get_domain(RValue& result, CInstance*, CInstance*, int, RValue*) { SetStringValue(&result, "localhost"); }

// [SECTION] Registration

void RegisterPlatformBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"Zubo_OpenURL", F_url_open, 1},          {"Zubo_OpenURL_ext", F_url_open_ext, 2},
        {"Zubo_OpenURL_full", F_url_open_full, 3}, {"url_open", F_url_open, 1},
        {"url_open_ext", F_url_open_ext, 2},       {"url_open_full", F_url_open_full, 3},
        {"url_get_domain", F_url_get_domain, 1},   {"os_get_language", F_os_get_language, 0},
        {"os_get_region", F_os_get_region, 0},     {"Zubo_GetTimer", F_get_timer, 0},
        {"get_timer", F_get_timer, 0},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea PLATFORM_AREA(RegisterPlatformBuiltins);
