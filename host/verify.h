#pragma once

namespace host {

[[noreturn]] void verify_failed(const char* file, int line, const char* condition);

}

// A broken invariant: on in every build, because carrying on would only move the damage elsewhere.
#define VERIFY(cond) \
    (__builtin_expect(static_cast<bool>(cond), 1) ? static_cast<void>(0) : ::host::verify_failed(__FILE__, __LINE__, #cond))
