#pragma once
// Shared by the file built-ins' source files.

#include "engine/Files/Code/Code_Value.h"

#include <string>
#include <string_view>

inline void FileReturnReal(RValue& result, double d) {
    FreeValue(&result);
    result = MakeReal(d);
}

inline void FileReturnString(RValue& result, std::string_view text) {
    SetStringValueN(&result, text.data(), text.size());
}

// Both tables back to empty without writing anything (registration).
void ResetFileSlots();
// The file-find list freed and the search ended.
void ResetFileFind();

// Attribute bits as the file built-ins report them.
enum FileAttribute : int32_t {
    FILE_ATTR_READONLY = 1,
    FILE_ATTR_HIDDEN = 2,
    FILE_ATTR_SYSFILE = 4,
    FILE_ATTR_DIRECTORY = 16,
    FILE_ATTR_ARCHIVE = 32,
};
// The attributes of an existing path; -1 when nothing is there.
int32_t FileAttributesOf(const std::string& path);
