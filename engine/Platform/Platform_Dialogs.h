#pragma once
// Dialogs. Every dialog is a child program (host/desktop/dialogs.h), so
// nothing here ever blocks on a window:
// - the blocking forms wait for their answer while the sockets keep being
//   polled, so servers and connections do not time out;
// - the asynchronous forms are request contexts queued one on screen at a
//   time (the oldest); the pump fires each answer as the Dialog event (63)
//   and then shows the next one.
// Without a display or a dialog program a dialog answers as cancelled, with
// a line on the debug console.

#include <cstdint>
#include <optional>
#include <string>

constexpr int32_t ASYNC_SUBTYPE_DIALOG = 63;

// [SECTION] Blocking dialogs

// True for OK; `inOut` then holds the entered text, else it is left alone.
bool InputQueryDialog(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                      std::string& inOut);
// True for Yes.
bool QuestionDialog(const std::string& caption, const std::string& text);
void MessageDialog(const std::string& caption, const std::string& text);
// The chosen path; none after Cancel.
std::optional<std::string> ShowOpenFileDialog(const std::string& filter, const std::string& name,
                                              const std::string& folder, const std::string& caption);
std::optional<std::string> ShowSaveFileDialog(const std::string& filter, const std::string& name,
                                              const std::string& folder, const std::string& caption);

// The runtime-error dialog, ShowErrorDialog, is declared with the shell's
// services (Services_Shell.h) and defined here.

// What runs while a blocking dialog is open, about every 10 ms; the socket
// poll unless a test installs another (null restores it).
using DialogWaitFn = void (*)();
void SetDialogWaitStep(DialogWaitFn step);

// [SECTION] Asynchronous dialogs (each returns its request id)

int32_t InputQueryAsync(const std::string& caption, const std::string& prompt, const std::string& defaultText);
int32_t QuestionAsync(const std::string& caption, const std::string& text);
int32_t MessageAsync(const std::string& caption, const std::string& text);
int32_t LoginAsync(const std::string& userName, const std::string& password);

// Finish the queued dialog with that id; an id no longer queued is dropped.
void AnswerDialogRequest(int32_t id, int32_t code, const std::string& text);
void AnswerLoginRequest(int32_t id, const std::string& userName, const std::string& password);

// Dialogs queued, the one on screen included.
int32_t CountQueuedDialogs();
