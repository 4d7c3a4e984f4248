// Entry of the kovla executable.
#include "engine/Files/Diredi/Diredi_Main.h"

int main(int argc, char** argv) { return WinMain(argc, argv); }
