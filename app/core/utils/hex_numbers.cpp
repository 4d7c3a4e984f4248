// Hexadecimal texts and free-text numbers: byte and colour digits, two's
// complement digits of any width, hexadecimal text back to a number, the
// lenient decimal reader of the command parameters and the linear remap.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/core/script_values.h"
#include "app/core/utils/text_helpers.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_string.h"

namespace {

constexpr char LOWER_DIGITS[] = "0123456789abcdef";
constexpr char UPPER_DIGITS[] = "0123456789ABCDEF";

// Same error as reading past the end of the sixteen-entry digit table.
char lower_digit(int64_t index) {
    if (index < 0 || index > 15)
        ReportRuntimeError("index out of bounds request %d maximum size is %d", static_cast<int32_t>(index), 16);
    return LOWER_DIGITS[index];
}

// Value of a hexadecimal digit byte; 0 (which adds nothing) for anything
// else, the digit 0 included.
int hex_digit_value(unsigned char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

size_t code_point_count(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// Two lowercase digits of a byte; outside 0 to 255 the digit lookup fails
// as an array index would.
VSL_SCRIPT(scr_dig_to_hex) {
    const double n = ValueToReal(app::arg(argc, args, 0));
    const char low = lower_digit(static_cast<int64_t>(std::trunc(std::fmod(n, 16.0))));
    const char high = lower_digit(TruncateToInt64(n) / 16);
    const char text[2] = {high, low};
    return app::give(result, std::string_view(text, 2));
}

// Uppercase digits, at least len of them; a negative number is written in
// two's complement with enough digits to carry its sign.
VSL_SCRIPT(dec_to_hex) {
    const RValue& dec = app::arg(argc, args, 0);
    const RValue& width = app::arg(argc, args, 1);
    double len = app::is_undefined(width) ? 1.0 : ValueToReal(width);
    if (ValueToReal(dec) < 0)
        len = std::max(len, std::ceil(std::log(2 * std::fabs(ValueToReal(dec))) / std::log(16.0)));

    std::string text;
    bool first = true;
    int64_t rest = 0;
    auto has_more = [&] {
        const bool widthLeft = len > 0.5;
        len -= 1;
        if (widthLeft) return true;
        return first ? ValueToBool(dec) : rest > 0;
    };
    while (has_more()) {
        const int64_t value = first ? ValueToInt64(dec) : rest;
        first = false;
        text.insert(text.begin(), UPPER_DIGITS[value & 15]);
        rest = value >> 4;
    }
    return app::give(result, text);
}

// Reads from the last character to the first, four bits per character;
// a character that is no digit still takes its place.
VSL_SCRIPT(scr_hex_to_num) {
    const std::string_view text = app::text_of(app::arg(argc, args, 0));
    double total = 0;
    unsigned place = 0;
    for (size_t count = code_point_count(text); count > 0; --count, place += 4) {
        const unsigned char c = static_cast<unsigned char>(text[std::min(count, text.size()) - 1]);
        const int d = hex_digit_value(c);
        if (d != 0) total += static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(d) << (place % 64)));
    }
    return app::give(result, total);
}

// RRGGBB to BBGGRR and back.
VSL_SCRIPT(swap_hex_digits) {
    const Value text = app::arg_value(argc, args, 0);
    std::string out(vsl::string_copy(text, 5, 2).as_string());
    out += vsl::string_copy(text, 3, 2).as_string();
    out += vsl::string_copy(text, 1, 2).as_string();
    return app::give(result, out);
}

VSL_SCRIPT(scr_real) {
    const RValue& value = app::arg(argc, args, 0);
    if (!app::is_string(value)) return app::give(result, KindOf(value) == VALUE_REAL ? value.real : 0.0);
    return app::give(result, app::read_lenient_number(app::text_of(value)));
}

VSL_SCRIPT(scr_remap) {
    const double value = ValueToReal(app::arg(argc, args, 0));
    const double a1 = ValueToReal(app::arg(argc, args, 1));
    const double a2 = ValueToReal(app::arg(argc, args, 2));
    const double b1 = ValueToReal(app::arg(argc, args, 3));
    const double b2 = ValueToReal(app::arg(argc, args, 4));
    const double fromStart = value - a1;
    const double span = b2 - b1;
    const double source = a2 - a1;
    return app::give(result, b1 + fromStart * span / source);
}
