// The highscore table: where adds land, the "hiscore.dat" bytes, loading
// damaged files, and saving only when changed.
#include "engine/Files/Run/Run_Score.h"

#include "engine/Files/Support/SandboxTestSupport.h"

#include <string>
#include <vector>

using namespace sandbox_test;
using ds_test::call;
using ds_test::real;
using ds_test::str;
using ds_test::text;

namespace {

class Highscores : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        HighscoreClear();
        DecodeHighscores(EncodeHighscores());  // clears the changed flag
    }
    void TearDown() override {
        HighscoreClear();
        DecodeHighscores(EncodeHighscores());
        SandboxTest::TearDown();
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int32_t p = 1; p <= HIGHSCORE_COUNT; ++p) out.push_back(HighscoreName(p) + "=" + std::to_string(HighscoreValue(p)));
        return out;
    }
};

std::string le32(uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

}  // namespace

TEST_F(Highscores, AddsLandBeforeTheFirstSmallerScore) {
    call(F_highscore_add, {str("A"), real(100)});
    call(F_highscore_add, {str("B"), real(100)});
    EXPECT_EQ(text(call(F_highscore_name, {real(1)})), "A");
    EXPECT_EQ(text(call(F_highscore_name, {real(2)})), "B");
    EXPECT_EQ(call(F_highscore_value, {real(2)}).as_real(), 100);
    EXPECT_EQ(text(call(F_highscore_name, {real(3)})), "<nobody>");
    EXPECT_TRUE(HighscoresChanged());

    // A score that beats nobody is not added.
    call(F_highscore_clear, {});
    DecodeHighscores(EncodeHighscores());
    call(F_highscore_add, {str("D"), real(-5)});
    EXPECT_FALSE(HighscoresChanged());
    for (int32_t p = 1; p <= HIGHSCORE_COUNT; ++p) call(F_highscore_add, {str("P"), real(100 - p)});
    const std::vector<std::string> full = names();
    call(F_highscore_add, {str("C"), real(0)});
    EXPECT_EQ(names(), full);
    // The best pushes the last one out.
    call(F_highscore_add, {str("Top"), real(1000)});
    EXPECT_EQ(names().front(), "Top=1000");
    EXPECT_EQ(names().back(), "P=91");
    // Outside the table: the empty text and 0.
    EXPECT_EQ(text(call(F_highscore_name, {real(11)})), "");
    EXPECT_EQ(call(F_highscore_value, {real(0)}).as_real(), 0);
}

TEST_F(Highscores, FileBytesAndTheirRoundTrip) {
    HighscoreAdd("Ann", 7);
    HighscoreAdd("", -2);  // beats nobody
    const std::string bytes = EncodeHighscores();
    std::string want = "HISC" + le32(0);
    want += le32(3) + "Ann" + std::string(1, '\xF0') + le32(7);
    for (int i = 1; i < HIGHSCORE_COUNT; ++i) want += le32(8) + "<nobody>" + le32(0);
    want.replace(4, 4, le32(static_cast<uint32_t>(want.size())));
    EXPECT_EQ(bytes, want);

    HighscoreClear();
    DecodeHighscores(bytes);
    EXPECT_EQ(HighscoreName(1), "Ann");
    EXPECT_EQ(HighscoreValue(1), 7);
    EXPECT_FALSE(HighscoresChanged());
}

TEST_F(Highscores, DamagedFilesLeaveWhatTheyCannotRead) {
    HighscoreAdd("Keep", 5);
    const std::string good = EncodeHighscores();
    struct Case {
        const char* name;
        std::string bytes;
        const char* first;  // entry 1 afterwards
        const char* second;
    };
    std::string tooLong = "HISC" + le32(0) + le32(1) + "X" + std::string(3, '\xF0') + le32(9) + le32(257);
    tooLong.replace(4, 4, le32(static_cast<uint32_t>(tooLong.size())));
    std::string nameless = "HISC" + le32(0) + le32(0) + le32(4);
    nameless.replace(4, 4, le32(static_cast<uint32_t>(nameless.size())));
    const Case cases[] = {
        {"size beyond the bytes", good.substr(0, good.size() - 4), "Keep=5", "<nobody>=0"},
        {"wrong magic", "HISK" + good.substr(4), "Keep=5", "<nobody>=0"},
        {"empty", "", "Keep=5", "<nobody>=0"},
        {"long name ends the loading", tooLong, "X=9", "<nobody>=0"},
        {"no name", nameless, "=4", "<nobody>=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HighscoreClear();
        HighscoreAdd("Keep", 5);
        DecodeHighscores(c.bytes);
        EXPECT_EQ(names()[0], c.first);
        EXPECT_EQ(names()[1], c.second);
    }
}

TEST_F(Highscores, SavedAtShutdownOnlyWhenChangedAndLoadedBack) {
    SaveHighscoresIfChanged();
    EXPECT_FALSE(fs::exists(save("hiscore.dat")));
    HighscoreAdd("Zoe", 42);
    SaveHighscoresIfChanged();
    ASSERT_TRUE(fs::exists(save("hiscore.dat")));
    EXPECT_FALSE(HighscoresChanged());

    HighscoreClear();
    LoadHighscores();
    EXPECT_EQ(HighscoreName(1), "Zoe");
    EXPECT_EQ(HighscoreValue(1), 42);
}
