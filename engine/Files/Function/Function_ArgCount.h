#pragma once
// Handlers that read a fixed number of arguments: a short call is a runtime
// error naming the built-in, never a read past the arguments given.

// True when argc holds at least `needed`; otherwise reports the error with
// the current built-in's name (`fallbackName` for a direct call) and is false.
bool BuiltinHasArgs(int argc, int needed, const char* fallbackName);

// At the top of a handler whose parameters are named result, argc and args.
#define BUILTIN_NEED_ARGS(n, fallbackName)             \
    (void)result;                                      \
    (void)args;                                        \
    if (!BuiltinHasArgs(argc, n, fallbackName)) return
