// Global built-in variables that read the shell's state: the event being
// performed, the room and the folders the program works with.
#include "engine/Files/Variable/Variable_Accessors.h"

#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_Instance.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Services/Services_Shell.h"
#include "host/path.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool put_real(RValue* result, double value) {
    FreeValue(result);
    *result = MakeReal(value);
    return true;
}

}  // namespace

// [SECTION] Current event

bool get_event_type(CInstance*, int32_t, RValue* result) { return put_real(result, g_EventContext.eventType); }
bool get_event_number(CInstance*, int32_t, RValue* result) { return put_real(result, g_EventContext.eventNumber); }
bool get_event_object(CInstance*, int32_t, RValue* result) { return put_real(result, g_EventContext.ownerIndex); }
bool get_event_action(CInstance*, int32_t, RValue* result) { return put_real(result, g_EventContext.actionIndex); }

// [SECTION] Room

bool get_room(CInstance*, int32_t, RValue* result) { return put_real(result, CurrentRoomIndex()); }
// The number field as it is, rounded; a room change request.
bool set_room(CInstance*, int32_t, RValue* value) {
    GotoRoom(TruncateToInt32(std::nearbyint(value->real)));
    return true;
}
bool get_room_first(CInstance*, int32_t, RValue* result) {
    return put_real(result, RoomOrder().empty() ? -1 : RoomOrder().front());
}
bool get_room_last(CInstance*, int32_t, RValue* result) {
    return put_real(result, RoomOrder().empty() ? -1 : RoomOrder().back());
}

bool get_instance_count(CInstance*, int32_t, RValue* result) { return put_real(result, ActiveInstanceCount()); }
bool get_instance_id(CInstance*, int32_t index, RValue* result) { return put_real(result, ActiveInstanceId(index)); }

// [SECTION] Folders

void SetDirectoryStringValue(RValue* value, const std::string& path) {
    // This platform's separator; names with '\' still resolve. An empty path
    // stays the current folder rather than becoming the root.
    std::string text = path.empty() ? std::string(".") : path;
    if (text.back() != '/' && text.back() != '\\') text += '/';
    FreeValue(value);
    SetStringValueN(value, text.data(), text.size());
}

bool get_program_directory(CInstance*, int32_t, RValue* result) {
    const std::string given = CurrentSandboxPlaces().programFolder;
    if (!given.empty()) {
        SetDirectoryStringValue(result, given);
        return true;
    }
    const auto folder = host::executable_dir();
    SetDirectoryStringValue(result, folder.is_error() ? std::string() : folder.value());
    return true;
}

bool get_working_directory(CInstance*, int32_t, RValue* result) {
    SetDirectoryStringValue(result, CurrentSandboxPlaces().gameFolder);
    return true;
}

bool get_game_save_id(CInstance*, int32_t, RValue* result) {
    SetDirectoryStringValue(result, CurrentSandboxPlaces().saveArea);
    return true;
}

bool get_temp_directory(CInstance*, int32_t, RValue* result) {
    const char* tmp = std::getenv("TMPDIR");
    SetDirectoryStringValue(result, tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
    return true;
}
