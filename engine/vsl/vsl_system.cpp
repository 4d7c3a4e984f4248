#include "engine/vsl/vsl_system.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "host/path.h"
#include "host/random.h"
#include "host/system_info.h"

#include <initializer_list>
#include <vector>

namespace vsl {

namespace {

bool succeeded(const Value& answer) { return answer.kind() == VALUE_REAL && answer.to_real() != 0; }

}  // namespace

Value call_library(const char* name, std::initializer_list<Value> arguments) {
    int32_t id = FUNCTION_ID_NONE;
    Value answer;
    if (!FindFunctionIdByName(name, &id) || id < FIRST_EXTENSION_FUNCTION_ID) return answer;
    std::vector<RValue*> pointers;
    for (const Value& a : arguments) pointers.push_back(const_cast<RValue*>(&a.raw()));
    CallExtensionByIndex(nullptr, nullptr, answer.out(), static_cast<int32_t>(pointers.size()), id, pointers.data());
    return answer;
}

bool dll_ProcessExecuteAsync(std::string_view id, std::string_view commandLine) {
    return succeeded(call_library("dll_ProcessExecuteAsync", {Value::string(id), Value::string(commandLine)}));
}

std::string dll_ExecutedProcessReadOutput(double handle) {
    const Value output = call_library("dll_ExecutedProcessReadOutput", {Value::real(handle)});
    return output.is_string() ? std::string(output.as_string()) : std::string();
}

void dll_TerminateExecutedProcess(double handle) { call_library("dll_TerminateExecutedProcess", {Value::real(handle)}); }

void dll_ProcessExecute(std::string_view commandLine) {
    call_library("dll_ProcessExecute", {Value::string(commandLine)});
}

void dllraw_ExecuteShell(std::string_view file, std::string_view parameters, std::string_view directory,
                         std::string_view verbAndShow) {
    call_library("dllraw_ExecuteShell", {Value::string(file), Value::string(parameters), Value::string(directory),
                                         Value::string(verbAndShow)});
}

void Mouse_Release(double button) { call_library("Mouse_Release", {Value::real(button)}); }

size_t executed_process_count() {
    const Value count = call_library("dll_ExecutedProcessCount", {});
    return count.kind() == VALUE_REAL ? static_cast<size_t>(count.to_real()) : 0;
}

std::string redact_secrets(std::string_view text) {
    std::string out;
    RedactSecrets(text, out);
    return out;
}

void system_random_bytes(uint8_t* out, size_t count) { host::system_random_bytes(out, count); }

bool is_elevated() { return host::is_elevated(); }

std::string program_path() {
    auto path = host::executable_path();
    return path.is_error() ? std::string() : path.release_value();
}

uint64_t ds_map_serial(double handle) {
    if (!(handle >= 0 && handle < 2147483647.0)) return 0;
    const CDS_Map* map = DsMapAt(static_cast<int32_t>(handle));
    return map != nullptr ? map->Serial() : 0;
}

}  // namespace vsl
