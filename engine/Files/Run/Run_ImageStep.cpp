#include "engine/Files/Run/Run_ImageStep.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this distance from the next whole key the head snaps onto it.
constexpr double KEY_SNAP = 0.00001;

}  // namespace

float ImageIndexStep(float imageSpeed, bool dataVersion2, bool hasSprite, SpriteSpeedType speedType,
                     float spriteSpeed, double gameSpeedFps) {
    if (!dataVersion2 || !hasSprite) return imageSpeed;
    if (speedType == SpriteSpeedType::FramesPerGameFrame) return imageSpeed * spriteSpeed;
    if (gameSpeedFps == 0.0) return 0.0f;
    return static_cast<float>(spriteSpeed / gameSpeedFps) * imageSpeed;
}

bool WrapImageIndex(float& imageIndex, int32_t frameCount) {
    const float n = static_cast<float>(frameCount);
    if (imageIndex >= n) {
        imageIndex -= n;
        return true;
    }
    if (imageIndex < 0.0f) {
        imageIndex += n;
        return true;
    }
    return false;
}

double SequenceHeadForImageIndex(float imageIndex, int32_t frameCount, std::span<const SequenceFrameKey> keys) {
    const int64_t keyCount = static_cast<int64_t>(keys.size());
    const double ratio = static_cast<double>(imageIndex) / frameCount;
    const double cycles = std::floor(ratio);
    const double x = static_cast<double>(keyCount) * (ratio - cycles);
    int64_t k = static_cast<int64_t>(std::floor(x));
    double fraction = x - static_cast<double>(k);
    if (static_cast<double>(k + 1) - x < KEY_SNAP) {
        ++k;
        fraction = 0.0;
    }
    k = std::clamp<int64_t>(k, 0, keyCount - 1);
    const SequenceFrameKey& key = keys[static_cast<size_t>(k)];
    const SequenceFrameKey& last = keys.back();
    return key.start + fraction * key.length + cycles * (last.start + last.length);
}
