// The INI built-ins over the one current INI file.
//
// [SECTION] Current file
// [SECTION] Built-ins
// [SECTION] Direct forms
// [SECTION] Registration
#include "engine/Files/Function/Function_Ini.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Function/Function_IniFile.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>

#include <locale.h>

// [SECTION] Current file

namespace {

std::unique_ptr<IniFile> g_current;

constexpr const char* NO_FILE_TO_READ = "Trying to read from undefined INI file";
constexpr const char* NO_FILE_TO_WRITE = "Trying to write to undefined INI file";
constexpr const char* NO_FILE_TO_CHANGE = "Trying to change undefined INI file";

// Flushed (written when changed) and dropped.
void close_current() {
    if (!g_current) return;
    g_current->Flush();
    g_current.reset();
}

IniFile* current_or_error(const char* message) {
    if (!g_current) ReportRuntimeErrorText(message);
    return g_current.get();
}

locale_t c_locale() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// C's atof in the C locale: leading blanks skipped, the longest number at
// the start, 0 when there is none.
double text_to_real(const std::string& text) { return ::strtod_l(text.c_str(), nullptr, c_locale()); }

// "%f": six decimals, '.' whatever the process locale.
std::string real_to_text(double d) {
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, d, std::chars_format::fixed, 6);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

void return_real(RValue& result, double d) {
    FreeValue(&result);
    result = MakeReal(d);
}

}  // namespace

IniFile* CurrentIniFile() { return g_current.get(); }
void ResetCurrentIniFile() { g_current.reset(); }

// [SECTION] Built-ins

void F_ini_open(RValue&, CInstance*, CInstance*, int, RValue* args) { IniOpenDirect(ArgString(args, 0)); }

void F_ini_open_from_string(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ArgString(args, 0);
    close_current();
    g_current = IniFile::FromText(text);
}

void F_ini_close(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!g_current) {
        SetStringValue(&result, "");
        return;
    }
    const std::string text = g_current->Flush();
    g_current.reset();
    SetStringValueN(&result, text.data(), text.size());
}

void F_ini_read_string(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const IniFile* file = current_or_error(NO_FILE_TO_READ);
    if (file == nullptr) return;
    if (const IniEntry* entry = file->FindKey(ArgString(args, 0), ArgString(args, 1))) {
        SetStringValueN(&result, entry->value.data(), entry->value.size());
        return;
    }
    const std::string fallback = ValueToStdString(args[2]);
    SetStringValueN(&result, fallback.data(), fallback.size());
}

void F_ini_read_real(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_real(result, IniReadRealDirect(ArgString(args, 0), ArgString(args, 1), ArgReal(args, 2)));
}

void F_ini_write_string(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (IniFile* file = current_or_error(NO_FILE_TO_WRITE))
        file->Write(ArgString(args, 0), ArgString(args, 1), ArgString(args, 2));
}

void F_ini_write_real(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IniWriteRealDirect(ArgString(args, 0), ArgString(args, 1), ArgReal(args, 2));
}

void F_ini_key_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const IniFile* file = current_or_error(NO_FILE_TO_READ);
    if (file != nullptr) return_real(result, file->FindKey(ArgString(args, 0), ArgString(args, 1)) ? 1 : 0);
}

void F_ini_section_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const IniFile* file = current_or_error(NO_FILE_TO_READ);
    if (file != nullptr) return_real(result, file->FindSection(ArgString(args, 0)) ? 1 : 0);
}

void F_ini_key_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (IniFile* file = current_or_error(NO_FILE_TO_CHANGE)) file->DeleteKey(ArgString(args, 0), ArgString(args, 1));
}

void F_ini_section_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (IniFile* file = current_or_error(NO_FILE_TO_CHANGE)) file->DeleteSection(ArgString(args, 0));
}

// [SECTION] Direct forms

void IniOpenDirect(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    std::string path(name);
    close_current();
    g_current = std::make_unique<IniFile>(std::move(path));
}

double IniReadRealDirect(const char* section, const char* key, double defaultValue) {
    const IniFile* file = current_or_error(NO_FILE_TO_READ);
    if (file == nullptr) return defaultValue;
    const IniEntry* entry = file->FindKey(section, key);
    return entry != nullptr ? text_to_real(entry->value) : defaultValue;
}

void IniWriteRealDirect(const char* section, const char* key, double value) {
    if (IniFile* file = current_or_error(NO_FILE_TO_WRITE)) file->Write(section, key, real_to_text(value));
}

// [SECTION] Registration

void RegisterIniBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    reg("ini_open", F_ini_open, 1, false);
    reg("ini_open_from_string", F_ini_open_from_string, 1, false);
    reg("ini_close", F_ini_close, 0, false);
    reg("ini_read_string", F_ini_read_string, 3, false);
    reg("ini_read_real", F_ini_read_real, 3, false);
    reg("ini_write_string", F_ini_write_string, 3, false);
    reg("ini_write_real", F_ini_write_real, 3, false);
    reg("ini_key_exists", F_ini_key_exists, 2, false);
    reg("ini_section_exists", F_ini_section_exists, 1, false);
    reg("ini_key_delete", F_ini_key_delete, 2, false);
    reg("ini_section_delete", F_ini_section_delete, 1, false);
}
static const BuiltinArea INI_AREA(RegisterIniBuiltins);
