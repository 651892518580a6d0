#pragma once

#include <cstdint>

class CKXLevel;

namespace Ostrel {
class CArchive;
}

namespace KXCommands {

// The level's object reference record for the commands, which keep their objects by id. Writing
// writes the object registered under `objectId` (an invalid reference when there is none or no
// level); reading answers the id of the object read back, 0 when none.
int32_t SerializeObjectPtr(Ostrel::CArchive& archive, CKXLevel* level, int32_t objectId);

} // namespace KXCommands
