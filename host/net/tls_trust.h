#pragma once

#include <string>
#include <string_view>

// Which certificates TLS connections trust. Verification of the peer's certificate and host name
// is always on; this only chooses the trust anchors.
namespace host::tls {

// Tests point this at a bundle holding their own local certificate; empty (the default) means the
// system's store. Read once per connection, so set it before connecting. The environment variable
// KOVLA_TEST_CA_BUNDLE gives the starting value, for end-to-end runs of the whole program.
void set_test_ca_bundle(std::string_view path);
std::string test_ca_bundle();

}
