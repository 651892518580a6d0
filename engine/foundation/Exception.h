#pragma once

#include "engine/foundation/Platform.h"
#include "engine/foundation/String.h"

namespace Ostrel {

// The engine's exception: one formatted message, thrown and caught by value.
class CException {
public:
    CException() = default;
    explicit CException(const CStringBase& message) : m_message(message) {}
    explicit CException(const char* message) : m_message(message) {}

    const CStringBase& GetMessage() const noexcept { return m_message; }
    // The message for reports; never empty, so that a failure without a message still reads as one.
    const char* What() const noexcept;

private:
    CStringBase m_message;
};

// Formats the message and throws it as a CException.
[[noreturn]] void ThrowException(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);

} // namespace Ostrel
