#pragma once
// The engine's own framing between non-raw sockets and servers: the
// 12-byte packet header, and the three-message handshake (greeting, reply,
// answer) by which each end proves the other is the engine.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct zbSocket;

constexpr size_t VTS_GREETING_SIZE = 18;  // 17 characters and a zero
constexpr size_t VTS_REPLY_SIZE = 16;
constexpr size_t VTS_ANSWER_SIZE = 12;

// Fixed values both ends share; any change breaks talking to older builds.
inline constexpr char VTS_GREETING[VTS_GREETING_SIZE] = "VantorelNetwork01";
constexpr uint32_t VTS_REPLY_WORD_1 = 0x56544E31u;
constexpr uint32_t VTS_REPLY_WORD_2 = 0x52504C59u;
constexpr uint32_t VTS_ANSWER_WORD_1 = 0x56544E32u;
constexpr uint32_t VTS_ANSWER_WORD_2 = 0x414E5352u;

enum HandshakeState : int32_t { HANDSHAKE_START = 0, HANDSHAKE_AWAIT_GREETING = 1, HANDSHAKE_AWAIT_ANSWER = 3 };
enum HandshakeResult : int32_t { HANDSHAKE_FAILED = 0, HANDSHAKE_IN_PROGRESS = 1, HANDSHAKE_COMPLETED = 2 };

uint32_t ReadU32LE(const uint8_t* p);
void WriteU32LE(uint8_t* p, uint32_t value);

// Header (magic, 12, payload size) followed by the payload, appended.
void AppendEnginePacket(std::vector<uint8_t>& out, std::span<const uint8_t> payload);
std::array<uint8_t, VTS_REPLY_SIZE> HandshakeReply();
std::array<uint8_t, VTS_ANSWER_SIZE> HandshakeAnswer();
// At least 12 bytes whose first three words are the reply's.
bool IsHandshakeReply(std::span<const uint8_t> bytes);

// One step of a connecting socket's handshake; the caller sets the state
// to HANDSHAKE_START first and closes the socket on failure.
int32_t ProcessVTSHandshake(zbSocket* socket);
