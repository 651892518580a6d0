#include "platform/AppFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace Ostrel::Platform {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

std::string GetHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0) {
        bufferSize = 16384;
    }
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return found->pw_dir;
}

// Creates every missing folder of an absolute path, each private to the user.
bool CreatePrivateFolderPath(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (!CreatePrivateFolder(path.substr(0, slash))) {
            return false;
        }
    }
    return CreatePrivateFolder(path);
}

} // namespace

std::string GetProgramPath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0) {
            return {};
        }
        if (static_cast<size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool ChangeToProgramFolder()
{
    const std::string path = GetProgramPath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    return chdir(folder.c_str()) == 0;
}

std::string GetUserDataFolder()
{
    std::string folder;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        folder = dataHome;
    } else {
        const std::string home = GetHomeFolder();
        if (home.empty()) {
            return {};
        }
        folder = home + "/.local/share";
    }
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (!CreatePrivateFolderPath(folder)) {
        return {};
    }
    return folder;
}

bool CreatePrivateFolder(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    if (mkdir(path.c_str(), kPrivateFolderMode) == 0) {
        return true;
    }
    struct stat status {};
    return errno == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace Ostrel::Platform
