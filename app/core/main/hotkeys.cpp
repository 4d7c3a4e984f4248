// Hotkey polling.

#include "app/core/main/hotkeys.h"

namespace hotkeys {

// TODO(main): the scan of trigger_hotkey_list.
void poll() {}

}  // namespace hotkeys
