// Keyboard and mouse object events from the frame's input snapshot: which
// events a frame of key and button changes raises, and in what order.
#include "engine/Files/IO/IO_InputEvents.h"

#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/IO/IO_InputState.h"
#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/vsl/vsl_register.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

}  // namespace

VSL_OBJECT_EVENT(obj_ie_keys, Keyboard, 65) {
    g_log.push_back("key 65");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_keys, Keyboard, 0) {
    g_log.push_back("key none");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_keys, Keyboard, 1) {
    g_log.push_back("key any");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_keys, KeyPress, 65) {
    g_log.push_back("press 65");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_keys, KeyPress, 0) {
    g_log.push_back("press none");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_keys, KeyPress, 1) {
    g_log.push_back("press any");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_keys, KeyRelease, 65) {
    g_log.push_back("release 65");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_keys, KeyRelease, 1) {
    g_log.push_back("release any");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 0) {
    g_log.push_back("left held here");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 3) {
    g_log.push_back("no button here");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 4) {
    g_log.push_back("left pressed here");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 7) {
    g_log.push_back("left released here");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 10) {
    g_log.push_back("enter");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 11) {
    g_log.push_back("leave");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 12) {
    g_log.push_back("any pressed");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 13) {
    g_log.push_back("any released");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 50) {
    g_log.push_back("global left held");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 53) {
    g_log.push_back("global left pressed");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 54) {
    g_log.push_back("global right pressed");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 56) {
    g_log.push_back("global left released");
    return result;
}
VSL_OBJECT_EVENT(obj_ie_mouse, Mouse, 61) {
    g_log.push_back("wheel down");
    return result;
}

namespace {

using Log = std::vector<std::string>;

class InputEventsTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        g_log.clear();
        ResetMainWindowState();
        InitInputState();
        std::vector<TestEvent> keys, mouse;
        for (const auto& [type, sub] : std::vector<std::pair<int32_t, int32_t>>{
                 {5, 65}, {5, 0}, {5, 1}, {9, 65}, {9, 0}, {9, 1}, {10, 65}, {10, 1}}) {
            static std::vector<std::string> names;
            const char* kind = type == 5 ? "Keyboard" : type == 9 ? "KeyPress"
                                                                  : "KeyRelease";
            names.push_back("vsl_Object_obj_ie_keys_" + std::string(kind) + "_" + std::to_string(sub));
            keys.push_back({type, sub, names.back().c_str()});
        }
        for (const int32_t sub : {0, 3, 4, 7, 10, 11, 12, 13, 50, 53, 54, 56, 61}) {
            static std::vector<std::string> names;
            names.reserve(64);
            names.push_back("vsl_Object_obj_ie_mouse_Mouse_" + std::to_string(sub));
            mouse.push_back({6, sub, names.back().c_str()});
        }
        load_objects({{"obj_ie_keys", -1, 0, keys}, {"obj_ie_mouse", -1, 0, mouse}});
        start_room({{.x = 0, .y = 0, .objectIndex = 0, .id = 1}, {.x = 0, .y = 0, .objectIndex = 1, .id = 2}});
        CInstance* shape = GetInstanceById(2);
        shape->maskIndex = 0;
        shape->bboxLeft = 10;
        shape->bboxTop = 10;
        shape->bboxRight = 20;
        shape->bboxBottom = 20;
        m_savedVersion2 = GetGameDataHeader().dataVersion2;
        GetGameDataHeader().dataVersion2 = true;
    }
    void TearDown() override {
        GetGameDataHeader().dataVersion2 = m_savedVersion2;
        InitInputState();
        ResetMainWindowState();
        ObjectWorldTest::TearDown();
    }

    static Log frame(const std::function<void()>& messages) {
        g_log.clear();
        messages();
        UpdateInputState();
        DispatchKeyboardEvents();
        DispatchMouseEvents();
        return g_log;
    }

    static void point_at(int32_t x, int32_t y) {
        GetMainWindowState().mouseX = x;
        GetMainWindowState().mouseY = y;
    }

    bool m_savedVersion2 = false;
};

TEST_F(InputEventsTest, KeysHeldPressedAndReleased) {
    struct Frame {
        const char* name;
        std::function<void()> messages;
        Log want;
    };
    const Frame frames[] = {
        {"nothing", [] {}, {"key none", "press none"}},
        {"A down", [] { OnKeyDown('A', false); }, {"key 65", "press 65", "key any", "press any"}},
        {"A held", [] {}, {"key 65", "key any", "press none"}},
        {"A up", [] { OnKeyUp('A'); }, {"release 65", "key none", "press none", "release any"}},
        {"two keys pressed: one any-key press", [] { OnKeyDown('B', false), OnKeyDown('C', false); }, {"key any", "press any"}},
    };
    point_at(300, 300);
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(frame(f.messages), f.want);
    }
}

TEST_F(InputEventsTest, MouseButtonsWheelAndPointer) {
    struct Frame {
        const char* name;
        std::function<void()> messages;
        Log want;
    };
    const Frame frames[] = {
        // Newer data: a frame's press events come before its held events.
        {"left down over the instance",
         [] { point_at(15, 15), OnMouseButtonDown(1, 15, 15); },
         {"key none", "press none", "left pressed here", "any pressed", "global left pressed", "left held here",
          "global left held", "enter"}},
        {"left and right held, right pressed",
         [] { OnMouseButtonDown(2, 15, 15); },
         {"key none", "press none", "any pressed", "global right pressed", "left held here", "global left held"}},
        {"both up away from it, wheel down",
         [] { point_at(100, 100), OnMouseButtonUp(1, 100, 100), OnMouseButtonUp(2, 100, 100), OnMouseWheelDown(); },
         {"key none", "press none", "any released", "global left released", "any released", "leave", "wheel down"}},
        {"back over it, no button", [] { point_at(12, 12); }, {"key none", "press none", "no button here", "enter"}},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(frame(f.messages), f.want);
    }
}

TEST_F(InputEventsTest, OlderDataRaisesHeldEventsBeforePressEvents) {
    GetGameDataHeader().dataVersion2 = false;
    point_at(15, 15);
    EXPECT_EQ(frame([] { OnMouseButtonDown(1, 15, 15); }),
              (Log{"key none", "press none", "left held here", "global left held", "left pressed here", "any pressed",
                   "global left pressed", "enter"}));
}

}  // namespace
