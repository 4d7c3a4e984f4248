#pragma once
// Extracting every file of a zip archive below a folder (zip_unzip).

#include "engine/Files/Code/Code_Builtin.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

void RegisterZipBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// True for an entry name that could leave the target folder: absolute
// ('/' or '\' first, or a drive letter) or with a ".." part.
bool IsUnsafeZipEntryName(std::string_view name);

// Writes the archive's files below targetPath and gives the number of
// entries, skipped ones included; 0 when the archive cannot be opened.
// With namesWanted n > 0 the written paths of the first n entries are
// stored in consecutive slots of nameSize bytes of namesOut.
int32_t UnzipToDirectory(const char* archivePath, const char* targetPath, int32_t namesWanted, size_t nameSize,
                         char* namesOut);

void F_zip_unzip(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
