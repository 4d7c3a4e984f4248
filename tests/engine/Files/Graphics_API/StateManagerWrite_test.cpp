#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Graphics_API/StateManagerM.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(StateManagerWrite, StatesOneToThirtyFiveAtThePosition)
{
    StateManager::Init();
    StateManager::SetRenderState(1, 0x11);
    StateManager::SetRenderState(12, 0x22);
    StateManager::SetRenderState(35, 0x33);
    IBuffer buffer(8, buffer_grow, 1);
    buffer.position = 4;
    EXPECT_EQ(StateManager::WriteRenderStates(&buffer), 35);
    EXPECT_EQ(buffer.position, 4 + 35 * 4);
    struct Case {
        int32_t state;
        uint32_t want;
    };
    for (const Case& c : { Case { 1, 0x11 }, { 12, 0x22 }, { 35, 0x33 } }) {
        SCOPED_TRACE(c.state);
        uint32_t word = 0;
        std::memcpy(&word, buffer.data + 4 + (c.state - 1) * 4, 4);
        EXPECT_EQ(word, c.want);
    }
    StateManager::Init();
}
