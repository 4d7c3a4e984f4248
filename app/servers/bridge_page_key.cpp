// The Bridge page's key: a random value per installation, kept in the
// settings and written into the page's connection address. A browser sends
// the origin "null" both for the page opened from its file and for a
// sandboxed frame of any web site; only the key tells them apart.

#include <string>

#include "app/core/script_values.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(real_directory);
VSL_VAR(bridge_page_key);

namespace {

constexpr size_t KEY_BYTES = 16;
constexpr std::string_view KEY_SETTING = "bridge_page_key";
constexpr std::string_view KEY_ENTRY = "const PAGE_KEY = \"";

bool is_page_key(std::string_view key) {
    if (key.size() != KEY_BYTES * 2) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string new_page_key() {
    static constexpr char HEX[] = "0123456789abcdef";
    uint8_t random[KEY_BYTES];
    vsl::system_random_bytes(random, sizeof random);
    std::string key;
    for (uint8_t r : random) {
        key += HEX[r >> 4];
        key += HEX[r & 15];
    }
    return key;
}

}  // namespace

namespace bridge {

std::string page_key() { return std::string(app::text_of(vsl::global(vsl::vars::bridge_page_key).raw())); }

std::string settle_page_key() {
    const std::string settings = std::string(app::text_of(vsl::global(vsl::vars::real_directory).raw())) + "settings.ini";
    vsl::ini_open(settings);
    std::string key = app::string_of(vsl::ini_read_string("settings", KEY_SETTING, ""));
    if (!is_page_key(key)) {
        key = new_page_key();
        vsl::ini_write_string("settings", KEY_SETTING, key);
    }
    vsl::ini_close();
    return key;
}

std::string page_with_key(std::string_view page, std::string_view key) {
    const size_t at = page.find(KEY_ENTRY);
    if (at == std::string_view::npos) return std::string(page);
    const size_t start = at + KEY_ENTRY.size();
    const size_t end = page.find('"', start);
    if (end == std::string_view::npos) return std::string(page);
    std::string out(page.substr(0, start));
    out += key;
    out += page.substr(end);
    return out;
}

bool write_page_key(std::string_view path, std::string_view key) {
    if (path.empty() || !vsl::file_exists(path).to_bool()) return false;
    const Value buffer = vsl::buffer_load(path);
    if (buffer.to_real() < 0) return false;
    std::string page;
    vsl::buffer_bytes(static_cast<int32_t>(buffer.to_real()), 0,
                      static_cast<int32_t>(vsl::buffer_get_size(buffer).to_real()), page);
    vsl::buffer_delete(buffer);
    if (page.find(KEY_ENTRY) == std::string::npos) {
        vsl::show_debug_message("The Bridge page has no place for its key: opened from its file it cannot connect");
        return false;
    }
    const std::string keyed = page_with_key(page, key);
    if (keyed == page) return true;
    return vsl::save_file(path, keyed);
}

std::string key_in_target(std::string_view target) {
    const size_t query = target.find('?');
    if (query == std::string_view::npos) return {};
    std::string_view rest = target.substr(query + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        if (pair.starts_with("key=")) return std::string(pair.substr(4));
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    }
    return {};
}

bool may_connect(const vsl::UpgradeRequestSeen& seen, std::string_view pageKey) {
    // Other origins were judged by the server before the upgrade.
    if (!seen.hasOrigin || seen.origin != "null") return true;
    return !pageKey.empty() && vsl::same_secret(key_in_target(seen.target), pageKey);
}

}  // namespace bridge
