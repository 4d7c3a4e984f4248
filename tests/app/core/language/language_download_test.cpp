// The language-pack download: end to end against a local HTTP peer serving
// a real zip archive, and the two handlers that finish it. For the handler
// cases the archive reader stands in for the engine's unzip: an archive
// there is a text of "path=content" lines after a marker line.
#include "app/core/language/language_download.h"

#include "language_test_support.h"

#include "app/core/async/async.h"
#include "engine/Files/Networking/Networking_Http.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/vsl/vsl_vars.h"
#include "app/core/async/http_settle.h"
#include "peers/peer_helpers.h"
#include "support/zip_builder.h"

#include <algorithm>
#include <cstdint>

VSL_VAR(http_requests);

namespace {

// Writes each entry below the destination; not an archive: 0 entries.
void fake_zip_unzip(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    std::string archive = StringValueText(a[0]);
    std::replace(archive.begin(), archive.end(), '\\', '/');  // as the engine's path resolver does
    std::ifstream in(archive, std::ios::binary);
    std::string line;
    double entries = 0;
    if (!std::getline(in, line) || line != "PACK") {
        r = MakeReal(0);
        return;
    }
    const std::string destination = StringValueText(a[1]);
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        const std::string path = destination + "/" + line.substr(0, eq);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << line.substr(eq + 1);
        ++entries;
    }
    r = MakeReal(entries);
}

int g_relaunches = 0;
RValue& fake_relaunch(CInstance*, CInstance*, RValue& result, int, RValue**) {
    ++g_relaunches;
    return result;
}

class LanguageDownload : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        use_program_folder(m_dir);
        ReplaceBuiltinHandler("zip_unzip", fake_zip_unzip);
        vsl::run_script(vsl_Script_src_lan_default);
        vsl::set_global(vsl::vars::qf_lan, vsl::global(vsl::vars::qf_lan_default));
        g_relaunches = 0;
    }
    // The response record the HTTP event hands to the handlers.
    Value response(bool restart) {
        Value context = table({});
        vsl::set_member(context.raw().obj, vsl::vars::restart, restart);
        vsl::set_member(context.raw().obj, vsl::vars::url, "http://127.0.0.1:1/repo/main/");
        Value r = table({});
        vsl::set_member(r.raw().obj, vsl::vars::context, context);
        return r;
    }
    std::string path(const std::string& name) const { return m_dir / name; }
    TempDir m_dir;
};

const char* FAILED_QUESTION =
    "Updating languages failed. Please try again or press YES to manually download them from KOVLA Official repository.";
const char* RESTART_QUESTION =
    "All languages have been successfully updated. The change will take after restarting KOVLA. Do you wish to do it now?";

TEST_F(LanguageDownload, InstallsOnlyPlainLanguageFilesOfThePack) {
    write_file(path("languages/de.ini"), "old");
    write_file(path("languages/it.ini"), "untouched");
    write_file(path("data.win"), "program data");
    write_file(path("update/languages.zip"),
               "PACK\nlanguages/de.ini=new de\nlanguages/fr.ini=new fr\ndata.win=replaced\n"
               "languages/sub/x.ini=nested\nlanguages/notes.txt=text\nkovla=binary\n");

    vsl::run_script(vsl_Script_scr_update_languages_success, response(false));

    EXPECT_EQ(read_file(path("languages/de.ini")), "new de");
    EXPECT_EQ(read_file(path("languages/fr.ini")), "new fr");
    EXPECT_EQ(read_file(path("languages/it.ini")), "untouched");
    EXPECT_EQ(read_file(path("data.win")), "program data");
    for (const char* absent : {"kovla", "languages/sub", "languages/notes.txt", "update/languages.zip",
                               "update/languages_pack"}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(std::filesystem::exists(path(absent)));
    }
    EXPECT_TRUE(g_platform.questions.empty());  // no restart asked for
}

TEST_F(LanguageDownload, QuestionsAndWhatTheAnswersDo) {
    FakeScriptTable scripts({{"relaunch_kovla", fake_relaunch}});
    struct Case {
        const char* name;
        const char* archive;  // null: the download failed
        bool restart;
        int answer;
        const char* wantQuestion;  // null: none
        bool wantUrlOpened;
        int wantRelaunches;
    };
    const Case cases[] = {
        {"restart asked, yes", "PACK\nlanguages/de.ini=x\n", true, 1, RESTART_QUESTION, false, 1},
        {"restart asked, no", "PACK\nlanguages/de.ini=x\n", true, 0, RESTART_QUESTION, false, 0},
        {"not an archive, yes", "<html>404</html>", false, 1, FAILED_QUESTION, true, 0},
        {"not an archive, no", "<html>404</html>", true, 0, FAILED_QUESTION, false, 0},
        {"download failed, yes", nullptr, false, 1, FAILED_QUESTION, true, 0},
        {"download failed, no", nullptr, false, 0, FAILED_QUESTION, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_platform = PlatformFake{};
        g_platform.answer = c.answer;
        g_relaunches = 0;
        if (c.archive != nullptr) {
            write_file(path("update/languages.zip"), c.archive);
            vsl::run_script(vsl_Script_scr_update_languages_success, response(c.restart));
            EXPECT_FALSE(std::filesystem::exists(path("update/languages.zip")));
        } else {
            vsl::run_script(vsl_Script_scr_update_languages_failure, response(c.restart));
        }
        ASSERT_EQ(g_platform.questions.size(), 1u);
        EXPECT_EQ(g_platform.questions[0], c.wantQuestion);
        EXPECT_EQ(g_platform.openedUrls,
                  c.wantUrlOpened ? std::vector<std::string>{"http://127.0.0.1:1/repo/main/languages/languages.zip"}
                                  : std::vector<std::string>{});
        EXPECT_EQ(g_relaunches, c.wantRelaunches);
        EXPECT_EQ(g_platform.gameEnds, c.wantRelaunches);  // the program ends only after a new one started
    }
}

// [SECTION] The whole download against a local HTTP peer

using zip_builder::make_zip;
using zip_builder::ZipEntry;

// Serves the files of a folder on 127.0.0.1 and a free port; 404 for the rest.
constexpr const char* FOLDER_PEER = R"(import http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=sys.argv[1], **kwargs)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
)";

