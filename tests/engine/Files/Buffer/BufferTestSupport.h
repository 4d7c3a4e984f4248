#pragma once
// Shared by the buffer tests: a fixture whose files live in a temporary
// folder and which leaves no buffer, request or open group behind, plus a
// small pump that fires what the request list has finished.

#include "engine/Files/Buffer/Buffer_Async.h"
#include "engine/Files/Buffer/Buffer_Builtins.h"
#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Services.h"
#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Support/DsTestSupport.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "support/temp_dir.h"

#include <map>
#include <string>
#include <vector>

namespace buffer_test {

using ds_test::call;
using ds_test::call_suppressed;
using ds_test::num;
using ds_test::raised;
using ds_test::real;
using ds_test::str;
using ds_test::text;

class BufferTest : public ds_test::DsTest {
protected:
    void SetUp() override {
        DsTest::SetUp();
        m_files = std::make_unique<FolderFileAccess>(folder.path());
        SetBufferFileAccess(m_files.get());
    }
    void TearDown() override {
        FreeAllRequests();
        ResetBufferAsyncGroups();
        ReleaseBufferTable();  // the next test starts from the first capacity
        SetBufferFileAccess(nullptr);
        SetBufferGraphics(nullptr);
        DsTest::TearDown();
    }

    TempDir folder;

private:
    std::unique_ptr<FolderFileAccess> m_files;
};

inline IBuffer* make(int32_t size, int32_t type, int32_t alignment = 1) {
    return GetBuffer(CreateBuffer(size, type, alignment));
}

inline std::vector<uint8_t> bytes_of(const IBuffer* b) {
    return b->size > 0 ? std::vector<uint8_t>(b->data, b->data + b->size) : std::vector<uint8_t>{};
}

inline IBuffer* buffer_from(const std::string& bytes, int32_t type = buffer_grow) {
    IBuffer* b = make(static_cast<int32_t>(bytes.size()), type);
    if (!bytes.empty())
        b->WriteData(BUFFER_U8, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    b->Seek(0, 0);
    return b;
}

// One fired event: its subtype and the numbers and texts of its map.
struct FiredEvent {
    int32_t subtype;
    std::map<std::string, Value> entries;
    double number(const std::string& key) const { return entries.at(key).as_real(); }
};

struct PumpState {
    int32_t asyncLoad = -1;
    std::vector<FiredEvent> fired;
    void (*onEvent)(PumpState& state) = nullptr;  // runs as a handler would
};

inline void record_event(int32_t subtype, void* user) {
    auto& state = *static_cast<PumpState*>(user);
    FiredEvent event{subtype, {}};
    if (const CDS_Map* map = DsMapAt(state.asyncLoad))
        for (const DsMapNode* n = map->FirstNode(); n != nullptr; n = map->NextNode(n))
            event.entries.emplace(StringValueText(n->key), Value::copy_of(n->value));
    state.fired.push_back(std::move(event));
    if (state.onEvent != nullptr) state.onEvent(state);
}

// One pump run over the request list, as the frame's phase does it.
inline void pump(PumpState& state) {
    RequestListLock lock;
    while (HTTP_REQ_CONTEXT* context = TakeNextFinishedRequest(nullptr, nullptr))
        FireTakenRequest(context, &state.asyncLoad, record_event, &state);
}

inline std::vector<FiredEvent> pump() {
    PumpState state;
    pump(state);
    return std::move(state.fired);
}

}  // namespace buffer_test
