// The language drop-down: display name and code pairs of the installed
// language files, the current language first.
#include "language_test_support.h"

#include "engine/vsl/vsl_ds.h"

#include <algorithm>

namespace {

class LanguageMenu : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        use_program_folder(m_dir);
    }
    // The list's entries as text, "<undefined>" for undefined.
    static std::vector<std::string> entries(const Value& list) {
        std::vector<std::string> out;
        const int32_t size = static_cast<int32_t>(vsl::ds_list_size(list).as_real());
        for (int32_t i = 0; i < size; ++i) {
            const Value v = vsl::ds_list_find_value(list, i);
            out.push_back(v.is_undefined() ? "<undefined>" : text(v));
        }
        return out;
    }
    TempDir m_dir;
};

const std::string NAMED_DE = crlf({"[language]", "dropdown=\"Deutsch\"", "code=\"de\""});
const std::string NAMED_EN = crlf({"[language]", "dropdown=\"Englisch\"", "code=\"en\""});
const std::string UNNAMED = crlf({"[Menu]", "cancel=\"Annuler\""});

TEST_F(LanguageMenu, ListsNamedLanguageFilesWithTheCurrentOneFirst) {
    struct Case {
        const char* name;
        const char* current;
        std::vector<std::pair<const char*, std::string>> files;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"only en.ini, whose own name is ignored", "en", {{"en.ini", NAMED_EN}}, {"English", "en"}},
        {"no language folder", "en", {}, {"English", "en"}},
        {"current language first, unnamed file left out", "de", {{"de.ini", NAMED_DE}, {"fr.ini", UNNAMED}},
         {"Deutsch", "de", "English", "en"}},
        {"English first when chosen", "en", {{"de.ini", NAMED_DE}}, {"English", "en", "Deutsch", "de"}},
        {"names not two letters plus .ini are skipped", "en", {{"pt-BR.ini", NAMED_DE}, {"deu.ini", NAMED_DE}},
         {"English", "en"}},
        {"current code without a display name", "xx", {{"de.ini", NAMED_DE}},
         {"<undefined>", "xx", "English", "en", "Deutsch", "de"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_dir / "languages");
        for (const auto& [name, body] : c.files) write_file(m_dir / ("languages/" + std::string(name)), body);
        const Value list = vsl::run_script(vsl_Script_src_lan_dropDown, c.current);
        std::vector<std::string> got = entries(list);
        // Pairs after the first follow the engine's member order; compare them as a set of pairs.
        ASSERT_EQ(got.size(), c.want.size());
        EXPECT_EQ(got[0], c.want[0]);
        EXPECT_EQ(got[1], c.want[1]);
        std::vector<std::pair<std::string, std::string>> rest, wantRest;
        for (size_t i = 2; i + 1 < got.size(); i += 2) rest.emplace_back(got[i], got[i + 1]);
        for (size_t i = 2; i + 1 < c.want.size(); i += 2) wantRest.emplace_back(c.want[i], c.want[i + 1]);
        std::sort(rest.begin(), rest.end());
        std::sort(wantRest.begin(), wantRest.end());
        EXPECT_EQ(rest, wantRest);
        vsl::ds_list_destroy(list);
    }
}

}  // namespace
