#pragma once

#include <string>

namespace host {

// A fresh random identifier as 36 lower-case characters: xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx.
std::string new_uuid_text();

}
