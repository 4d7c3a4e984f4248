#pragma once
// The rows the catalogue is built from, and the writer that turns each row
// into its definition map. A row is written either key by key at its id or
// through add_command and add_command_box (the call rows); both give the
// same record shape.

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/vsl/vsl.h"

namespace catalogue {

// A label or option text: a literal stored as written, or a language key
// looked up when the catalogue is built, optionally with one placeholder
// value and literal text before or after the looked-up text.
struct Text {
    const char* literal = nullptr;
    const char* key = nullptr;
    const char* section = "CommandsLabels";
    const char* value = nullptr;
    const char* prefix = "";
    const char* suffix = "";
};
inline Text lit(const char* text) { return {.literal = text}; }
inline Text lab(const char* key) { return {.key = key}; }
inline Text lab_in(const char* section, const char* key) { return {.key = key, .section = section}; }
inline Text lab_with(const char* key, const char* value) { return {.key = key, .value = value}; }
inline Text lab_pre(const char* prefix, const char* key) { return {.key = key, .prefix = prefix}; }
inline Text lab_post(const char* key, const char* suffix) { return {.key = key, .suffix = suffix}; }

enum class DefaultKind { NONE,
                         NUMBER,
                         TEXT,
                         BOOL,
                         WAIT_TIMEOUT };
struct Default {
    DefaultKind kind = DefaultKind::NONE;
    double number = 0;
    const char* text = "";
};
inline Default num(double n) { return {DefaultKind::NUMBER, n, ""}; }
inline Default txt(const char* t) { return {DefaultKind::TEXT, 0, t}; }
inline Default boolean(bool b) { return {DefaultKind::BOOL, b ? 1.0 : 0.0, ""}; }
// The "Timeout After" default: the waitTimeout setting of the INI file open
// while the catalogue is built, as text.
inline constexpr Default WAIT_TIMEOUT{DefaultKind::WAIT_TIMEOUT, 0, ""};

enum class OptionSet { NONE,
                       LISTED,
                       BUFFER_TYPES,
                       BUFFER_TYPES_OF_119,
                       DATE_FORMATS };
struct Options {
    OptionSet set = OptionSet::NONE;
    std::vector<Text> texts;
};
inline Options opts(std::initializer_list<Text> texts) { return {OptionSet::LISTED, texts}; }
// The fourteen buffer data types, a map of the box's own.
inline const Options BUFFER_TYPES{OptionSet::BUFFER_TYPES, {}};
// The same map object that command 119 holds, not a copy.
inline const Options BUFFER_TYPES_OF_119{OptionSet::BUFFER_TYPES_OF_119, {}};
inline const Options DATE_FORMATS{OptionSet::DATE_FORMATS, {}};

inline constexpr double NO_WIDTH = NAN;

struct Box {
    std::string slot;
    int kind = 0;
    Text label;
    Default def{};
    double width = NO_WIDTH;
    Options options{};
};

// The long runs of identical boxes the flow-control commands end with.
enum class Repeat { NONE,
                    CONDITIONS,
                    CASES };

struct Header {
    bool obs = false;
    int async = -1;  // -1: no async key
    bool hasTriggerButton = false;
    const char* ws4 = nullptr;
    const char* ws5 = nullptr;
    bool ws5First = false;
    Repeat repeat = Repeat::NONE;
};

// add_command's colour or height left undefined.
constexpr int UNDEF = -1;

class RowWriter {
public:
    explicit RowWriter(const Value& list) : m_list(list) {}
    // A definition written key by key into a new map stored at `id`.
    void row(int id, const char* name, int color, int height, const Header& header, const std::vector<Box>& boxes);
    // A definition made by add_command and one add_command_box per box; its
    // labels and option texts are language keys.
    void call(int id, const char* name, int color, int height, bool asyncPair, const std::vector<Box>& boxes);

private:
    Value m_list;
};

void add_rows_0_36(RowWriter& w);
void add_rows_37_89(RowWriter& w);
void add_rows_90_143(RowWriter& w);
void add_rows_144_191(RowWriter& w);
void add_rows_192_241(RowWriter& w);
void add_rows_242_287(RowWriter& w);
void add_rows_288_348(RowWriter& w);

}  // namespace catalogue
