#pragma once

#include "engine/foundation/Log.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"

namespace Ostrel {

// A manager's section with its contents when the manager exists and can report.
inline void ReportManagerSection(const char* section, const CReferenced* manager)
{
    if (const auto* report = dynamic_cast<const IObjectReport*>(manager)) {
        CLogSection managerSection(section, 1);
        report->ReportObjects();
    }
}

} // namespace Ostrel
