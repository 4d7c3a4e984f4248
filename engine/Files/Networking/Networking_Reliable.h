#pragma once
// Reliable UDP: datagrams sent with a checksum and a sequence number are
// kept and sent again every 3 seconds until the receiver acknowledges them;
// receivers drop corrupt datagrams and repeats, and acknowledge in batches
// (once a second, or at once when 255 are outstanding). Main thread only,
// under "SocketMutex".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct zbSocket;

constexpr size_t RELIABLE_HEADER_SIZE = 12;

enum ReliableType : uint8_t { RELIABLE_PLAIN = 0, RELIABLE_DATA = 1, RELIABLE_ACK = 2 };

// CRC-32 (reflected 0xEDB88320, start 0xFFFFFFFF, no final inversion).
uint32_t ReliableChecksum(std::span<const uint8_t> bytes);

// Sends one datagram for network_send_udp on a reliable socket: the payload
// bytes sent, the send's negative code, or -4 when too little went out.
int32_t ReliableSend(int32_t slot, const char* address, int32_t port, std::span<const uint8_t> payload);

// One received datagram. True when `payload` (within the datagram) is to be
// delivered; false when it was dropped or was an acknowledgement.
bool ReliableReceive(int32_t slot, std::span<const uint8_t> datagram, const std::string& address, int32_t port,
                     std::span<const uint8_t>& payload);

// Once per frame at the end of the socket poll.
void RunReliableTimers();

// Forgets every peer and queued datagram (game end and tests).
void ResetReliableUdp();
