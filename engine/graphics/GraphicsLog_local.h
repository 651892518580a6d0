#pragma once

#include "engine/foundation/Log.h"

namespace Ostrel::Graphics {

// A log section that closes when the scope ends, also when an exception leaves it.
class CLogSection {
public:
    CLogSection(const char* name, int closeLevel) : m_closeLevel(closeLevel)
    {
        if (CLogProxy* proxy = GetLogProxy()) {
            proxy->BeginSection(CStringBase(name));
        }
    }
    CLogSection(const CLogSection&) = delete;
    CLogSection& operator=(const CLogSection&) = delete;
    ~CLogSection()
    {
        if (CLogProxy* proxy = GetLogProxy()) {
            proxy->EndSection(m_closeLevel);
        }
    }

private:
    int m_closeLevel;
};

} // namespace Ostrel::Graphics