class LanguagePackDownload : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        use_program_folder(m_program);
        vsl::run_script(vsl_Script_src_lan_default);
        vsl::set_global(vsl::vars::qf_lan, vsl::global(vsl::vars::qf_lan_default));
        vsl::set_global(vsl::vars::http_requests, value_test::new_struct());
        g_relaunches = 0;
    }
    void TearDown() override {
        FreeAllRequests();
        LanguageTest::TearDown();
    }
    static double pending() {
        return vsl::variable_struct_names_count(vsl::global(vsl::vars::http_requests)).as_real();
    }
    // Hands finished requests to the settlement, as the main object's HTTP
    // event does, until no promise is left waiting.
    static void settle() {
        settle_http_requests([] { return pending() == 0; });
    }
    std::string program(const std::string& name) const { return m_program / name; }
    std::string served(const std::string& name) const { return m_served / name; }
    TempDir m_program, m_served;
};

TEST_F(LanguagePackDownload, DownloadsInstallsOrOffersTheAddress) {
    FakeScriptTable scripts({{"relaunch_kovla", fake_relaunch}});
    write_file(served("repo/main/languages/languages.zip"),
               make_zip({{"languages/de.ini", "new de"},
                         {"languages/fr.ini", "new fr"},
                         {"data.win", "replaced"},
                         {"kovla", "binary"},
                         {"languages/notes.txt", "text"},
                         {"languages/sub/x.ini", "nested"}}));
    write_file(served("html/main/languages/languages.zip"), "<html>not a pack</html>");
    peers::PeerProcess peer({"/usr/bin/python3", "-c", FOLDER_PEER, m_served.path()});
    const std::string base = "http://127.0.0.1:" + peers::first_line(peer) + "/";
    ASSERT_NE(base, "http://127.0.0.1:/");

    struct Case {
        const char* name;
        const char* repository;  // below the peer; null: no update address
        bool restart;
        int answer;
        const char* wantQuestion;  // null: none
        bool wantInstalled;
        bool wantUrlOpened;
    };
    const Case cases[] = {
        {"pack installed quietly", "repo/", false, 1, nullptr, true, false},
        {"pack installed, restart declined", "repo/", true, 0, RESTART_QUESTION, true, false},
        {"no pack there: 404", "missing/", false, 1, FAILED_QUESTION, false, true},
        {"no pack there, declined", "missing/", true, 0, FAILED_QUESTION, false, false},
        {"not a zip archive", "html/", false, 1, FAILED_QUESTION, false, true},
        {"no update address: off", nullptr, false, 1, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(program("languages"));
        std::filesystem::remove_all(program("update"));
        write_file(program("languages/de.ini"), "old");
        write_file(program("languages/it.ini"), "untouched");
        write_file(program("data.win"), "program data");
        g_platform = PlatformFake{};
        g_platform.answer = c.answer;
        const std::string repository = c.repository != nullptr ? base + c.repository : "";
        vsl::set_global(vsl::vars::updateRepo, std::string_view(repository));

        if (c.restart) vsl::run_script(vsl_Script_scr_update_languages, true);
        else vsl::run_script(vsl_Script_scr_update_languages);
        EXPECT_EQ(pending(), c.repository != nullptr ? 1 : 0);  // started, not waited for
        settle();
        EXPECT_EQ(pending(), 0);

        EXPECT_EQ(g_platform.questions,
                  c.wantQuestion ? std::vector<std::string>{c.wantQuestion} : std::vector<std::string>{});
        const std::string address = repository + "main/languages/languages.zip";
        EXPECT_EQ(g_platform.openedUrls,
                  c.wantUrlOpened ? std::vector<std::string>{address} : std::vector<std::string>{});
        EXPECT_EQ(read_file(program("languages/de.ini")), c.wantInstalled ? "new de" : "old");
        EXPECT_EQ(std::filesystem::exists(program("languages/fr.ini")), c.wantInstalled);
        EXPECT_EQ(read_file(program("languages/it.ini")), "untouched");
        EXPECT_EQ(read_file(program("data.win")), "program data");
        for (const char* absent : {"kovla", "languages/notes.txt", "languages/sub", "update/languages_pack"}) {
            SCOPED_TRACE(absent);
            EXPECT_FALSE(std::filesystem::exists(program(absent)));
        }
        if (c.wantInstalled || std::string_view(c.name) == "not a zip archive") {
            EXPECT_FALSE(std::filesystem::exists(program("update/languages.zip")));  // removed after unpacking
        }
        EXPECT_EQ(g_relaunches, 0);
        EXPECT_EQ(g_platform.gameEnds, 0);
    }
}

}  // namespace
