// Multipart form bodies and the MIME types of their file parts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/core/async/async.h"
#include "app/core/script_values.h"
#include "app/app_test.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"

// The form file's global code, run once at start-up.
RValue& vsl_GlobalScript_form_data(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);

namespace {

std::string text(const Value& v) { return std::string(vsl::string(v).as_string()); }

class FormDataTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Value ignored;
        vsl_GlobalScript_form_data(nullptr, nullptr, *ignored.out(), 0, nullptr);
    }
    std::string body_of(const Value& form, std::string* boundary = nullptr) {
        const Value out = vsl::call_method(form.member("post_body"));
        const Value buffer = vsl::array_get(out, 0);
        if (boundary != nullptr) *boundary = text(vsl::array_get(out, 1));
        std::string bytes;
        const int64_t used = vsl::buffer_tell(buffer).to_int64();
        for (int64_t i = 0; i < used; ++i)
            bytes += static_cast<char>(vsl::buffer_peek(buffer, static_cast<double>(i), 1).to_int64());
        return bytes;
    }
    Value buffer_with(const std::string& bytes) {
        const Value b = vsl::buffer_create(static_cast<double>(bytes.size()), 0, 1);
        for (size_t i = 0; i < bytes.size(); ++i)
            vsl::buffer_poke(b, static_cast<double>(i), 1, static_cast<double>(static_cast<unsigned char>(bytes[i])));
        return b;
    }
    void write_file(const std::string& name, const std::string& bytes) { std::ofstream(path(name)) << bytes; }
    static Value options(bool isBuffer, bool keep, const char* filename = "", const char* mimetype = "") {
        Value o = app::new_struct();
        o.set_member("file_is_buffer", Value::boolean(isBuffer));
        o.set_member("keep_buffer", Value::boolean(keep));
        if (*filename) o.set_member("filename", Value::string(filename));
        if (*mimetype) o.set_member("mimetype", Value::string(mimetype));
        return o;
    }
};

TEST_F(FormDataTest, MimeTypeByExtension) {
    struct Case {
        const char* ext;
        const char* want;
    };
    static const Case CASES[] = {
        {".pdf", "application/pdf"},       {".PDF", "application/pdf"},
        {".JPG", "image/jpeg"},            {"pdf", "application/octet-stream"},
        {"", "application/octet-stream"},  {".png", "application/octet-stream"},
        {".jfif", "image/pipeg"},          {".pko", "application/ynd.ms-pkipko"},
        {".mp2", "video/mpeg"},            {".mpa", "video/mpeg"},
        {".mp3", "audio/mpeg"},            {".*", "application/octet-stream"},
        {".mp4", "video/mp4"},             {".xof", "x-world/x-vrml"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.ext);
        EXPECT_EQ(text(vsl::run_script(vsl_Script_get_mime_from_extension, c.ext)), c.want);
    }
}

TEST_F(FormDataTest, EmptyFormIsTheClosingDelimiterOnly) {
    const Value form = vsl::construct(vsl_Script_FormData);
    std::string boundary;
    const std::string body = body_of(form, &boundary);
    ASSERT_EQ(boundary.size(), 44u);
    EXPECT_EQ(boundary.substr(0, 4), "----");
    EXPECT_EQ(boundary.find_first_not_of("0123456789abcdef", 4), std::string::npos);
    EXPECT_EQ(body, "--" + boundary + "--\r\n");
    EXPECT_EQ(body.size(), 50u);
    EXPECT_EQ(text(vsl::instanceof(form)), "FormData");
}

