#pragma once
// A rendered frame against its reviewed golden image, pixel for pixel.
// With KOVLA_UPDATE_GOLDEN=1 the frame is written as the new golden image and
// the test is skipped, so the image can be reviewed before it is committed.
//
//     EXPECT_FRAME_MATCHES_GOLDEN(device, texture, W, H, test_source_dir(__FILE__) / "golden" / "x.png");

#include "host/gfx/device.h"
#include "host/gfx/png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace golden_image {

inline bool updating()
{
    const char* update = std::getenv("KOVLA_UPDATE_GOLDEN");
    return update != nullptr && update[0] == '1';
}

inline ::testing::AssertionResult frame_matches(host::gfx::Device& device, host::gfx::TextureId texture,
    int32_t width, int32_t height, const std::filesystem::path& golden)
{
    std::vector<uint8_t> frame(size_t(width) * size_t(height) * 4);
    if (device.read_back(texture, { 0, 0, width, height }, frame.data(), size_t(width) * 4).is_error())
        return ::testing::AssertionFailure() << "the frame could not be read back";
    auto expected = host::gfx::read_png_file(golden.string());
    if (expected.is_error())
        return ::testing::AssertionFailure() << "no golden image " << golden
                                             << "; run once with KOVLA_UPDATE_GOLDEN=1 and review it";
    if (expected.value().width != width || expected.value().height != height)
        return ::testing::AssertionFailure() << "the golden image " << golden << " is " << expected.value().width
                                             << "x" << expected.value().height << ", the frame " << width << "x"
                                             << height;
    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        differing += std::memcmp(&frame[i], &expected.value().rgba[i], 4) != 0;
    if (differing != 0)
        return ::testing::AssertionFailure() << differing << " pixels differ from " << golden;
    return ::testing::AssertionSuccess();
}

}

#define EXPECT_FRAME_MATCHES_GOLDEN(device, texture, width, height, golden)                                    \
    do {                                                                                                       \
        const std::filesystem::path golden_path_ = (golden);                                                   \
        if (::golden_image::updating()) {                                                                      \
            ASSERT_FALSE(::host::gfx::write_texture_png((device), (texture), golden_path_.string()).is_error()); \
            GTEST_SKIP() << "wrote " << golden_path_;                                                          \
        }                                                                                                      \
        EXPECT_TRUE(::golden_image::frame_matches((device), (texture), (width), (height), golden_path_));      \
    } while (false)
