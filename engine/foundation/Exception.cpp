#include "engine/foundation/Exception.h"

#include <cstdarg>

namespace Ostrel {

const char* CException::What() const noexcept
{
    return m_message.IsEmpty() ? "(no message)" : m_message.c_str();
}

void ThrowException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CStringBase message = FormatStringV(format, arguments);
    va_end(arguments);
    throw CException(message);
}

} // namespace Ostrel
