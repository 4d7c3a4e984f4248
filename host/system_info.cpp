#include "host/system_info.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace host {

std::string machine_identity_from(std::initializer_list<const char*> paths)
{
    for (const char* path : paths) {
        std::FILE* f = std::fopen(path, "r");
        if (f == nullptr) continue;
        char line[2048] = {};
        const bool got = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        if (!got) continue;
        line[std::strcspn(line, "\r\n")] = '\0';
        if (line[0] != '\0') return line;
    }
    return "NOT SUPPORTED";
}

std::string machine_identity() { return machine_identity_from({ "/etc/machine-id", "/var/lib/dbus/machine-id" }); }

double version_number_of_release(std::string_view release)
{
    unsigned major = 0, minor = 0;
    size_t i = 0;
    auto digits = [&](unsigned& out) {
        const size_t start = i;
        while (i < release.size() && release[i] >= '0' && release[i] <= '9' && i - start < 5)
            out = out * 10 + static_cast<unsigned>(release[i++] - '0');
        return i > start;
    };
    if (!digits(major) || i >= release.size() || release[i] != '.') return -1;
    ++i;
    if (!digits(minor)) return -1;
    return static_cast<double>(major) * 65536.0 + (minor & 0xFFFF);
}

double os_version_number()
{
    utsname name {};
    if (::uname(&name) != 0) return -1;
    return version_number_of_release(name.release);
}

bool is_network_connected()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (const ifaddrs* a = list; a != nullptr && !connected; a = a->ifa_next)
        connected = a->ifa_addr != nullptr && (a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_LOOPBACK) == 0 && (a->ifa_flags & IFF_RUNNING) != 0;
    ::freeifaddrs(list);
    return connected;
}

uint64_t physical_memory_bytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) : 0;
}

bool is_elevated() { return geteuid() == 0; }

} // namespace host
