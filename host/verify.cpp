#include "host/verify.h"

#include <cstdio>
#include <cstdlib>

namespace host {

void verify_failed(const char* file, int line, const char* condition)
{
    std::fprintf(stderr, "VERIFY failed at %s:%d: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}
