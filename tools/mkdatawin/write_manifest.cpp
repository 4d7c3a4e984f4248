// kovla_manifest: links what kovla links and writes the manifest of its
// registrations, so the data file is built from the very code it will run.
//
//     kovla_manifest <output manifest>
#include "engine/vsl/vsl_register.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovla_manifest <manifest>\n");
        return 2;
    }
    auto written = vsl::WriteCodeManifest(argv[1]);
    if (written.is_error()) {
        std::fprintf(stderr, "kovla_manifest: %s: %.*s\n", argv[1], static_cast<int>(written.error().message().size()),
                     written.error().message().data());
        return 1;
    }
    return 0;
}
