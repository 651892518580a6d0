#pragma once

#include <cstdint>
#include <span>

// Reading bool keys that each set or clear style bits, shared by the controls' LoadAttributes.
namespace Ostrel::Graphics::PlaceFile {
class CPlaceObject;
}

namespace Ostrel::Controls {

class CBaseControl;
using CPlaceObject = Graphics::PlaceFile::CPlaceObject;

struct SStyleKey {
    const char* key;
    // Set together when the key is true, cleared together when it is false; 0 for a key that is
    // read and checked but sets nothing.
    uint32_t bits;
};

// Each key that is present goes through ModifyStyle, in table order.
void ReadStyleKeys(CBaseControl& control, CPlaceObject& object, std::span<const SStyleKey> keys);

} // namespace Ostrel::Controls
