#include "host/net/http_client.h"

#include "host/net/tls_trust.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <mutex>
#include <string>

namespace host::http {

namespace {

constexpr long MAX_REDIRECTS = 20;
constexpr const char* USER_AGENT = "Vantorel HTTP";

bool g_ready = false;

void set_up_once()
{
    static std::once_flag once;
    std::call_once(once, [] { g_ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
}

struct Transfer {
    Sink& sink;
    const std::atomic<bool>* cancel = nullptr;
    CURL* curl = nullptr;
    std::string block;  // header lines of the response being read
    bool headers_sent = false;
    bool sink_refused = false;
    int32_t stall_ms = 0;
    curl_off_t moved = 0;  // bytes up and down when they last changed
    std::chrono::steady_clock::time_point moved_at = std::chrono::steady_clock::now();
    bool stalled = false;
};

bool is_status_line(std::string_view line) { return line.starts_with("HTTP/"); }

// Every response (redirect hops and "100 Continue" included) starts with its status line, so the
// block is started afresh there and only the final response's lines remain.
size_t on_header(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (is_status_line(line)) t.block.clear();
    t.block.append(line);
    return size * count;
}

void send_headers(Transfer& t)
{
    if (t.headers_sent) return;
    t.headers_sent = true;
    long status = 0;
    if (curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = 0;
    curl_off_t length = -1;
    if (curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    t.sink.headers(static_cast<int32_t>(status), t.block, length);
}

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    send_headers(t);
    const size_t n = size * count;
    if (!t.sink.body(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), n))) {
        t.sink_refused = true;
        return 0;  // anything short of n stops the transfer
    }
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up)
{
    auto& t = *static_cast<Transfer*>(user);
    if (t.cancel != nullptr && t.cancel->load()) return 1;
    const auto now = std::chrono::steady_clock::now();
    if (down + up != t.moved) {
        t.moved = down + up;
        t.moved_at = now;
        return 0;
    }
    t.stalled = t.stall_ms > 0 && now - t.moved_at > std::chrono::milliseconds(t.stall_ms);
    return t.stalled ? 1 : 0;
}

bool same_name(std::string_view line, std::string_view name)
{
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// The caller's lines, plus empty entries that stop the library from adding headers of its own
// the caller did not ask for (a form content type on every body, "Expect: 100-continue").
curl_slist* header_list(std::string_view text, bool has_body)
{
    curl_slist* list = nullptr;
    bool has_type = false;
    bool has_expect = false;
    while (!text.empty()) {
        const size_t end = text.find("\r\n");
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
        if (line.empty()) continue;
        has_type = has_type || same_name(line, "Content-Type");
        has_expect = has_expect || same_name(line, "Expect");
        list = curl_slist_append(list, std::string(line).c_str());
    }
    if (has_body && !has_type) list = curl_slist_append(list, "Content-Type:");
    if (!has_expect) list = curl_slist_append(list, "Expect:");
    return list;
}

std::string failure(const char* operation, CURLcode code, const char* detail)
{
    std::string text = operation;
    text += ": ";
    text += detail != nullptr && detail[0] != '\0' ? detail : curl_easy_strerror(code);
    return text;
}

// Which step a library error belongs to, named as the engine's messages name them.
const char* operation_of(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return "InternetCanonicalizeUrl";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return "InternetConnect";
    case CURLE_SEND_ERROR:
    case CURLE_TOO_MANY_REDIRECTS: return "HttpSendRequest";
    default: return "InternetReadFile";
    }
}

}

bool is_fetchable_url(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

bool available()
{
    set_up_once();
    return g_ready;
}

Outcome perform(const Request& request, Sink& sink)
{
    Outcome outcome;
    if (!available()) {
        outcome.error = "InternetOpen: the HTTP library could not be set up";
        return outcome;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        outcome.error = "InternetOpen: no transfer handle";
        return outcome;
    }
    Transfer t{sink, request.cancel, curl, {}, false, false};
    t.stall_ms = request.stall_timeout_ms;
    char detail[CURL_ERROR_SIZE] = {};
    const std::string url(request.url);
    const std::string method(request.method);
    const std::string ca_bundle = tls::test_ca_bundle();

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, USER_AGENT);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_bundle.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_bundle.c_str());
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (request.connect_timeout_ms > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout_ms));

    if (request.has_body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
        if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_slist* headers = header_list(request.header_text, request.has_body);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        send_headers(t);  // an answer without a body reports its headers here
        outcome.ok = true;
    } else {
        // A failure after the answer began still reports the headers that came.
        long status = 0;
        if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0) send_headers(t);
        if (t.sink_refused)
            outcome.error = "InternetReadFile: the answer is larger than allowed";
        else if (t.stalled)
            outcome.error = "InternetReadFile: timed out (nothing came for " + std::to_string(t.stall_ms) + " ms)";
        else if (code == CURLE_ABORTED_BY_CALLBACK)
            outcome.error = "InternetReadFile: cancelled";
        else
            outcome.error = failure(operation_of(code), code, detail);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return outcome;
}

}
