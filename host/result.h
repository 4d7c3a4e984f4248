#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "host/verify.h"

namespace host {

// A message known at compile time. consteval only accepts constants, so the pointer has static
// storage and an Error made from it copies nothing.
struct ErrorLiteral {
    consteval ErrorLiteral(const char* literal)
        : text(literal)
        , length(std::char_traits<char>::length(literal))
    {
    }
    const char* text;
    size_t length;
};

class Error {
public:
    Error(ErrorLiteral literal)
        : m_literal(literal.text)
        , m_literal_length(literal.length)
    {
    }
    // Only a real std::string: a literal must take the path above, not allocate.
    template<class S>
        requires std::is_same_v<S, std::string>
    explicit Error(S message)
        : m_owned(std::move(message))
    {
    }

    // "what: <strerror(err)>"
    static Error from_errno(const char* what, int err);

    std::string_view message() const
    {
        return m_literal ? std::string_view(m_literal, m_literal_length) : std::string_view(m_owned);
    }

private:
    const char* m_literal = nullptr;
    size_t m_literal_length = 0;
    std::string m_owned;
};

template<class T>
class [[nodiscard]] Result {
public:
    template<class U = T>
        requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Result>
                 && !std::is_same_v<std::remove_cvref_t<U>, Error>)
    Result(U&& value)
        : m_storage(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    Result(Error error)
        : m_storage(std::in_place_index<1>, std::move(error))
    {
    }

    bool is_error() const { return m_storage.index() == 1; }

    T& value()
    {
        VERIFY(!is_error());
        return *std::get_if<0>(&m_storage);
    }
    const T& value() const
    {
        VERIFY(!is_error());
        return *std::get_if<0>(&m_storage);
    }
    T release_value()
    {
        VERIFY(!is_error());
        return std::move(*std::get_if<0>(&m_storage));
    }

    const Error& error() const
    {
        VERIFY(is_error());
        return *std::get_if<1>(&m_storage);
    }
    Error release_error()
    {
        VERIFY(is_error());
        return std::move(*std::get_if<1>(&m_storage));
    }

private:
    std::variant<T, Error> m_storage;
};

template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error))
    {
    }

    bool is_error() const { return m_error.has_value(); }
    void value() const { VERIFY(!is_error()); }
    void release_value() const { VERIFY(!is_error()); }

    const Error& error() const
    {
        VERIFY(is_error());
        return *m_error;
    }
    Error release_error()
    {
        VERIFY(is_error());
        return std::move(*m_error);
    }

private:
    std::optional<Error> m_error;
};

[[noreturn]] void must_failed(const char* file, int line, const char* expression, const Error& error);

}

// Unwraps the value, or returns the error from the enclosing function (which must return a Result).
#define TRY(expr)                                      \
    ({                                                 \
        auto&& try_result_ = (expr);                   \
        if (try_result_.is_error())                    \
            return try_result_.release_error();        \
        try_result_.release_value();                   \
    })

// Unwraps the value; a failure here is a programmer error and aborts with the message.
#define MUST(expr)                                                                  \
    ({                                                                              \
        auto&& must_result_ = (expr);                                               \
        if (must_result_.is_error())                                                \
            ::host::must_failed(__FILE__, __LINE__, #expr, must_result_.error());   \
        must_result_.release_value();                                               \
    })
