#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/Archive.h"

namespace Ostrel {
class CXMLNode;
namespace Graphics {
class CSprite;
}
} // namespace Ostrel

namespace KXData {
class CKXData;
}

namespace KXXMLScript {

class CBaseCmd;
class CCommandBlock;

// The command table: every element name a script may use with its command id. The id of "script"
// is the root's own.
constexpr int32_t kScriptCommandId = 56;
std::span<const Ostrel::SEnumName> GetCommandNames();
// False, with `id` unchanged, for a name not in the table (compared byte for byte).
bool FindCommandId(const char* name, int32_t& id);
// Null for an id not in the table.
const char* FindCommandName(int32_t id);

// Makes the command of an element below `parent` (which appends it). Throws the script errors
// "Param:%s - Not Found" for a name not in the table and "Command:%s - Not Supported" for a name
// without a command class, and whatever the command's own reading throws.
std::unique_ptr<CBaseCmd> CreateScriptCommand(const Ostrel::CXMLNode& element, CCommandBlock* parent);

// The shared attribute readers. Each throws a script error with the element's line when the value
// is not in its list; an absent attribute reads as the empty name.
// "sign": EQ, NEQ, GT, LT, GE, LE in any case -> 0 ==, 1 !=, 2 >, 3 <, 4 >=, 5 <=.
int32_t ReadMathSignAttribute(const Ostrel::CXMLNode& element);
int32_t ReadDefineAttribute(const Ostrel::CXMLNode& element, const char* attribute);
int32_t ReadTriggerAttribute(const Ostrel::CXMLNode& element, const char* attribute);
int32_t ReadLevelPlaceAttribute(const Ostrel::CXMLNode& element, const char* attribute);
int32_t ReadShopItemAttribute(const Ostrel::CXMLNode& element, const char* attribute);
int32_t ReadFoodItemAttribute(const Ostrel::CXMLNode& element, const char* attribute);
int32_t ReadInterierItemAttribute(const Ostrel::CXMLNode& element);
// Optional values: an absent or empty attribute keeps `fallback`; any other value must read as its
// kind (the XML reader's own message otherwise).
int32_t OptionalInt(const Ostrel::CXMLNode& element, const char* name, int32_t fallback);
float OptionalFloat(const Ostrel::CXMLNode& element, const char* name, float fallback);
bool OptionalBool(const Ostrel::CXMLNode& element, const char* name, bool fallback);
// "library:sprite" or "library:sprite:frame" (a decimal frame, 0 when not given), the library
// being a sprite file `data` has loaded. Null for an absent or empty attribute. Otherwise a sprite
// of its own at that frame, made by the library's CreateSprite: the caller deletes it while the
// library lives, and the library deletes it when the library goes first. Script errors: "Sprite
// Name not Valid" without a colon, "Sprite's frame parsed - Error" for a frame that is not a
// number, "Sprite's frame='%i' Not Found" for one not below the frame count, and the library's
// own message for a library or sprite that does not exist.
Ostrel::Graphics::CSprite* ReadSpriteFrameAttribute(const Ostrel::CXMLNode& element, const char* attribute,
                                                    KXData::CKXData& data);

// "only_once_id": an unsigned decimal, 0 when absent or empty; anything else is the script error
// "only_once_id - can't read INTEGER value".
uint32_t ReadOnceId(const Ostrel::CXMLNode& element);

} // namespace KXXMLScript
