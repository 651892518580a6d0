/*
 * Replaces a file's contents by writing a temporary file beside it, flushing and closing that, and
 * renaming it over the target. Until the rename the target is untouched, so a failure before it
 * costs only the temporary file. The system calls sit behind IFileReplaceSteps, and the functions
 * at the end fix their order.
 */
#include "engine/foundation/ConfigFileReplace.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ostrel {

namespace {

class CDiskReplaceSteps : public IFileReplaceSteps {
public:
    int Create(const char* path) override
    {
        // Permissions as fopen gives them: what the umask allows.
        return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }

    bool Write(int descriptor, const uint8_t* bytes, size_t count) override
    {
        // One write may take fewer bytes than asked: of 100 bytes, 60 may go first and 40 on the
        // next round. A call interrupted by a signal is simply repeated.
        while (count > 0) {
            const ssize_t written = ::write(descriptor, bytes, count);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            // Zero counts as failure too, otherwise the loop might never end.
            if (written <= 0) {
                return false;
            }
            bytes += written;
            count -= static_cast<size_t>(written);
        }
        return true;
    }

    bool Flush(int descriptor) override { return ::fsync(descriptor) == 0; }

    bool Close(int descriptor) override { return ::close(descriptor) == 0; }

    bool Rename(const char* from, const char* to) override { return std::rename(from, to) == 0; }

    bool Link(const char* from, const char* to) override { return ::link(from, to) == 0; }

    bool FlushFolder(const char* path) override
    {
        const std::string text(path);
        const size_t slash = text.find_last_of('/');
        // "a/b.cfg" gives "a", "/b.cfg" gives "/", and a bare "b.cfg" gives the current folder.
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            return false;
        }
        const bool flushed = ::fsync(descriptor) == 0;
        ::close(descriptor);
        return flushed;
    }

    void Remove(const char* path) override { ::unlink(path); }
};

} // namespace

IFileReplaceSteps& GetDiskReplaceSteps()
{
    static CDiskReplaceSteps steps;
    return steps;
}

// Replaced here means only that the temporary file is complete and closed; the target has not
// changed yet.
EReplaceResult WriteTemporaryFile(const char* path, const uint8_t* bytes, size_t count, IFileReplaceSteps& steps)
{
    // In the target's own folder, because rename cannot cross file systems.
    const std::string temporary = std::string(path) + ".tmp";
    const int descriptor = steps.Create(temporary.c_str());
    if (descriptor < 0) {
        return EReplaceResult::CannotCreate;
    }
    // A failed write skips the flush, but the close below still runs, so the descriptor is
    // released either way.
    const bool written = steps.Write(descriptor, bytes, count) && steps.Flush(descriptor);
    // A failed close can mean that buffered bytes never reached the disk.
    const bool closed = steps.Close(descriptor);
    if (!written || !closed) {
        steps.Remove(temporary.c_str());
        return EReplaceResult::CannotWrite;
    }
    return EReplaceResult::Replaced;
}

EReplaceResult ReplaceFileContents(const char* path, const uint8_t* bytes, size_t count,
                                   IFileReplaceSteps& steps)
{
    const EReplaceResult written = WriteTemporaryFile(path, bytes, count, steps);
    if (written != EReplaceResult::Replaced) {
        return written;
    }
    // Must match the name built in WriteTemporaryFile.
    const std::string temporary = std::string(path) + ".tmp";
    if (!steps.Rename(temporary.c_str(), path)) {
        steps.Remove(temporary.c_str());
        return EReplaceResult::CannotRename;
    }
    // The new contents are in place whether or not the folder's entry reaches the disk now; a
    // folder that cannot be flushed (some file systems refuse) is no reason to report failure.
    steps.FlushFolder(path);
    return EReplaceResult::Replaced;
}

} // namespace Ostrel
