#include "engine/foundation/ObjectManager.h"

#include <cctype>

#include "engine/foundation/Log.h"

namespace Ostrel {

CString NormalizeFileName(const char* name)
{
    CString normalized(name);
    normalized.MakeLower();
    normalized.Replace("\\", "/");
    return normalized;
}

uint32_t HashStringKey(const char* text, int length) noexcept
{
    uint32_t hash = 0;
    for (int i = 0; i < length; ++i) {
        hash = hash * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])));
    }
    return hash;
}

namespace ObjectManagerLog {

void FileLoaded(const CString& name)
{
    LogWriteLine("File Loaded: '%s'", name.c_str());
}

void FileRemoved(const CString& name)
{
    LogWriteLine("File Removed: '%s'", name.c_str());
}

void ReportObject(const CString& name)
{
    LogError("'%s'", name.c_str());
}

} // namespace ObjectManagerLog

void RunDelayedLoaderItem(const std::vector<ref_ptr<IDelayedLoader>>& loaders, int globalIndex)
{
    if (globalIndex < 0) {
        return;
    }
    int64_t first = 0;
    for (const ref_ptr<IDelayedLoader>& loader : loaders) {
        if (!loader) {
            continue;
        }
        const int count = loader->GetCount();
        if (count > 0 && globalIndex < first + count) {
            loader->LoadItem(static_cast<int>(globalIndex - first));
            return;
        }
        first += count > 0 ? count : 0;
    }
}

} // namespace Ostrel
