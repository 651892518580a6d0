#pragma once

#include "engine/foundation/String.h"

// Names of the image and sprite files that sprite documents refer to. Paths may use either slash,
// and a drive colon, as the tools that wrote them did.
namespace AnimSDK {

// The last component of the path: what follows the last separator ('\\', '/' or ':') that is
// itself followed by a name.
Ostrel::CString GetFileName(const char* path);
// The last component without its extension (from its last dot on): "ship.old.png" gives "ship.old".
Ostrel::CString GetFileTitle(const char* path);

} // namespace AnimSDK
