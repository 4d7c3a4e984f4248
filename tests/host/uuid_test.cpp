#include "host/uuid.h"

#include <gtest/gtest.h>

#include <string>

TEST(Uuid, LowerCaseTextInFiveGroupsAndFresh)
{
    const std::string first = host::new_uuid_text();
    const std::string second = host::new_uuid_text();
    EXPECT_NE(first, second);
    for (const std::string& text : { first, second }) {
        SCOPED_TRACE(text);
        ASSERT_EQ(text.size(), 36u);
        for (size_t i = 0; i < text.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23)
                EXPECT_EQ(text[i], '-');
            else
                EXPECT_TRUE((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f')) << "at " << i;
        }
    }
}
