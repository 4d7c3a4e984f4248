#pragma once
// Shared by the sandbox, file and INI tests: a temporary tree with its own
// working folder, bundle, save area and a folder outside all of them, the
// debug console captured, and small file helpers.

#include "engine/Files/Buffer/Buffer_Services.h"
#include "engine/Files/Support/DsTestSupport.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "support/temp_dir.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace sandbox_test {

namespace fs = std::filesystem;

inline void write_bytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file's bytes; "<missing>" when there is no file.
inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline uint32_t mode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Files above `bytes` cannot be written while this lives: the write fails
// with EFBIG, which stands for any disk failure mid-write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// work/ is the working folder, game/ the bundle and game folder, save/ the
// save area; outside/ belongs to none of them. The sandbox is on.
class SandboxTest : public ds_test::DsTest {
protected:
    void SetUp() override {
        DsTest::SetUp();
        for (const char* folder : {"work", "game", "save", "outside"}) fs::create_directories(root / folder);
        SetSandboxPlaces(places());
    }
    void TearDown() override {
        ResetSandboxPlaces();
        ClearFilePathRules();
        SetBufferFileAccess(nullptr);
        DsTest::TearDown();
    }

    SandboxPlaces places(bool sandboxOff = false) const {
        SandboxPlaces p;
        p.workingFolder = root / "work";
        p.gameDataFolder = root / "game";
        p.gameFolder = root / "game";
        p.saveArea = root / "save";
        p.sandboxOff = sandboxOff;
        return p;
    }

    std::string game(const std::string& name) const { return root / ("game/" + name); }
    std::string save(const std::string& name) const { return root / ("save/" + name); }
    std::string outside(const std::string& name) const { return root / ("outside/" + name); }

    TempDir root;
};

}  // namespace sandbox_test
