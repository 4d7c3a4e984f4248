#include "engine/Files/Code/Code_Console.h"

#include "engine/Platform/MemoryManager.h"
#include "engine/Services/Services_Debugger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// [SECTION] Secret redaction
// [SECTION] Consoles
// [SECTION] Error-stream console

namespace {

// [SECTION] Secret redaction

constexpr std::string_view SECRET_KEYS[] = {
    "password", "token", "refresh_token", "access_token", "authorization",
};

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Unlike strchr, never matches the NUL byte.
bool one_of(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

bool is_secret_key(std::string_view word) {
    return std::any_of(std::begin(SECRET_KEYS), std::end(SECRET_KEYS),
                       [&](std::string_view key) { return equals_ci(word, key); });
}

// A backslash that starts an escaped quote or line break: the value of a
// secret in escaped text (JSON inside a string, a logged request) ends there.
bool escape_ends_value(std::string_view s, size_t i) {
    return s[i] == '\\' && i + 1 < s.size() && one_of(s[i + 1], "\"rnt");
}

bool ends_value(std::string_view s, size_t i) {
    const char c = s[i];
    return std::isspace(static_cast<unsigned char>(c)) != 0 || one_of(c, "\"',;&}])<>") ||
           escape_ends_value(s, i);
}

// A word starts after a non-word character, and after an escaped line
// break or tab ("...\r\nAuthorization: ...").
bool starts_word(std::string_view s, size_t i) {
    if (i == 0 || !is_word_char(s[i - 1])) return true;
    return i >= 2 && s[i - 2] == '\\' && one_of(s[i - 1], "rnt");
}

size_t skip_blanks(std::string_view s, size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

// Backslashes right before position i, not counting any before `from`.
size_t backslashes_before(std::string_view s, size_t i, size_t from = 0) {
    size_t n = 0;
    while (i > from + n && s[i - 1 - n] == '\\') ++n;
    return n;
}

// True when s[i, i + depth) are backslashes and s[i + depth] is a quote: a
// quote as written `depth` escapings deep.
bool quote_at(std::string_view s, size_t i, size_t depth) {
    if (i + depth >= s.size() || s[i + depth] != '"') return false;
    return backslashes_before(s, i + depth, i) == depth;
}

// End of an unquoted value starting at i.
size_t plain_value_end(std::string_view s, size_t i) {
    while (i < s.size() && !ends_value(s, i)) ++i;
    return i;
}

// End of the contents of a quoted value starting at i, whose quotes are
// escaped `depth` times (0 in plain JSON, 1 in JSON held in a string, 3 one
// level further). At that depth a closing quote has `depth` backslashes
// before it; a quote inside the value has depth * 2 + 1 of them, and each
// backslash of the value adds depth * 2 + 2.
size_t quoted_value_end(std::string_view s, size_t i, size_t depth) {
    for (size_t j = i; j < s.size(); ++j) {
        if (s[j] != '"') continue;
        const size_t run = backslashes_before(s, j, i);
        if (run % (depth * 2 + 2) == depth) return j - depth;
    }
    return s.size();
}

// Appends s[from, valueStart), then "***" in place of s[valueStart, valueEnd)
// when that is not empty; answers where to go on.
size_t emit_redacted(std::string_view s, size_t from, size_t valueStart, size_t valueEnd, std::string& out) {
    out.append(s.substr(from, valueStart - from));
    if (valueEnd > valueStart)
        out.append("***");
    return valueEnd;
}

// A value after '=' or a JSON ':' may be quoted, its quote escaped `depth`
// times like its key's.
size_t redact_field_value(std::string_view s, size_t from, size_t at, size_t depth, std::string& out) {
    if (quote_at(s, at, depth)) return emit_redacted(s, from, at + depth + 1, quoted_value_end(s, at + depth + 1, depth), out);
    return emit_redacted(s, from, at, plain_value_end(s, at), out);
}

// End of a header's value: the line end, written or escaped, or the end of
// the escaped text that holds the header.
size_t header_value_end(std::string_view s, size_t i) {
    while (i < s.size() && s[i] != '\r' && s[i] != '\n' && !escape_ends_value(s, i)) ++i;
    return i;
}

// Looks at the word s[start, end); answers the position after what it wrote,
// or 0 when the word is not a secret marker.
size_t redact_after_word(std::string_view s, size_t start, size_t end, std::string& out) {
    const std::string_view word = s.substr(start, end - start);
    const char next = end < s.size() ? s[end] : '\0';
    if (equals_ci(word, "oauth") && next == ':') return emit_redacted(s, start, end + 1, plain_value_end(s, end + 1), out);
    // Case-sensitive, so that "the bearer of" in prose stays.
    if (word == "Bearer" && next == ' ') {
        const size_t v = skip_blanks(s, end);
        return emit_redacted(s, start, v, plain_value_end(s, v), out);
    }
    if (!is_secret_key(word)) return 0;
    if (start > 0 && s[start - 1] == '"') {
        // A JSON key, maybe in JSON held inside a string: its closing quote
        // is escaped as often as its opening one.
        const size_t depth = backslashes_before(s, start - 1);
        if (!quote_at(s, end, depth)) return 0;
        const size_t i = skip_blanks(s, end + depth + 1);
        if (i >= s.size() || s[i] != ':') return 0;
        return redact_field_value(s, start, skip_blanks(s, i + 1), depth, out);
    }
    if (next == '=') return redact_field_value(s, start, end + 1, 0, out);
    if (next == ':' && equals_ci(word, "authorization")) {
        // A header line: everything up to the line end is the credential.
        const size_t v = skip_blanks(s, end + 1);
        return emit_redacted(s, start, v, header_value_end(s, v), out);
    }
    return 0;
}

std::string& thread_scratch() {
    thread_local std::string text;
    return text;
}

// [SECTION] Consoles

TConsole g_mainConsoleInstance(false);
TConsole g_debugConsoleInstance(true);
TConsole g_loaderConsoleOutput(true);  // loader lines go to the "-debugoutput" file
DummyConsole g_loaderConsoleSilent;

ConsoleSettings g_consoleSettings;

void append_to_file(const char* path, const char* text, size_t length) {
    if (path == nullptr) return;
    FILE* f = std::fopen(path, "a+");
    if (f == nullptr) return;  // skipped for this line
    std::fwrite(text, 1, length, f);
    std::fclose(f);
}

// Writes text with every "\r\n" and "\n\r" pair as a single "\n".
void write_normalised(const char* text, size_t length) {
    size_t run = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const bool pair = (c == '\r' && i + 1 < length && text[i + 1] == '\n') ||
                          (c == '\n' && i + 1 < length && text[i + 1] == '\r');
        if (!pair) continue;
        std::fwrite(text + run, 1, i - run, stdout);
        std::fputc('\n', stdout);
        run = i + 2;
        ++i;
    }
    std::fwrite(text + run, 1, length - run, stdout);
}

}  // namespace

void RedactSecrets(std::string_view text, std::string& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        // The letter of an escape ("\n") is no word of its own.
        if (!is_word_char(text[i]) || !starts_word(text, i) ||
            (i > 0 && text[i - 1] == '\\' && one_of(text[i], "rnt"))) {
            out.push_back(text[i++]);
            continue;
        }
        size_t end = i;
        while (end < text.size() && is_word_char(text[end])) ++end;
        if (const size_t next = redact_after_word(text, i, end, out); next != 0) {
            i = next;
            continue;
        }
        out.append(text.substr(i, end - i));
        i = end;
    }
}

