#pragma once
// The texts of the crash handler, apart from its dialogs and files.

#include <string>

#include "engine/Files/Code/Code_ValueWrapper.h"

namespace crash {

// The full text of an error (header, context block, exception part), with
// every secret redacted; the display text through outDisplay.
std::string describe(const Value& exception, std::string* outDisplay);

// The restart words for a crash at `now` (seconds since 2020), from the
// flags of this run; outRestart false on the third crash in quick
// succession.
std::string restart_arguments(const Value& flags, double now, bool& outRestart);

}  // namespace crash
