#pragma once

#include "engine/foundation/Exception.h"

namespace PlaceSDK {

// The exception of damaged place records; most are thrown with an empty message.
class CPlaceException : public Ostrel::CException {
public:
    CPlaceException() = default;
    using Ostrel::CException::CException;
};

} // namespace PlaceSDK
