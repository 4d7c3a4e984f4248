// MD5, SHA-1 and base64 of texts and files: the published vectors, the
// unicode form's units, base64's stopping rules, where a file is read from,
// and random texts checked against OpenSSL and Python's hashlib.
#include "engine/Files/Function/Function_Hash.h"

#include "engine/Files/Support/SandboxTestSupport.h"

#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace sandbox_test;
using ds_test::call;
using ds_test::real;
using ds_test::str;
using ds_test::text;

namespace {

class HashBuiltins : public SandboxTest {};

std::string hex_of(const unsigned char* bytes, size_t n) {
    std::string out;
    char pair[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        out += pair;
    }
    return out;
}

std::string openssl_md5(const std::string& bytes) {
    unsigned char d[MD5_DIGEST_LENGTH];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_md5(), nullptr);
    return hex_of(d, n);
}

std::string openssl_sha1(const std::string& bytes) {
    unsigned char d[SHA_DIGEST_LENGTH];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_sha1(), nullptr);
    return hex_of(d, n);
}

std::string openssl_base64(const std::string& bytes) {
    std::string out(bytes.size() / 3 * 4 + 5, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string utf8_of(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Texts of every UTF-8 length, lengths across the 55/56/64-byte block edges.
std::vector<std::string> random_texts(size_t count) {
    std::mt19937 rng(31);
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        const size_t length = rng() % 150;
        std::string t;
        while (t.size() < length) {
            uint32_t cp = 0;
            switch (rng() % 4) {
            case 0: cp = 1 + rng() % 0x7F; break;
            case 1: cp = 0x80 + rng() % (0x800 - 0x80); break;
            case 2: cp = 0x800 + rng() % (0xD800 - 0x800); break;
            default: cp = 0x10000 + rng() % (0x110000 - 0x10000); break;
            }
            t += utf8_of(cp);
        }
        texts.push_back(t);
    }
    return texts;
}

// One python3 run over every text: md5, sha1 of the UTF-8 bytes, md5 and
// sha1 of the unicode units, base64; one line of five fields per text.
std::vector<std::string> python_lines(const TempDir& dir, const std::vector<std::string>& texts) {
    const std::string input = dir / "texts.hex";
    {
        std::FILE* f = std::fopen(input.c_str(), "w");
        for (const std::string& t : texts)
            std::fprintf(f, "%s\n", hex_of(reinterpret_cast<const unsigned char*>(t.data()), t.size()).c_str());
        std::fclose(f);
    }
    const std::string script = dir / "hash.py";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("import base64, hashlib, struct, sys\n"
                   "for line in open(sys.argv[1]):\n"
                   "    b = bytes.fromhex(line.strip())\n"
                   "    u = b''.join(struct.pack('<H', ord(c) & 0xFFFF) + (struct.pack('<H', ord(c) >> 16)"
                   " if ord(c) >= 0x10000 else b'') for c in b.decode('utf-8'))\n"
                   "    print(hashlib.md5(b).hexdigest(), hashlib.sha1(b).hexdigest(), hashlib.md5(u).hexdigest(),"
                   " hashlib.sha1(u).hexdigest(), base64.b64encode(b).decode() or '-')\n",
                   f);
        std::fclose(f);
    }
    std::vector<std::string> lines;
    const std::string command = "timeout 60 /usr/bin/python3 " + script + " " + input;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return lines;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    EXPECT_EQ(::pclose(p), 0);
    return lines;
}

}  // namespace

TEST_F(HashBuiltins, PublishedVectorsAndTheUnicodeUnits) {
    struct Case {
        TRoutine fn;
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {F_md5_string_utf8, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {F_md5_string_utf8, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {F_sha1_string_utf8, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {F_sha1_string_utf8, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text(call(c.fn, {str(c.in)})), c.want);
    }
    // The six bytes 61 00 62 00 63 00.
    const std::string units("a\0b\0c\0", 6);
    EXPECT_EQ(text(call(F_md5_string_unicode, {str("abc")})), openssl_md5(units));
    EXPECT_EQ(text(call(F_sha1_string_unicode, {str("abc")})), openssl_sha1(units));
    // U+1F600 is the units 0xF600 then 0x0001, not a surrogate pair.
    EXPECT_EQ(UnicodeHashBytes("\xF0\x9F\x98\x80"), std::string("\x00\xF6\x01\x00", 4));
    // Numbers are hashed as their text.
    EXPECT_EQ(text(call(F_md5_string_utf8, {real(12)})), openssl_md5("12"));
}

TEST_F(HashBuiltins, Base64PaddingAndWhereDecodingStops) {
    struct Case {
        TRoutine fn;
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {F_base64_encode, "abc", "YWJj"},
        {F_base64_encode, "ab", "YWI="},
        {F_base64_encode, "a", "YQ=="},
        {F_base64_encode, "", ""},
        {F_base64_decode, "YWJj", "abc"},
        {F_base64_decode, "YWI=", "ab"},
        {F_base64_decode, "YW Jj", "a"},  // a blank after two characters: one byte
        {F_base64_decode, "YQBi", "a"},   // the text ends at a decoded zero byte
        {F_base64_decode, "Y", ""},       // a lone character gives nothing
        {F_base64_decode, "YWJjZA", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text(call(c.fn, {str(c.in)})), c.want);
    }
}

TEST_F(HashBuiltins, FilesFromTheSaveAreaFirstThenTheGame) {
    const std::string block(2048, 'x');
    write_bytes(game("both.txt"), "game copy");
    write_bytes(save("both.txt"), "save copy");
    write_bytes(game("only_game.txt"), "game only");
    write_bytes(save("exact.bin"), block);
    write_bytes(save("over.bin"), block + "y");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"both.txt", "save copy"}, {"only_game.txt", "game only"}, {"exact.bin", block}, {"over.bin", block + "y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(call(F_md5_file, {str(c.name)})), openssl_md5(c.bytes));
        EXPECT_EQ(text(call(F_sha1_file, {str(c.name)})), openssl_sha1(c.bytes));
    }
    EXPECT_EQ(text(call(F_md5_file, {str("missing.txt")})), "");
    EXPECT_EQ(text(call(F_sha1_file, {str("missing.txt")})), "");
}

TEST_F(HashBuiltins, RandomTextsMatchOpenSslAndPython) {
    const std::vector<std::string> texts = random_texts(300);
    const std::vector<std::string> lines = python_lines(root, texts);
    ASSERT_EQ(lines.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string& t = texts[i];
        const std::string md5 = text(call(F_md5_string_utf8, {str(t.c_str())}));
        const std::string sha1 = text(call(F_sha1_string_utf8, {str(t.c_str())}));
        const std::string md5u = text(call(F_md5_string_unicode, {str(t.c_str())}));
        const std::string sha1u = text(call(F_sha1_string_unicode, {str(t.c_str())}));
        const std::string b64 = text(call(F_base64_encode, {str(t.c_str())}));
        EXPECT_EQ(md5, openssl_md5(t));
        EXPECT_EQ(sha1, openssl_sha1(t));
        EXPECT_EQ(b64, openssl_base64(t));
        EXPECT_EQ(text(call(F_base64_decode, {str(b64.c_str())})), t);
        EXPECT_EQ(lines[i], md5 + " " + sha1 + " " + md5u + " " + sha1u + " " + (b64.empty() ? "-" : b64));
    }
}
