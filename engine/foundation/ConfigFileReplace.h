#pragma once

#include <cstddef>
#include <cstdint>

// Replacing a file on disk so that a crash or a full disk at any moment leaves either the old or
// the new contents under its name: the bytes go to "<path>.tmp", are flushed to the disk, and the
// temporary file is renamed over the path.
namespace Ostrel {

// The disk operations of a replacement, one per step; tests substitute failing steps.
class IFileReplaceSteps {
public:
    virtual ~IFileReplaceSteps() = default;

    // Creates or truncates a file for writing; a descriptor, or -1.
    virtual int Create(const char* path) = 0;
    // False unless every byte was written.
    virtual bool Write(int descriptor, const uint8_t* bytes, size_t count) = 0;
    // Forces the written bytes to the disk.
    virtual bool Flush(int descriptor) = 0;
    virtual bool Close(int descriptor) = 0;
    virtual bool Rename(const char* from, const char* to) = 0;
    // A second name for the file at `from` (which keeps its bytes when `from` is later replaced);
    // false where the folder cannot hold one, and the caller copies instead.
    virtual bool Link(const char* /*from*/, const char* /*to*/) { return false; }
    // Forces the folder holding `path` (and so a rename inside it) to the disk.
    virtual bool FlushFolder(const char* path) = 0;
    virtual void Remove(const char* path) = 0;
};

// The real disk.
IFileReplaceSteps& GetDiskReplaceSteps();

// The outcome of ReplaceFileContents, for the caller's log line.
enum class EReplaceResult {
    Replaced,
    CannotCreate,
    CannotWrite,
    CannotRename,
};

// The steps of ReplaceFileContents before its rename: the bytes in "<path>.tmp", on the disk. On
// failure the temporary file is removed.
EReplaceResult WriteTemporaryFile(const char* path, const uint8_t* bytes, size_t count, IFileReplaceSteps& steps);

// Writes `count` bytes over `path` through a temporary file. On failure the temporary file is
// removed and the file under `path` is untouched.
EReplaceResult ReplaceFileContents(const char* path, const uint8_t* bytes, size_t count,
                                   IFileReplaceSteps& steps);

} // namespace Ostrel
