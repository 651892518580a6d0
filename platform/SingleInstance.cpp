/*
 * Keeps a second copy of the program from starting by holding flock on a file in a folder private
 * to the user. Acquire finds the folder, opens the file and tries the lock without waiting; the
 * open descriptor is the lock, so Release only has to close it.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Ostrel::Platform {

namespace {

// A folder that only this user can write into; anything else could let another user take or
// replace the lock file.
bool IsPrivateFolderOfUser(const std::string& path)
{
    struct stat status {};
    // lstat does not follow a symbolic link, so a link to a folder is refused. The mask 022 tests
    // the write bits of group and others: mode 0755 passes, 0775 does not.
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid() &&
           (status.st_mode & 022) == 0;
}

std::string GetPrivateTemporaryFolder()
{
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    // Trailing slashes go, but a lone "/" stays: "/var/tmp//" becomes "/var/tmp".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    folder += "/ostrel-runtime-" + std::to_string(getuid());
    // An existing folder is no failure, as an earlier run may have made it; the check below
    // decides whether it is usable.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return IsPrivateFolderOfUser(folder) ? folder : std::string();
}

} // namespace

std::string GetRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolderOfUser(runtime)) {
        return runtime;
    }
    return GetPrivateTemporaryFolder();
}

CSingleInstanceLock::~CSingleInstanceLock()
{
    Release();
}

CSingleInstanceLock::EResult CSingleInstanceLock::Acquire(const std::string& name, std::string& error)
{
    // Any lock already held is given up first, so after a failed call nothing is held.
    Release();
    const std::string folder = GetRuntimeFolder();
    if (folder.empty()) {
        error = "no private runtime folder for the lock file";
        return EResult::Failed;
    }
    std::string fileName = name;
    for (char& character : fileName) {
        // The name must stay a single path component. "a/b" and "a_b" therefore share one lock.
        if (character == '/') {
            character = '_';
        }
    }
    const std::string path = folder + "/" + fileName + ".lock";
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, which would hold
    // the lock after this process ended.
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return EResult::Failed;
    }
    int result = 0;
    do {
        result = flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved because close may change errno.
        const int lockError = errno;
        close(descriptor);
        if (lockError == EWOULDBLOCK) {
            return EResult::HeldElsewhere;
        }
        error = "cannot lock '" + path + "': " + std::strerror(lockError);
        return EResult::Failed;
    }
    m_descriptor = descriptor;
    return EResult::Acquired;
}

void CSingleInstanceLock::Release()
{
    if (m_descriptor >= 0) {
        // Closing drops the lock; the file itself stays for the next Acquire.
        close(m_descriptor);
        m_descriptor = -1;
    }
}

} // namespace Ostrel::Platform
