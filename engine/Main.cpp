// Process entry of the kovla executable.
#include "engine/Files/Code/Code_Console.h"
#include "engine/Platform/MemoryManager.h"

#include <cstring>

int main(int argc, char** argv) {
    MemEnablePools();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-output") == 0) GetConsoleSettings().outputFile = argv[i + 1];
        if (std::strcmp(argv[i], "-debugoutput") == 0) GetConsoleSettings().debugOutputFile = argv[i + 1];
    }
    g_MainConsole->Output("KOVLA Core engine started.\n");
    MemReportUsage(nullptr, nullptr);
    return 0;
}
