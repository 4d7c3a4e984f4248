#pragma once
// The per-frame animation arithmetic of an instance: how far its image index
// moves, how it wraps, and the sequence head that matches an image index.

#include <cstdint>
#include <span>

enum class SpriteSpeedType {
    FramesPerSecond,
    FramesPerGameFrame,
};

// One frame's advance of the image index. Older game data, or no sprite:
// the image speed itself.
float ImageIndexStep(float imageSpeed, bool dataVersion2, bool hasSprite, SpriteSpeedType speedType,
                     float spriteSpeed, double gameSpeedFps);

// Wraps once into [0, frameCount); true when it wrapped, which fires the
// animation-end event.
bool WrapImageIndex(float& imageIndex, int32_t frameCount);

// A key of a sequence's frame track.
struct SequenceFrameKey {
    double start;
    double length;
};
// The sequence head that shows `imageIndex` of an instance with
// `frameCount` frames, whole cycles included. Needs at least one key.
double SequenceHeadForImageIndex(float imageIndex, int32_t frameCount, std::span<const SequenceFrameKey> keys);
