#include "engine/Files/Function/Function_ArgCount.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"

bool BuiltinHasArgs(int argc, int needed, const char* fallbackName) {
    if (argc >= needed) return true;
    const char* name = g_CurrentBuiltinName[0] != '\0' ? g_CurrentBuiltinName : fallbackName;
    ReportRuntimeError("%s :: takes %d arguments", name, needed);
    return false;
}
