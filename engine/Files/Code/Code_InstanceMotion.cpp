// Instance motion: speeds and direction kept in step, the mask and the
// position along a path.
#include "engine/Files/Code/Code_Instance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DEGREES_TO_RADIANS = 3.1415927 / 180.0;
constexpr double RADIANS_TO_DEGREES = 180.0 / 3.1415927;
constexpr float SNAP_DISTANCE = 0.0001f;

float snap(float v) {
    const float whole = std::round(v);
    return std::fabs(v - whole) < SNAP_DISTANCE ? whole : v;
}

float modulo_360(float d) {
    const float m = std::fmod(d, 360.0f);
    return m < 0 ? m + 360.0f : m;
}

}  // namespace

void CInstance::UpdateDirectionSpeed() {
    if (hspeed != 0) {
        const auto a = static_cast<float>(std::atan2(vspeed, hspeed) * RADIANS_TO_DEGREES);
        direction = a <= 0 ? -a : 360.0f - a;
    } else {
        direction = vspeed > 0 ? 270.0f : (vspeed < 0 ? 90.0f : 0.0f);
    }
    direction = modulo_360(snap(direction));
    speed = snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
}

void CInstance::UpdateHVSpeed() {
    const double radians = direction * DEGREES_TO_RADIANS;
    hspeed = snap(static_cast<float>(std::cos(radians) * speed));
    vspeed = snap(static_cast<float>(-std::sin(radians) * speed));
}

void CInstance::SetHSpeed(float v) {
    if (v == hspeed) return;
    hspeed = v;
    UpdateDirectionSpeed();
}

void CInstance::SetVSpeed(float v) {
    if (v == vspeed) return;
    vspeed = v;
    UpdateDirectionSpeed();
}

void CInstance::SetDirection(float d) {
    direction = modulo_360(d);
    UpdateHVSpeed();
}

void CInstance::SetSpeed(float s) {
    if (s == speed) return;
    speed = s;
    UpdateHVSpeed();
}

void CInstance::MotionAdd(float d, float s) {
    const float radians = d * static_cast<float>(DEGREES_TO_RADIANS);
    hspeed += std::cos(radians) * s;
    vspeed -= std::sin(radians) * s;
    UpdateDirectionSpeed();
}

void CInstance::ApplyFrictionGravity() {
    if (friction != 0) {
        const float slowed = speed > 0 ? speed - friction : speed + friction;
        if ((speed > 0 && slowed < 0) || (speed < 0 && slowed > 0))
            speed = 0;
        else if (speed != 0 && slowed != speed)
            speed = slowed;
        UpdateHVSpeed();
    }
    if (gravity != 0) {
        const float radians = gravityDirection * static_cast<float>(DEGREES_TO_RADIANS);
        hspeed += std::cos(radians) * gravity;
        vspeed -= std::sin(radians) * gravity;
        UpdateDirectionSpeed();
    }
}

void CInstance::SetMaskIndex(int32_t index) {
    if (index == maskIndex) return;
    maskIndex = index;
    flags |= INSTANCE_FLAG_BBOX_DIRTY;
}

void CInstance::SetPathPosition(float position) { PathRecord()->pathPosition = std::clamp(position, 0.0f, 1.0f); }

void CInstance::SetPathPositionPrevious(float position) {
    PathRecord()->pathPositionPrevious = std::clamp(position, 0.0f, 1.0f);
}
