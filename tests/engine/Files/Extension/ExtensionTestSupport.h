#pragma once
// Extension tests: packages declared as data.win declares them, calls by
// name through the extension call gate, and the asynchronous events the
// libraries post.

#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Files/Support/Support_DLLM.h"
#include "engine/Files/Support/DsTestSupport.h"
#include "support/native_extensions.h"

#include <chrono>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace extension_test {

// The folder the probe libraries are built into.
inline std::string probe_folder() { return std::string(KOVLA_NATIVE_DIR) + "/extension_probe"; }

class ExtensionTest : public ds_test::DsTest {
protected:
    void TearDown() override {
        FreeAllRequests();
        FreeExtensions();
        ClearFilePathRules();
        DsTest::TearDown();
    }

    // Through the gate by name, as compiled code calls an extension function.
    static Value call(const char* name, std::initializer_list<Value> arguments) {
        int32_t id = FUNCTION_ID_NONE;
        EXPECT_TRUE(FindFunctionIdByName(name, &id)) << name;
        return call_id(id, arguments);
    }
    static Value call_id(int32_t id, std::initializer_list<Value> arguments) {
        std::vector<RValue*> pointers;
        for (const Value& a : arguments) pointers.push_back(const_cast<RValue*>(&a.raw()));
        Value answer;
        CallExtensionByIndex(nullptr, nullptr, answer.out(), static_cast<int32_t>(pointers.size()), id,
                             pointers.data());
        return answer;
    }

    struct Event {
        int32_t subtype = -1;
        std::map<std::string, std::string> texts;
        std::map<std::string, double> numbers;
    };

    // The next posted event, waited for at most `seconds`.
    static bool take_event(Event& out, int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        HTTP_REQ_CONTEXT* finished = nullptr;
        while ((finished = TakeNextFinishedRequest(nullptr, nullptr)) == nullptr) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        struct Capture {
            int32_t map = -1;
            Event* event;
        } capture{-1, &out};
        FireTakenRequest(
            finished, &capture.map,
            [](int32_t subtype, void* user) {
                auto* c = static_cast<Capture*>(user);
                c->event->subtype = subtype;
                const CDS_Map* map = GetDsMap(c->map);
                if (map == nullptr) return;
                for (const char* key : {"Type", "uuid", "Data", "value", "name", "event_type", "filename"}) {
                    Value k = Value::string(key);
                    const DsMapNode* node = map->Find(&k.raw());
                    if (node == nullptr) continue;
                    if (KindOf(node->value) == VALUE_STRING) c->event->texts[key] = StringValueText(node->value);
                    else c->event->numbers[key] = node->value.real;
                }
            },
            &capture);
        return true;
    }
};

}  // namespace extension_test
