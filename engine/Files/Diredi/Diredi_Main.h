#pragma once
// The process from its first instruction to its exit code: the '@' file
// rule, the restart loop (locate, parse, initialise, prepare, run frames,
// end, shut down) and the draining of the window's message queue.

#include <cstdint>
#include <string>

// The exit code the process returns; the game_end built-in writes it.
extern int32_t ProcessExitCode;

// The process entry: main() hands over its arguments.
int32_t WinMain(int argc, char** argv);
// The restart loop from a command-line text, with the program's folder
// (where "data.win" is looked for); returns ProcessExitCode.
int32_t RunEngine(std::string commandLine, const std::string& programFolder);

// The game data file of this pass; "" when none is known.
std::string& GameDataPath();
// The game file "-exit" names; "" when none.
std::string& ExitGamePath();
const std::string& CommandLineUTF8();
bool RestartRequested();
// Set when the queue delivered WM_QUIT.
bool QuitReceived();
void SetQuitReceived(bool received);

// Marks the calling thread as the one that drains the message queue.
void RecordMainThread();
bool OnMainThread();

// Drains the window's message queue on the main thread: WM_QUIT stops the
// game and ends the drain; every other message goes to the window.
void ProcessMessages();

// Start-up of the engine services that need no game data; always true.
bool InitEngine();
// From reading the game data file to entering the first room.
void PrepareGame();
bool PrepareGameResources();
void ShutdownEngine();
// Turns "-exit" into the next pass's command line.
void PrepareRestart();
void ReleaseRunState();

// Timer resolution in milliseconds; -1 from Get when none is in force.
void SetSchedulerResolution(int32_t periodMs);
int32_t GetSchedulerResolution();

void SetReleaseMode(bool releaseMode);
bool ReleaseMode();

// A file in `folder` whose name holds '@' is moved into sub-folders named
// by the parts before each '@' ("a@b@c.txt" becomes "a/b/c.txt"). Only
// regular, writable, visible files; a name with an empty, ".", ".." or
// separator-bearing part is left alone, as is one whose target exists.
void ApplyAtFileRule(const std::string& folder);

// Flushes the consoles and ends the process.
[[noreturn]] void EndProcess(int32_t code);
