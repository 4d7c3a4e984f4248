#pragma once
// Speaker layout and the panning table each output device gets when it opens.

#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"

#include <string>

void InitPanning(ALCdevice_struct* device);
void ParseSpeakerLayout(const char* optionName, float* angles, int32_t* speakerOrder, int32_t count);

// Where the library's options would be read. Nothing supplies them, so both
// answer their default; tests may install a "layout" text.
const char* ConfigValueString(const char* section, const char* key, const char* defaultValue);
int32_t ConfigValueInt(const char* section, const char* key, int32_t defaultValue);
void SetSpeakerLayoutForTesting(const std::string& text);
