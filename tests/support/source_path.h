#pragma once
// The path of a file beside a test source. __FILE__ may be relative to the
// build folder (compiler caches rewrite it), and tests run from elsewhere:
// the relative part is looked up from the working folder upwards.

#include <filesystem>

inline std::filesystem::path test_source_dir(const char* file)
{
    namespace fs = std::filesystem;
    const fs::path given = fs::path(file).parent_path();
    if (given.is_absolute())
        return given;
    fs::path rest;
    for (const fs::path& part : given)
        if (part != ".." && part != ".")
            rest /= part;
    for (fs::path dir = fs::current_path();; dir = dir.parent_path()) {
        if (fs::is_directory(dir / rest))
            return dir / rest;
        if (dir == dir.parent_path())
            return given;
    }
}
