#pragma once
// The dialog built-ins (handlers named F_<built-in name>). While a blocking
// one is open the frame loop stands still; the asynchronous ones answer
// through the Dialog event.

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
void F_get_integer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_get_string(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_show_message_async(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_show_question_async(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_get_string_async(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_get_login_async(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_show_error(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_show_info(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_load_info(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_get_open_filename(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_get_open_filename_ext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_get_save_filename(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_get_save_filename_ext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
