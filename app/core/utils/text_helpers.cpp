// Text and number helpers shared by the utility scripts.
#include "app/core/utils/text_helpers.h"

#include <cmath>
#include <cstdlib>

namespace app {

double read_lenient_number(std::string_view bytes) {
    double num = 0;
    double sign = 1;
    size_t point = 0;  // byte number of the point, 0 when none was seen
    size_t last = bytes.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const size_t number = i + 1;
        bool ends = false;
        if (c == ' ') {
            ends = num != 0;
        } else if (c >= '0' && c <= '9') {
            num = num * 10 + (c - '0');
        } else if (c == '.') {
            if (point != 0)
                ends = true;
            else
                point = number;
        } else if (c == '-') {
            if (sign == 1 && num == 0)
                sign = -1;
            else
                ends = true;
        } else {
            ends = true;
        }
        if (ends) {
            last = number - 1;
            break;
        }
    }
    if (point == 0) return num * sign;
    const double places = static_cast<double>(last) - static_cast<double>(point);
    return (num * std::pow(10.0, -places)) * sign;
}

}  // namespace app

namespace app {

std::optional<double> leading_decimal(std::string_view text) {
    size_t i = 0;
    auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < text.size() && is_space(text[i])) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && is_digit(text[j])) {
            while (j < text.size() && is_digit(text[j])) ++j;
            i = j;
        }
    }
    const std::string number(text.substr(start, i - start));
    return std::strtod(number.c_str(), nullptr);
}

std::string_view trim_spaces(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    if (from.empty()) return std::string(text);
    size_t at = 0;
    for (size_t found; (found = text.find(from, at)) != std::string_view::npos; at = found + from.size()) {
        out.append(text.substr(at, found - at));
        out.append(to);
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace app
