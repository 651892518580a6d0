#pragma once

#include <functional>
#include <string>

#include "engine/foundation/Exception.h"

namespace OstrelTest {

// The message of the engine exception the call throws, or "(none)" when it throws none.
inline std::string Thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Ostrel::CException& exception) {
        return exception.GetMessage().c_str();
    }
    return "(none)";
}

} // namespace OstrelTest
