#include "engine/Files/Support/Support_SandboxBufferedFile.h"

#include "engine/Files/Support/Support_Sandbox.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include <locale.h>

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct ModeLetters {
    bool text = false, read = false, write = false, append = false, update = false;
};

ModeLetters letters_of(std::string_view mode) {
    ModeLetters m;
    for (const char c : mode) {
        switch (c) {
        case 't': m.text = true; break;
        case 'r': m.read = true; break;
        case 'w': m.write = true; break;
        case 'a': m.append = true; break;
        case '+': m.update = true; break;
        default: break;
        }
    }
    return m;
}

// Numbers in files are written with '.', whatever the process locale says.
locale_t c_locale() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Every byte strtod may take for one number ("1e-5", "0x1p3", "nan(1)").
bool may_be_in_number(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '+' || c == '-' || c == '(' || c == ')' || c == '_';
}

size_t at(const BufferedFile& file) { return static_cast<size_t>(file.position); }

}  // namespace

std::unique_ptr<BufferedFile> BufferedFileOpen(std::string_view name, std::string_view mode) {
    if (name.empty()) return nullptr;
    const ModeLetters m = letters_of(mode);
    const bool writes = m.write || m.append || m.update;
    if (writes && ResolveSavePath(name).empty()) return nullptr;

    std::optional<std::string> loaded;
    if (m.read || m.append) {
        loaded = LoadFileFromBundle(name);
        if (!loaded) loaded = LoadFileFromSaveArea(name);
    }
    if (!loaded && !writes) return nullptr;

    auto file = std::make_unique<BufferedFile>();
    file->isText = m.text;
    if (loaded) {
        file->data = std::move(*loaded);
        if (m.text && file->data.size() > 2 && std::string_view(file->data).substr(0, 3) == BYTE_ORDER_MARK)
            file->position = 3;
    }
    if (writes) {
        if (m.append) file->position = static_cast<int64_t>(file->data.size());
        file->writePath = std::string(name);
    }
    return file;
}

std::unique_ptr<BufferedFile> BufferedFileFromText(std::string_view text) {
    auto file = std::make_unique<BufferedFile>();
    file->data.assign(text);
    file->isText = true;
    return file;
}

bool BufferedFileClose(std::unique_ptr<BufferedFile> file) {
    if (file == nullptr || !file->writePath) return true;
    return SaveFileToSaveArea(*file->writePath, file->data);
}

int32_t BufferedFileGetChar(BufferedFile& file) {
    const bool inside = at(file) < file.data.size();
    const int32_t c = inside ? static_cast<int8_t>(file.data[at(file)]) : -1;
    ++file.position;
    return c;
}

double BufferedFileReadReal(BufferedFile& file) {
    const std::string& d = file.data;
    size_t i = at(file);
    while (i < d.size() && std::isspace(static_cast<unsigned char>(d[i]))) ++i;
    if (i > at(file)) file.position = static_cast<int64_t>(i);
    if (i >= d.size()) return 0.0;
    size_t end = i;
    while (end < d.size() && may_be_in_number(static_cast<unsigned char>(d[end]))) ++end;
    const std::string candidate = d.substr(i, end - i);
    char* stop = nullptr;
    const double value = ::strtod_l(candidate.c_str(), &stop, c_locale());
    file.position += stop - candidate.c_str();
    return value;
}

size_t BufferedFileRead(BufferedFile& file, void* memory, size_t itemSize, size_t count) {
    if (memory == nullptr || itemSize == 0 || at(file) >= file.data.size()) return 0;
    const size_t n = std::min(itemSize * count, file.data.size() - at(file));
    std::memcpy(memory, file.data.data() + at(file), n);
    file.position += static_cast<int64_t>(n);
    return n;
}

size_t BufferedFileWrite(BufferedFile& file, const void* memory, size_t itemSize, size_t count) {
    if (memory == nullptr || itemSize == 0 || count == 0) return 0;
    const size_t n = itemSize * count;
    if (n / itemSize != count || at(file) > SANDBOX_FILE_MAX_SIZE || n > SANDBOX_FILE_MAX_SIZE - at(file)) return 0;
    if (file.data.size() < at(file) + n) file.data.resize(at(file) + n, '\0');
    std::memcpy(file.data.data() + at(file), memory, n);
    file.position += static_cast<int64_t>(n);
    return n;
}

size_t BufferedFileWriteText(BufferedFile& file, std::string_view text) {
    std::string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
        converted += text[i];
    }
    return BufferedFileWrite(file, converted.data(), 1, converted.size());
}

int64_t BufferedFileSeek(BufferedFile& file, int64_t offset, int32_t origin) {
    int64_t base = 0;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = file.position; break;
    case 2: base = static_cast<int64_t>(file.data.size()); break;
    default: return file.position;
    }
    file.position = std::max<int64_t>(0, base + offset);
    return file.position;
}

int64_t BufferedFileTell(const BufferedFile& file) { return file.position; }

bool BufferedFileEOF(const BufferedFile& file) { return at(file) >= file.data.size(); }

bool BufferedFileEOLN(const BufferedFile& file) {
    if (BufferedFileEOF(file)) return true;
    const char c = file.data[at(file)];
    return c == '\r' || c == '\n';
}
