#include "game/menu/FontRegistry.h"

namespace KXMenu {

CFontCache& GetFontCache()
{
    static CFontCache cache;
    return cache;
}

void ClearFontCache()
{
    GetFontCache().clear();
}

} // namespace KXMenu

Ostrel::ref_ptr<Ostrel::Graphics::CFont> FindFont(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    const KXMenu::CFontCache& cache = KXMenu::GetFontCache();
    const auto found = cache.find(Ostrel::CString(name));
    return found != cache.end() ? found->second : nullptr;
}
