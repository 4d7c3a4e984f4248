#pragma once
// What the value model needs of the remote debugger link (never connected
// in this program: the game data keeps the link off).

bool IsDebuggerActive();
void DebuggerQueueConsoleText(const char* text);
void DebuggerSetPendingError(const char* text);
void DebuggerPausedLoop();
