// INI files into structs and back: the reader's line rules, the number
// rule, escapes, refusals and the replacement of the file.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Support/SandboxTestSupport.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

namespace {

using sandbox_test::read_bytes;
using sandbox_test::write_bytes;

std::vector<std::string> names(const Value& s) {
    std::vector<std::string> out;
    const Value list = vsl::variable_struct_get_names(s);
    for (int32_t i = 0; i < list.raw().arr->length; ++i) out.emplace_back(StringValueText(list.raw().arr->elements[i]));
    std::sort(out.begin(), out.end());
    return out;
}

// "[section] key=s:text key=n:number ..." in name order; "undefined" or
// "<not a struct>" for other results.
std::string describe(const Value& v) {
    if (v.is_undefined()) return "undefined";
    if (!app::is_struct(v.raw())) return "<not a struct>";
    std::string out;
    for (const std::string& section : names(v)) {
        out += (out.empty() ? "[" : " [") + section + "]";
        const Value members = v.member(section.c_str());
        for (const std::string& key : names(members)) {
            const Value value = members.member(key.c_str());
            char number[64];
            std::snprintf(number, sizeof number, "%g", value.is_string() ? 0.0 : value.as_real());
            out += " " + key + "=" +
                   (value.is_string() ? "s:" + std::string(value.as_string()) : "n:" + std::string(number));
        }
    }
    return out;
}

class IniStructsTest : public AppTest {
protected:
    std::string read_text(const std::string& text) {
        write_bytes(path("in.ini"), text);
        return describe(vsl::run_script(vsl_Script_ini_to_struct, path("in.ini")));
    }
    Value write(const Value& data) { return vsl::run_script(vsl_Script_struct_to_ini, data, path("out.ini")); }
    std::string error_of(const Value& r) { return std::string(r.member("e").as_string()); }
};

TEST_F(IniStructsTest, ReadsSectionsKeysNumbersAndEscapes) {
    struct Case {
        const char* name;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"plain", "[a]\r\nk=\"v\"\r\nn=\"1.500000\"\r\n", "[a] k=s:v n=n:1.5"},
        {"number rule",
         "[a]\r\nm=\"-3.000000\"\r\np=\"1.5\"\r\nq=\"12\"\r\nr=\"1.500000 kg\"\r\ns=\".5\"\r\nt=\"...\"\r\n",
         "[a] m=n:-3 p=s:1.5 q=s:12 r=s:1.500000 kg s=n:0.5 t=s:..."},
        {"escapes", "[a]\r\nk=\"x\\ny\\rz%22q%0Aw%25\"\r\n", "[a] k=s:x\ny\rz\"q\nw%"},
        {"outer quotes", "[a]\r\nk=\"x\"y\"\r\nm=\"\r\n", "[a] k=s:x\"y m=s:"},
        {"spaces", "[ s ]\r\n  key  =\" v \"\r\n", "[ s ] key=s: v "},
        {"repeats", "[a]\r\nk=\"1\"\r\n[b]\r\nk=\"x\"\r\nk=\"y\"\r\n[a]\r\nm=\"2\"\r\n", "[a] m=s:2 [b] k=s:y"},
        {"blank lines", "\r\n[a]\r\n\r\nk=\"v\"\r\n\r\n[b]\r\n", "[a] k=s:v [b]"},
        {"comment", "#note\r\n[a]\r\n#k=\"v\"\r\n", "[a]"},
        {"last line without end", "[a]\r\nk=\"v\"", "[a] k=s:v"},
        {"last line after a blank line", "[a]\r\n\r\nk=\"v\"", "[a]"},
        {"bare CR loses a first character", "[a]\rXk=\"v\"", "[a] k=s:v"},
        {"bare LF makes one line", "[a]\nk=\"v\"\n", ""},
        {"key before any section", "k=\"v\"\r\n[a]\r\n", "[a]"},
        {"key without quote", "[a]\r\nk=v\r\n", "undefined"},
        {"indented comment", "[a]\r\n #c\r\n", "undefined"},
        {"semicolon line", "[a]\r\n;c\r\n", "undefined"},
        {"point counted in characters", "[a]\r\nk=\"1.\xe6\x89\x93\xe5\xbc\x80\"\r\nm=\"1.00000\xc3\xa9\"\r\n",
         "[a] k=s:1.\xe6\x89\x93\xe5\xbc\x80 m=n:1"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_text(c.text), c.want);
    }
    EXPECT_EQ(describe(vsl::run_script(vsl_Script_ini_to_struct, path("missing.ini"))), "undefined");
}

