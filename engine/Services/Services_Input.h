#pragma once
// What the value model needs of input handling.

// Forgets keys and mouse buttons held, pressed or released.
void ClearInputState();
