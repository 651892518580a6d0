#pragma once

#include <cstdint>

class CKXLevel;

namespace Ostrel {
class CArchive;
}

namespace KXCommands {

// A reference to a level object in a save: chunk 0xBA12 with the object's class name and id.
// Writing names the object registered under `objectId` (an empty name when there is none);
// reading answers the id read, once the object is back in the level.
// Stand-in: the save games complete this, recreating an object not yet read from its record.
int32_t SerializeObjectPtr(Ostrel::CArchive& archive, CKXLevel* level, int32_t objectId);

} // namespace KXCommands
