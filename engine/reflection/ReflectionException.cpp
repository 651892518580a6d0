#include "engine/reflection/ReflectionException.h"

namespace Ostrel::Reflection {

CReflectionException::CReflectionException() = default;

CReflectionException::CReflectionException(const char* message) : CException(message) {}

CReflectionException::CReflectionException(const CStringBase& message) : CException(message) {}

} // namespace Ostrel::Reflection