tagIConsole* g_MainConsole = &g_mainConsoleInstance;
tagIConsole* g_DebugConsole = &g_debugConsoleInstance;
tagIConsole* g_LoaderConsole = &g_loaderConsoleSilent;

ConsoleSettings& GetConsoleSettings() { return g_consoleSettings; }

void ConsoleEnableLoaderOutput() { g_LoaderConsole = &g_loaderConsoleOutput; }

void ResetConsoleSettings() {
    g_consoleSettings = ConsoleSettings{};
    g_LoaderConsole = &g_loaderConsoleSilent;
}

int tagIConsole::Output(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int count = VOutput(format, args);
    va_end(args);
    return count;
}

int TConsole::VOutput(const char* format, va_list args) {
    if (format == nullptr) return 0;
    const ConsoleSettings& settings = GetConsoleSettings();
    std::string& clean = thread_scratch();

    char buffer[4096];
    va_list whole;
    va_copy(whole, args);
    const int needed = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (needed < 0) {
        va_end(whole);
        return 0;
    }
    if (!settings.dataVersion2 && !settings.silent) {
        // Older game data prints the whole text, not cut at the buffer size.
        if (static_cast<size_t>(needed) >= sizeof buffer) {
            std::string full(static_cast<size_t>(needed) + 1, '\0');
            std::vsnprintf(full.data(), full.size(), format, whole);
            full.pop_back();
            RedactSecrets(full, clean);
        } else {
            RedactSecrets(buffer, clean);
        }
        std::fwrite(clean.data(), 1, clean.size(), stdout);
    }
    va_end(whole);

    RedactSecrets(buffer, clean);
    if (settings.debuggerWantsText) DebuggerQueueConsoleText(clean.c_str());
    // settings.outputDebugString: there is no platform debugger output here.
    append_to_file(m_debugFile ? settings.debugOutputFile : settings.outputFile, clean.data(), clean.size());
    if (settings.dataVersion2 && !settings.silent) write_normalised(clean.data(), clean.size());
    std::fflush(stdout);
    return std::min(needed, static_cast<int>(sizeof buffer) - 1);
}

void ConsolePrintHook(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format != nullptr ? format : "", args);
    va_end(args);
    g_DebugConsole->Output("%s", buffer);
}

// [SECTION] Error-stream console

namespace {
constexpr uint32_t ERR_STREAM_INITIAL_CAPACITY = 102400;
// Shared by every error-stream console; error composition runs on the main thread only.
char g_errStreamScratch[16384];
}  // namespace

TErrStreamConsole::TErrStreamConsole()
    : m_capacity(ERR_STREAM_INITIAL_CAPACITY),
      m_text(static_cast<char*>(MEM_ALLOC_ZERO(ERR_STREAM_INITIAL_CAPACITY))) {}

TErrStreamConsole::~TErrStreamConsole() { MemFree(m_text); }

int TErrStreamConsole::VOutput(const char* format, va_list args) {
    if (format == nullptr) return 0;
    const int needed = std::vsnprintf(g_errStreamScratch, sizeof g_errStreamScratch, format, args);
    if (needed < 0) return 0;
    const uint32_t length = std::min(static_cast<uint32_t>(needed), static_cast<uint32_t>(sizeof g_errStreamScratch) - 1);
    if (m_length + length + 2 >= m_capacity) {
        m_capacity += length + 1024;
        m_text = static_cast<char*>(MEM_REALLOC(m_text, m_capacity));
    }
    std::memcpy(m_text + m_length, g_errStreamScratch, length);
    m_length += length;
    m_text[m_length] = '\0';
    return static_cast<int>(length);
}
