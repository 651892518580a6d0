#pragma once

#include "engine/foundation/Log.h"

namespace Ostrel {

// A log section for the length of a scope; its closing tag is written at `closingLevel`.
class CAppLogSection {
public:
    CAppLogSection(const char* name, int closingLevel) : m_closingLevel(closingLevel)
    {
        if (CLogProxy* proxy = GetLogProxy()) {
            proxy->BeginSection(name);
        }
    }
    ~CAppLogSection()
    {
        if (CLogProxy* proxy = GetLogProxy()) {
            proxy->EndSection(m_closingLevel);
        }
    }
    CAppLogSection(const CAppLogSection&) = delete;
    CAppLogSection& operator=(const CAppLogSection&) = delete;

private:
    int m_closingLevel;
};

} // namespace Ostrel
