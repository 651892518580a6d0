/*
 * Turns names into open files and creates folders. A look-up walks the mounted archives from the
 * newest to the oldest and, in folder mode only, goes on to the disk: the name is checked, its
 * slashes are made uniform, the exact path is tried, and then the folders are walked without
 * regard to case. Look-ups report failure as false, while creating a folder throws.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/PackArchive.h"

namespace Ostrel {

namespace {

bool IsSeparator(char character)
{
    return character == '/' || character == '\\';
}

bool IsDirectory(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// The view carries its own length while the entry name ends in 0, so both ends are tested: "map"
// against "maps" passes the loop and fails at the last line, where right[3] is 's'.
bool EqualNoCase(std::string_view left, const char* right)
{
    size_t i = 0;
    for (; i < left.size(); ++i) {
        // std::tolower takes only unsigned char values and EOF, so the negative chars of non-ASCII
        // names are converted first.
        const auto a = static_cast<unsigned char>(left[i]);
        const auto b = static_cast<unsigned char>(right[i]);
        if (b == 0 || std::tolower(a) != std::tolower(b)) {
            return false;
        }
    }
    return right[i] == 0;
}

// The entry of `folder` whose name matches `component` without regard to case. Names are
// Windows-style in the data files, while the disk may hold any case; when several entries match,
// the smallest name wins so that the choice does not depend on the directory's order.
bool FindEntryNoCase(const std::string& folder, std::string_view component, std::string& found)
{
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return false;
    }
    bool any = false;
    while (const dirent* entry = ::readdir(directory)) {
        // Byte order decides between matches: of "Readme" and "README", the second wins because
        // 'E' sorts before 'e'.
        if (EqualNoCase(component, entry->d_name) && (!any || found.compare(entry->d_name) > 0)) {
            found = entry->d_name;
            any = true;
        }
    }
    ::closedir(directory);
    return any;
}

// Follows the components of a relative name from `root`, taking at each step the entry of exact
// case when there is one, else one that matches without regard to case.
bool ResolveNoCase(const std::string& root, std::string_view name, std::string& path)
{
    path = root.empty() ? std::string(".") : root;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view component = name.substr(start, end - start);
        start = end + 1;
        // Doubled or trailing slashes give empty components; they and "." leave the path where it
        // is.
        if (component.empty() || component == ".") {
            continue;
        }
        std::string next = path + "/" + std::string(component);
        // With root "data" and name "Maps/town.xml", a disk that holds data/maps/Town.xml fails
        // this exact test twice and is matched one component at a time.
        if (!Exists(next)) {
            std::string match;
            if (!FindEntryNoCase(path, component, match)) {
                return false;
            }
            next = path + "/" + match;
        }
        path = std::move(next);
    }
    return true;
}

FILE* OpenRegularFile(const std::string& path)
{
    FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        return nullptr;
    }
    // fopen can succeed on a directory, so the type is checked, and on the open stream so that the
    // test covers the very file that will be read.
    struct stat status {};
    if (::fstat(::fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

} // namespace

bool IsSafeRelativeName(const char* name)
{
    if (name == nullptr || name[0] == 0 || IsSeparator(name[0])) {
        return false;
    }
    // name[0] is not 0 here, so name[1] is at worst the terminator.
    if (name[1] == ':') {
        return false;
    }
    const std::string_view text(name);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) {
            ++end;
        }
        // Whole components are compared: "a..b" passes, while "a/../b" is refused.
        if (text.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

CFileSystem::CFileSystem() = default;
CFileSystem::~CFileSystem() = default;

CFileSystem& CFileSystem::GetInstance()
{
    static CFileSystem fileSystem;
    return fileSystem;
}

bool CFileSystem::SetRootFolder(const char* folder)
{
    if (folder != nullptr && std::strlen(folder) > MAX_PATH_LENGTH) {
        return false;
    }
    m_rootFolder = folder;
    return true;
}

bool CFileSystem::MountPak(const char* path)
{
    LogMessage("Loading \"%s\" pakfile", path != nullptr ? path : "");
    auto pak = std::make_unique<CPakFile>();
    if (path == nullptr || !pak->Open(path)) {
        return false;
    }
    m_paks.push_back(std::move(pak));
    return true;
}

bool CFileSystem::OpenFile(CFile& file, const char* name) const
{
    if (name == nullptr) {
        return false;
    }
    for (auto pak = m_paks.rbegin(); pak != m_paks.rend(); ++pak) {
        const int index = (*pak)->FindEntry(name);
        if (index >= 0) {
            // The newest archive that holds the name decides: if its entry does not open, neither
            // older archives nor the data folder are tried.
            return (*pak)->OpenEntry(file, index);
        }
    }
    if (!m_folderMode) {
        return false;
    }
    return OpenDiskFile(file, name);
}

bool CFileSystem::OpenDiskFile(CFile& file, const char* name) const
{
    // Names come from data files and saves: one that could leave the data folder, or that would
    // have to be cut short to fit, is refused rather than opened.
    if (std::strlen(name) > MAX_PATH_LENGTH || !IsSafeRelativeName(name)) {
        return false;
    }
    std::string relative(name);
    // ResolveNoCase splits at '/' only, so backslashes must be gone before it runs.
    for (char& character : relative) {
        if (character == '\\') {
            character = '/';
        }
    }
    const std::string root(m_rootFolder.c_str());
    std::string path = root.empty() ? relative : root + "/" + relative;
    FILE* stream = OpenRegularFile(path);
    if (stream == nullptr && ResolveNoCase(root, relative, path)) {
        stream = OpenRegularFile(path);
    }
    if (stream == nullptr) {
        return false;
    }
    try {
        // The file owns the stream from this call on, so the handler below does not close it.
        file.AttachDiskFile(stream);
    } catch (const CException& exception) {
        LogError("WARNING: %s", exception.What());
        return false;
    }
    return true;
}

void CreateDirectoryPath(const char* path)
{
    if (path == nullptr || path[0] == 0) {
        return;
    }
    if (::mkdir(path, 0777) == 0) {
        return;
    }
    // EEXIST is also reported when a plain file has this name, so only a real directory, or a link
    // to one, is accepted.
    if (errno == EEXIST && IsDirectory(path)) {
        return;
    }
    ThrowException("Can't create Directory '%s'", path);
}

} // namespace Ostrel
