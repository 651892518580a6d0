#pragma once

// Exceptions raised by misuse of the reflection system. Each carries a readable message, so that a
// layout, script or save that names something wrong can be reported with the type it concerns.

#include "engine/foundation/Exception.h"
#include "engine/foundation/String.h"

namespace Ostrel::Reflection {
class CReflectionException : public Ostrel::CException {
public:
    CReflectionException();
    explicit CReflectionException(const char* message);
    explicit CReflectionException(const CStringBase& message);
};

// A value has no conversion route to the wanted type.
class CTypeConversionException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};

// An empty value was converted or read.
class CEmptyValueException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};

// Neither operand's type can compare.
class CComparisonNotPermittedException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};

// The type compares for equality only.
class CComparisonOperatorNotSupportedException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};

// The type has no such arithmetic, or the operation has no result (an integer division by zero).
class CCalculationNotPermittedException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};

// A parser met text that is not a value of its type.
class CTypeFormatException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};

// The method record has no invoke operation of that kind.
class CInvokeNotImplementedException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};

// The method record has no member function that fits the call.
class CInvalidFunctionPointerException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};

// A non-const member function was called through a const object.
class CConstIsConstException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};

// Creating an object by type failed: an abstract type, no fitting constructor, or not of the
// wanted base. Callers that create from files treat it as a load error.
class CObjectCreationException : public CReflectionException {
public:
    using CReflectionException::CReflectionException;
};
} // namespace Ostrel::Reflection
