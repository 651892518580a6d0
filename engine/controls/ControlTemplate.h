#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/Font.h"

namespace Ostrel::Graphics {
class CSprite;
}

// A record the game fills once to create many controls of one look (CBaseControl::CreateFromTemplate).
namespace Ostrel::Controls {

class CControlsManager;

class CControlTemplate : public CReferenced {
public:
    CControlsManager* manager = nullptr;
    ref_ptr<Graphics::CFont> font;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t style = 0;
    Graphics::CSprite* sprite = nullptr;
    CString defaultText;
    uint32_t colour = 0xFFFFFFFFu;
};

} // namespace Ostrel::Controls
