// Stand-in for libFuzzer where no clang with it is installed: runs every seed
// file, then mutations of them chosen by a fixed seed, until the time is up.
// Usage: fuzz_<name> SECONDS SEED SEED_DIR...

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// One change of the kinds that break parsers: a flipped bit, an inserted or
// removed byte, a byte with a meaning, a repeated or cut run of bytes, a splice.
std::string mutate(std::string s, const std::vector<std::string>& pool, std::mt19937& rng) {
    static constexpr char MEANINGFUL[] = {'\0', '"', '\\', '{', '}', '[', ']', ',', ':', 'u', '-', 'e', '.',
                                          '0',  '\x80', '\xC3', '\xE2', '\xF0', '\xFF', '#', '/', 'd', '8'};
    auto at = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    switch (rng() % 7) {
    case 0:
        if (!s.empty()) s[at(s.size())] ^= static_cast<char>(1u << (rng() % 8));
        break;
    case 1: s.insert(at(s.size() + 1), 1, static_cast<char>(rng())); break;
    case 2:
        if (!s.empty()) s.erase(at(s.size()), 1 + at(4));
        break;
    case 3: s.insert(at(s.size() + 1), 1, MEANINGFUL[at(sizeof MEANINGFUL)]); break;
    case 4:
        if (!s.empty() && s.size() < 4096) {
            const size_t from = at(s.size());
            s.insert(at(s.size() + 1), s.substr(from, 1 + at(16)));
        }
        break;
    case 5: s.resize(at(s.size() + 1)); break;
    default: {
        const std::string& other = pool[at(pool.size())];
        s = s.substr(0, at(s.size() + 1)) + other.substr(at(other.size() + 1));
        break;
    }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SECONDS SEED SEED_DIR...\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    std::mt19937 rng(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    std::vector<std::string> pool;
    for (int i = 3; i < argc; ++i)
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            std::ifstream file(entry.path(), std::ios::binary);
            pool.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    if (pool.empty()) pool.emplace_back();
    for (const std::string& seed : pool) run(seed);

    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::string input = pool[rng() % pool.size()];
        for (unsigned k = 0, n = 1 + rng() % 8; k < n; ++k) input = mutate(std::move(input), pool, rng);
        for (int batch = 0; batch < 64; ++batch) {
            run(input);
            input = mutate(std::move(input), pool, rng);
            ++runs;
        }
    }
    std::printf("%llu runs over %zu seeds\n", static_cast<unsigned long long>(runs), pool.size());
    return 0;
}
