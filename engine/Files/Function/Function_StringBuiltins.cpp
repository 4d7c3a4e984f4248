// The string built-ins: argument reading and results around string_text.
//
// [SECTION] Arguments and results
// [SECTION] Built-ins
// [SECTION] Registration

#include "engine/Files/Function/Function_String.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Function/Function_StringText.h"

#include <string>
#include <string_view>

// [SECTION] Arguments and results

namespace {

std::string_view arg_text(const RValue* args, int i) {
    const char* text = ArgString(args, i);
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// Texts are zero-terminated: a result ends at its first zero byte.
void return_text(RValue& result, std::string_view text) {
    const size_t end = text.find('\0');
    if (end != std::string_view::npos) text = text.substr(0, end);
    SetStringValueN(&result, text.data(), text.size());
}

void return_real(RValue& result, double d) {
    FreeValue(&result);
    result = MakeReal(d);
}

}  // namespace

double StringByteAtDirect(const char* text, int32_t position) {
    return string_text::byte_at(text != nullptr ? std::string_view(text) : std::string_view(), position);
}

// [SECTION] Built-ins

void F_string(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_text(result, ValueToStdString(args[0]));
}

void F_string_format(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (KindOf(args[0]) == VALUE_STRING) {
        FreeValue(&result);
        CopyValue(&result, &args[0]);
        return;
    }
    const double value = ArgReal(args, 0);
    const int32_t tot = ArgInt32(args, 1);
    const int32_t dec = ArgInt32(args, 2);
    return_text(result, string_text::format_number(value, tot, dec));
}

void F_chr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_text(result, string_text::chr(ArgInt32(args, 0)));
}

void F_ansi_char(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char byte = static_cast<char>(ArgInt32(args, 0) & 0xFF);
    return_text(result, std::string_view(&byte, 1));
}

void F_ord(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_real(result, static_cast<double>(string_text::ord(arg_text(args, 0))));
}

void F_string_length(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_real(result, static_cast<double>(string_text::length(arg_text(args, 0))));
}

void F_string_byte_length(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_real(result, static_cast<double>(arg_text(args, 0).size()));
}

void F_string_char_at(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view s = arg_text(args, 0);
    return_text(result, string_text::char_at(s, ArgInt32(args, 1)));
}

void F_string_ord_at(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view s = arg_text(args, 0);
    return_real(result, static_cast<double>(string_text::ord_at(s, ArgInt32(args, 1))));
}

void F_string_byte_at(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view s = arg_text(args, 0);
    return_real(result, string_text::byte_at(s, ArgInt32(args, 1)));
}

void F_string_set_byte_at(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::string s(arg_text(args, 0));
    const int32_t pos = ArgInt32(args, 1);
    const int32_t byte = ArgInt32(args, 2);
    if (pos < 1 || static_cast<size_t>(pos) > s.size())
        ReportRuntimeError("string_set_byte_at : index beyond end of string");
    else
        s[static_cast<size_t>(pos) - 1] = static_cast<char>(byte & 0xFF);
    return_text(result, s);
}

void F_string_pos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view sub = arg_text(args, 0);
    const std::string_view s = arg_text(args, 1);
    return_real(result, static_cast<double>(string_text::pos(sub, s)));
}

void F_string_pos_ext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view sub = arg_text(args, 0);
    const std::string_view s = arg_text(args, 1);
    return_real(result, static_cast<double>(string_text::pos_ext(sub, s, ArgInt32(args, 2))));
}

void F_string_last_pos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view sub = arg_text(args, 0);
    const std::string_view s = arg_text(args, 1);
    return_real(result, static_cast<double>(string_text::last_pos(sub, s)));
}

void F_string_last_pos_ext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view sub = arg_text(args, 0);
    const std::string_view s = arg_text(args, 1);
    return_real(result, static_cast<double>(string_text::last_pos_ext(sub, s, ArgInt32(args, 2))));
}

void F_string_count(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view sub = arg_text(args, 0);
    const std::string_view s = arg_text(args, 1);
    return_real(result, static_cast<double>(string_text::count(sub, s)));
}

void F_string_copy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view s = arg_text(args, 0);
    return_text(result, string_text::copy(s, ArgInt32(args, 1), ArgInt32(args, 2)));
}

void F_string_delete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view s = arg_text(args, 0);
    return_text(result, string_text::erase(s, ArgInt32(args, 1), ArgInt32(args, 2)));
}

void F_string_insert(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view sub = arg_text(args, 0);
    const std::string_view s = arg_text(args, 1);
    return_text(result, string_text::insert(sub, s, ArgInt32(args, 2)));
}

void F_string_replace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view s = arg_text(args, 0);
    const std::string_view sub = arg_text(args, 1);
    const std::string_view with = arg_text(args, 2);
    return_text(result, string_text::replace(s, sub, with, false));
}

void F_string_replace_all(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view s = arg_text(args, 0);
    const std::string_view sub = arg_text(args, 1);
    const std::string_view with = arg_text(args, 2);
    return_text(result, string_text::replace(s, sub, with, true));
}

void F_string_repeat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view s = arg_text(args, 0);
    const int32_t count = ArgInt32(args, 1);
    std::string out;
    if (!string_text::repeat(s, count, out) && g_DebugConsole != nullptr)
        g_DebugConsole->Output("string_repeat : the result would be too long\n");
    return_text(result, out);
}

void F_string_lower(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_text(result, string_text::change_case(arg_text(args, 0), false));
}

void F_string_upper(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_text(result, string_text::change_case(arg_text(args, 0), true));
}

void F_string_digits(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_text(result, string_text::filter(arg_text(args, 0), string_text::Filter::Digits));
}

void F_string_letters(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_text(result, string_text::filter(arg_text(args, 0), string_text::Filter::Letters));
}

void F_string_lettersdigits(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    return_text(result, string_text::filter(arg_text(args, 0), string_text::Filter::LettersDigits));
}

void F_string_hash_to_newline(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Any value is taken as its text here, undefined included.
    const std::string text =
        KindOf(args[0]) == VALUE_STRING ? std::string(StringValueText(args[0])) : ValueToStdString(args[0]);
    return_text(result, string_text::hash_to_newline(text));
}

// [SECTION] Registration

namespace {


#define ROW(name, argc) \
    { #name, F_##name, argc }

constexpr BuiltinRow STRING_ROWS[] = {
    ROW(string, 1),
    ROW(string_format, 3),
    ROW(chr, 1),
    ROW(ansi_char, 1),
    ROW(ord, 1),
    ROW(string_length, 1),
    ROW(string_byte_length, 1),
    ROW(string_char_at, 2),
    ROW(string_ord_at, 2),
    ROW(string_byte_at, 2),
    ROW(string_set_byte_at, 3),
    ROW(string_pos, 2),
    ROW(string_pos_ext, 3),
    ROW(string_last_pos, 2),
    ROW(string_last_pos_ext, 3),
    ROW(string_count, 2),
    ROW(string_copy, 3),
    ROW(string_delete, 3),
    ROW(string_insert, 3),
    ROW(string_replace, 3),
    ROW(string_replace_all, 3),
    ROW(string_repeat, 2),
    ROW(string_lower, 1),
    ROW(string_upper, 1),
    ROW(string_digits, 1),
    ROW(string_letters, 1),
    ROW(string_lettersdigits, 1),
    ROW(string_hash_to_newline, 1),
};

#undef ROW

}  // namespace

void RegisterStringBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    RegisterBuiltinRows(STRING_ROWS, reg, true);
}
static const BuiltinArea STRING_AREA(RegisterStringBuiltins);
