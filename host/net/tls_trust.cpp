#include "host/net/tls_trust.h"

#include <cstdlib>
#include <mutex>

namespace host::tls {

namespace {

std::mutex g_mutex;
bool g_loaded = false;
std::string g_bundle;

void load_default()
{
    if (g_loaded) return;
    g_loaded = true;
    if (const char* env = std::getenv("KOVLA_TEST_CA_BUNDLE")) g_bundle = env;
}

}

void set_test_ca_bundle(std::string_view path)
{
    std::lock_guard lock(g_mutex);
    g_loaded = true;
    g_bundle.assign(path);
}

std::string test_ca_bundle()
{
    std::lock_guard lock(g_mutex);
    load_default();
    return g_bundle;
}

}
