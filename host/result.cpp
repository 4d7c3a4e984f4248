#include "host/result.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

Error Error::from_errno(const char* what, int err)
{
    char buffer[128];
    // GNU strerror_r: may return a static string instead of filling the buffer.
    const char* text = strerror_r(err, buffer, sizeof(buffer));
    std::string message(what);
    message += ": ";
    message += text;
    return Error(std::move(message));
}

void must_failed(const char* file, int line, const char* expression, const Error& error)
{
    const std::string_view message = error.message();
    std::fprintf(stderr, "MUST failed at %s:%d: %s: %.*s\n", file, line, expression,
                 static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}