TEST_F(FormDataTest, PartsAreWrittenInOrderWithTheirNamesAndTypes) {
    write_file("clip.mp4", "MP4");
    write_file("noext", "N");
    write_file("pic.PNG", "P");
    struct Case {
        const char* name;
        bool fromPath;
        const char* file;
        Value opts;
        const char* wantHead;  // disposition tail and type; DIR/ is the folder
        const char* content;
    };
    const std::string dir = folder.path() + "/";
    const Case CASES[] = {
        {"path mp4", true, "clip.mp4", Value{}, "; filename=\"DIR/clip.mp4\"\r\nContent-Type: video/mp4", "MP4"},
        {"path without dot", true, "noext", Value{}, "; filename=\"DIR/noext\"\r\nContent-Type: application/octet-stream", "N"},
        {"path png any case", true, "pic.PNG", Value{}, "; filename=\"DIR/pic.PNG\"\r\nContent-Type: application/octet-stream", "P"},
        {"path with given type", true, "clip.mp4", options(false, false, "", "x/y"), "; filename=\"DIR/clip.mp4\"\r\nContent-Type: x/y", "MP4"},
        {"buffer without options", false, "B", options(true, false), "; filename=\"unknown\"\r\nContent-Type: text/plain", "B"},
        {"buffer with a name", false, "B", options(true, false, "a.mp4"), "; filename=\"a.mp4\"\r\nContent-Type: text/plain", "B"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Value form = vsl::construct(vsl_Script_FormData);
        const Value file = c.fromPath ? Value::string(dir + c.file) : buffer_with(c.file);
        if (c.opts.is_undefined()) vsl::call_method(form.member("add_file"), "f", file);
        else vsl::call_method(form.member("add_file"), "f", file, c.opts);
        vsl::call_method(form.member("add_data"), "n", 5);
        std::string boundary;
        const std::string body = body_of(form, &boundary);
        std::string head = c.wantHead;
        if (const size_t at = head.find("DIR/"); at != std::string::npos) head.replace(at, 4, dir);
        const std::string content = c.content;
        EXPECT_EQ(body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"f\"" + head + "\r\n\r\n" + content +
                            "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\n5\r\n--" +
                            boundary + "--\r\n");
        // A second body has the same bytes.
        EXPECT_EQ(body_of(form), body);
    }
}

TEST_F(FormDataTest, CleanupDeletesOnlyTheBuffersTheFormOwns) {
    write_file("a.txt", "A");
    const Value form = vsl::construct(vsl_Script_FormData);
    const Value kept = buffer_with("K");
    const Value given = buffer_with("G");
    const Value add = form.member("add_file");
    vsl::call_method(add, "loaded", path("a.txt"), options(false, true));  // keep without buffer: no effect
    vsl::call_method(add, "kept", kept, options(true, true));
    vsl::call_method(add, "given", given, options(true, false));
    const Value out = vsl::call_method(form.member("post_body"));
    const Value loaded = vsl::array_get(form.member("fields"), 0).member("buffer");
    vsl::call_method(form.member("cleanup"));
    EXPECT_FALSE(vsl::buffer_exists(loaded).to_bool());
    EXPECT_TRUE(vsl::buffer_exists(kept).to_bool());
    EXPECT_FALSE(vsl::buffer_exists(given).to_bool());
    EXPECT_TRUE(vsl::buffer_exists(vsl::array_get(out, 0)).to_bool());
}

TEST_F(FormDataTest, BoundaryGrowsWhenAFileComesCloseToIt) {
    struct Case {
        const char* name;
        size_t run;  // how many leading boundary characters the file repeats
        char next;   // 0: the character after them is taken from the boundary too
        size_t want;
    };
    static const Case CASES[] = {
        {"42 characters: no change", 42, '!', 44},
        {"43 characters then another byte", 43, '!', 45},
        {"all 44 then another byte", 44, '!', 46},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Value form = vsl::construct(vsl_Script_FormData);
        vsl::call_method(form.member("add_data"), "first", "x");
        const std::string fresh = text(form.member("boundary"));
        vsl::call_method(form.member("add_file"), "f", buffer_with(fresh.substr(0, c.run) + c.next),
                         options(true, false));
        std::string boundary;
        const std::string body = body_of(form, &boundary);
        EXPECT_EQ(boundary.size(), c.want);
        EXPECT_EQ(boundary.substr(0, 44), fresh);
        // Parts added before the file use the grown boundary as well.
        EXPECT_EQ(body.substr(0, 2 + boundary.size()), "--" + boundary);
    }
}

TEST_F(FormDataTest, UnreadablePathAddsNothing) {
    const Value form = vsl::construct(vsl_Script_FormData);
    EXPECT_THROW(vsl::call_method(form.member("add_file"), "f", path("missing.bin")), ZBVSLException);
    EXPECT_EQ(vsl::array_length(form.member("fields")).as_real(), 0);
}

}  // namespace
