#pragma once
// The blocking message and question dialogs (handlers named
// F_<built-in name>). The frame loop stands still until the dialog closes.

#include "engine/Files/Code/Code_Builtin.h"

#include <string>

void RegisterInteractionBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// The window title of every dialog: the game's display name, else
// "Made with Vantorel".
std::string DialogCaption();
// The text a dialog shows for a value: rendered, then with the older data
// format '#' read as a line break.
std::string DialogText(const RValue& value);

void F_show_message(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_show_question(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
