#pragma once

#include "engine/foundation/Log.h"
#include "engine/foundation/String.h"

namespace Ostrel::Graphics::SprFile {

// A log section open for the scope, closed also when an exception leaves it.
class CLogSection {
public:
    explicit CLogSection(const CString& name)
    {
        if (CLogProxy* proxy = GetLogProxy()) {
            proxy->BeginSection(name);
        }
    }
    ~CLogSection()
    {
        if (CLogProxy* proxy = GetLogProxy()) {
            proxy->EndSection(DETAIL_LEVEL);
        }
    }
    CLogSection(const CLogSection&) = delete;
    CLogSection& operator=(const CLogSection&) = delete;

private:
    static constexpr int DETAIL_LEVEL = 2;
};

} // namespace Ostrel::Graphics::SprFile
