#pragma once

// The two text-form interfaces that a type record owns: a formatter that writes a value of the
// type as text and a parser that reads one back. The concrete formatters and parsers live with
// the text forms; the record only holds and deletes them.

#include "engine/foundation/String.h"
#include "engine/reflection/Value.h"

#include <cstdint>

namespace Ostrel::Reflection {

class CTypeFormatter {
public:
    virtual ~CTypeFormatter() = default;
    // Reads the value as the formatter's type (converting it when needed); `reserved` is unread.
    virtual CStringBase Format(const CValue& value, uintptr_t reserved = 0) const = 0;
};

class CTypeParser {
public:
    virtual ~CTypeParser() = default;
    // A new value of the parser's type; throws CTypeFormatException for text it does not accept.
    virtual CValue Parse(const CStringBase& text) const = 0;
};

} // namespace Ostrel::Reflection
