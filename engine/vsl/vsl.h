#pragma once
// The typed face through which hand-written application code calls
// built-ins. Each entry owns a link record {name, id}; the records are
// resolved by name when the game data is loaded, and every call goes through
// the call gate with the id read at that moment, so the table's handler
// swaps, the current built-in in error texts and the argument checks all
// apply.
//
// Adding an entry (see vsl_misc.h, vsl_ds.h):
//     VSL_BUILTIN_LINK(ds_map_find_value);
//     inline Value ds_map_find_value(const Arg& map, const Arg& key) {
//         return call(link_ds_map_find_value, map, key);
//     }
//
// [SECTION] Link records
// [SECTION] Current self and other
// [SECTION] Calls

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "host/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vsl {

// [SECTION] Link records
// Registers itself in the list of links at static initialisation.
struct BuiltinLink : FunctionLinkRecord {
    explicit BuiltinLink(const char* name);
    BuiltinLink* nextLink;
};

// Every link of the program, newest first.
BuiltinLink* FirstBuiltinLink();

#define VSL_BUILTIN_LINK(builtin) inline ::vsl::BuiltinLink link_##builtin{#builtin}

// [SECTION] Current self and other
// The self and other of the innermost script function (set by its frame).
extern CInstance* g_CurrentOther;
inline CInstance* CurrentSelf() { return static_cast<CInstance*>(g_CurrentSelf); }
inline CInstance* CurrentOther() { return g_CurrentOther; }

// [SECTION] Calls
// A name may resolve to a script or an extension function that shadows the
// built-in of that name; the call goes where the name resolved.
inline RValue* Dispatch(int32_t id, int32_t argc, RValue** args, RValue* result) {
    CInstance* self = CurrentSelf();
    if (id < FIRST_SCRIPT_FUNCTION_ID) return CallBuiltinByIndex(self, g_CurrentOther, result, argc, id, args);
    if (id < FIRST_EXTENSION_FUNCTION_ID) {
        const RValue number = MakeReal(id);
        return CallMethodValue(self, g_CurrentOther, result, argc, number, args);
    }
    return CallExtensionByIndex(self, g_CurrentOther, result, argc, id, args);
}

// Any value a built-in takes: a number, a bool, a text or a Value. Texts
// made here live as long as the Arg, which outlives the call it is passed to.
class Arg {
public:
    Arg(double d) : m_raw(MakeReal(d)) {}
    Arg(int32_t i) : m_raw(MakeReal(i)) {}
    Arg(bool b) : m_raw(MakeBool(b)) {}
    Arg(std::string_view text) : m_keep(Value::string(text)), m_raw(m_keep.raw()) {}
    Arg(const char* text) : Arg(std::string_view(text)) {}
    Arg(const std::string& text) : Arg(std::string_view(text)) {}
    Arg(const Value& v) : m_raw(v.raw()) {}
    const RValue& raw() const { return m_raw; }

private:
    Value m_keep;
    RValue m_raw;
};

namespace detail {

// The gate copies arguments bit for bit, so a borrowed value is enough;
// texts made here are kept alive by `keep` until the call returns.
inline void set_arg(RValue& slot, Value&, double d) { slot = MakeReal(d); }
inline void set_arg(RValue& slot, Value&, int32_t i) { slot = MakeReal(i); }
inline void set_arg(RValue& slot, Value&, bool b) { slot = MakeBool(b); }
inline void set_arg(RValue& slot, Value&, const Value& v) { slot = v.raw(); }
inline void set_arg(RValue& slot, Value&, const Arg& a) { slot = a.raw(); }
inline void set_arg(RValue& slot, Value& keep, std::string_view text) {
    keep = Value::string(text);
    slot = keep.raw();
}
inline void set_arg(RValue& slot, Value& keep, const char* text) { set_arg(slot, keep, std::string_view(text)); }
inline void set_arg(RValue& slot, Value& keep, const std::string& text) { set_arg(slot, keep, std::string_view(text)); }

}  // namespace detail

// The arguments as the gate takes them: values borrowed or made here, kept
// alive by the pack until the call returns.
template <size_t COUNT>
struct ArgPack {
    static constexpr size_t SLOTS = COUNT > 0 ? COUNT : 1;
    template <class... Args>
    explicit ArgPack(const Args&... args) {
        size_t i = 0;
        ((detail::set_arg(values[i], keep[i], args), pointers[i] = &values[i], ++i), ...);
    }
    int argc() const { return static_cast<int>(COUNT); }
    RValue values[SLOTS];
    Value keep[SLOTS];
    RValue* pointers[SLOTS];
};

template <class... Args>
Value call(const BuiltinLink& link, const Args&... args) {
    ArgPack<sizeof...(Args)> pack(args...);
    Value result;
    Dispatch(link.id, pack.argc(), pack.pointers, result.out());
    return result;
}

// Resolves every link by name. A link that stays unresolved is an error
// naming each such link; the program must not start with one.
host::Result<void> ResolveBuiltinLinks();

}  // namespace vsl
