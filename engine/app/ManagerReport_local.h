#pragma once

#include "engine/foundation/Log.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"

namespace Ostrel {

// A manager's section with its contents when the manager exists and can report; the manager is
// counted either way, by the main thread alone or across threads.
template <typename TManager>
void ReportManagerSection(const char* section, const TManager* manager)
{
    if (const auto* report = dynamic_cast<const IObjectReport*>(manager)) {
        CLogSection managerSection(section, 1);
        report->ReportObjects();
    }
}

} // namespace Ostrel