TEST_F(IniStructsTest, WrittenFileReadsBackWithNumbersRounded) {
    const Value data = vsl::json_parse(
        "{\"s\":{\"t\":\"a\\r\\nb\\\"c\",\"n\":3.14159265,\"form\":\"3.141593\",\"slash\":\"x\\\\ny\"},\"u\":{\"k\":"
        "\"v\"}}");
    data.member("s").set_member("yes", Value::boolean(true));
    data.member("s").set_member("no", Value::boolean(false));
    EXPECT_TRUE(write(data).is_undefined());
    const std::string bytes = read_bytes(path("out.ini"));
    EXPECT_NE(bytes.find("t=\"a\\r\\nb%22c\"\r\n"), std::string::npos) << bytes;
    EXPECT_EQ(describe(vsl::run_script(vsl_Script_ini_to_struct, path("out.ini"))),
              "[s] form=n:3.14159 n=n:3.14159 no=n:0 slash=s:x\ny t=s:a\r\nb\"c yes=n:1 [u] k=s:v");
    EXPECT_FALSE(std::filesystem::exists(path("out.ini.tmp")));
}

TEST_F(IniStructsTest, RefusedDataLeavesTheFileAlone) {
    struct Case {
        const char* name;
        const char* json;  // null: not a struct
        const char* error;
    };
    const Case cases[] = {
        {"not a struct", nullptr, "Object not found."},
        {"member not a struct", "{\"a\":{\"k\":\"v\"},\"b\":5}", "Object incorrectly formatted."},
        {"array value", "{\"a\":{\"k\":[1]}}", "Object incorrectly formatted."},
        {"null value", "{\"a\":{\"k\":null}}", "Object incorrectly formatted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(path("out.ini"), "[old]\r\nk=\"1\"\r\n");
        const Value data = c.json != nullptr ? vsl::json_parse(c.json) : Value::real(3);
        EXPECT_EQ(error_of(write(data)), c.error);
        EXPECT_EQ(read_bytes(path("out.ini")), "[old]\r\nk=\"1\"\r\n");
    }
}

TEST_F(IniStructsTest, NothingToWriteRemovesTheFile) {
    for (const char* json : {"{}", "{\"a\":{}}"}) {
        SCOPED_TRACE(json);
        write_bytes(path("out.ini"), "[old]\r\nk=\"1\"\r\n");
        EXPECT_TRUE(write(vsl::json_parse(json)).is_undefined());
        EXPECT_FALSE(std::filesystem::exists(path("out.ini")));
    }
}

TEST_F(IniStructsTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    write_bytes(path("out.ini"), "[old]\r\nk=\"1\"\r\n");
    const Value data = vsl::json_parse("{\"a\":{\"k\":\"a long enough value to pass the limit\"}}");
    Value answer;
    {
        sandbox_test::FileSizeLimit limit(8);
        answer = write(data);
    }
    EXPECT_EQ(error_of(answer), "The file could not be written.");
    EXPECT_EQ(read_bytes(path("out.ini")), "[old]\r\nk=\"1\"\r\n");
}

TEST_F(IniStructsTest, ReplacedFileKeepsOwnerOnlyMode) {
    write_bytes(path("out.ini"), "[old]\r\nk=\"1\"\r\n");
    ASSERT_EQ(::chmod(path("out.ini").c_str(), 0600), 0);
    EXPECT_TRUE(write(vsl::json_parse("{\"a\":{\"k\":\"v\"}}")).is_undefined());
    struct stat st {};
    ASSERT_EQ(::stat(path("out.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read_bytes(path("out.ini")), "[a]\r\nk=\"v\"\r\n");
}

// A writer killed at any moment leaves the old file or the new one: the name
// is never missing, and never holds half a file.
TEST_F(IniStructsTest, KilledWriterNeverLeavesTheFileMissing) {
    const Value small = vsl::json_parse("{\"a\":{\"k\":\"v\"}}");
    const Value large = vsl::json_parse("{\"a\":{\"k\":\"" + std::string(20000, 'x') + "\"},\"b\":{\"n\":2}}");
    ASSERT_TRUE(write(large).is_undefined());
    const std::string largeBytes = read_bytes(path("out.ini"));
    ASSERT_TRUE(write(small).is_undefined());
    const std::string smallBytes = read_bytes(path("out.ini"));
    int missing = 0, torn = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (int i = 0; i < 20000; ++i) write(i % 2 == 0 ? large : small);
            _exit(0);
        }
        // Watch the name while the child writes, then kill it at a varying point.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 + round % 5 * 4);
        while (std::chrono::steady_clock::now() < until) {
            if (!std::filesystem::exists(path("out.ini"))) {
                ++missing;
                continue;
            }
            const std::string bytes = read_bytes(path("out.ini"));
            if (bytes != smallBytes && bytes != largeBytes) ++torn;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(std::filesystem::exists(path("out.ini"))) << "round " << round;
        const std::string bytes = read_bytes(path("out.ini"));
        EXPECT_TRUE(bytes == smallBytes || bytes == largeBytes) << "round " << round;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(torn, 0);
}

}  // namespace
