/*
 * Cuts the file name, with or without its extension, out of a path by one forward scan; a null
 * path gives an empty string.
 */
#include "engine/sdk/anim/SprPath.h"

#include <cstring>

namespace AnimSDK {

namespace {

bool IsSeparator(char character) noexcept
{
    return character == '\\' || character == '/' || character == ':';
}

const char* FindFileName(const char* path) noexcept
{
    const char* name = path;
    for (const char* at = path; *at != 0; ++at) {
        // A separator before a slash or at the end starts no name: "art/ship/" yields "ship/".
        if (IsSeparator(at[0]) && at[1] != 0 && at[1] != '\\' && at[1] != '/') {
            name = at + 1;
        }
    }
    return name;
}

} // namespace

Ostrel::CString GetFileName(const char* path)
{
    return Ostrel::CString(path != nullptr ? FindFileName(path) : "");
}

Ostrel::CString GetFileTitle(const char* path)
{
    if (path == nullptr) {
        return Ostrel::CString();
    }
    const char* name = FindFileName(path);
    const char* extension = std::strrchr(name, '.');
    // A name such as ".png" has its last dot at offset 0, so its title is empty.
    const size_t length = extension != nullptr ? static_cast<size_t>(extension - name) : std::strlen(name);
    return Ostrel::CString(name, static_cast<int>(length));
}

} // namespace AnimSDK
