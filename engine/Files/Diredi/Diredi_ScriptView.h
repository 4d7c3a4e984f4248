#pragma once
// The call gates' view of the scripts, over the script records of the
// loaded game data, so that link resolution and method values find
// scripts by name (100000 + n) before the script table exists. The script
// table installs its own view in its place when it comes.

#include "engine/Files/Diredi/Diredi_ChunkRecords.h"

#include <vector>

// The records must stay alive while the view is installed. With compiled
// code a script's function is the row its code index names.
void InstallLoadedScriptView(const std::vector<ScriptEntryRecord>* scripts, bool compiledCode);
// Takes the view away again, if it is still the installed one.
void RemoveLoadedScriptView();
