#include "host/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace host {

void system_random_bytes(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = getrandom(out + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::abort();  // no secret may fall back to a guessable source
        }
        done += static_cast<size_t>(got);
    }
}

}  // namespace host
