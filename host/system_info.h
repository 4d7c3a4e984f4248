#pragma once
// What scripts may ask of the machine: its identity, the system's version,
// whether a network is up and how much memory it has.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

// The machine identity from /etc/machine-id (else the D-Bus copy), first
// line, at most 2047 bytes; "NOT SUPPORTED" when neither can be read. Kept
// on this machine: never sent anywhere.
std::string machine_identity();
// The same from the files given, in order (tests).
std::string machine_identity_from(std::initializer_list<const char*> paths);

// The kernel's release "6.1.0-18-amd64" as major * 65536 + minor; -1 when
// it has no "major.minor" at its start.
double version_number_of_release(std::string_view release);
double os_version_number();

// True when an interface other than loopback is up and has an address.
bool is_network_connected();

// True when the process runs with the system's full rights (effective user 0).
bool is_elevated();

// Physical memory in bytes; 0 when unknown.
uint64_t physical_memory_bytes();

} // namespace host
