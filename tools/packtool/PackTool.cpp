#include "tools/packtool/PackTool.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"
#include "engine/foundation/PackWriter.h"

namespace PackTool {

namespace {

namespace fs = std::filesystem;

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& contents)
{
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        return false;
    }
    contents.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    return !input.bad();
}

bool OpenArchive(const std::string& archivePath, Ostrel::CPakFile& pak)
{
    if (!pak.Open(archivePath.c_str())) {
        std::fprintf(stderr, "packtool: '%s' is not a readable pack archive\n", archivePath.c_str());
        return false;
    }
    return true;
}

bool ExtractEntry(const Ostrel::CPakFile& pak, int index, const fs::path& target)
{
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) {
        return false;
    }
    Ostrel::CFile entry;
    if (!pak.OpenEntry(entry, index)) {
        return false;
    }
    Ostrel::CStdioFile output;
    if (!output.Open(target.c_str(), "wb")) {
        return false;
    }
    const bool copied = Ostrel::CopyFileContents(entry, output) && std::fflush(output.GetStream()) == 0;
    output.Close();
    return copied;
}

} // namespace

int CreateArchive(const std::string& archivePath, const std::string& folder, uint32_t flags, uint32_t version)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file()) {
            files.push_back(it->path());
        }
    }
    if (error) {
        std::fprintf(stderr, "packtool: cannot read folder '%s': %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    Ostrel::CPakWriter writer(flags, version);
    for (const fs::path& file : files) {
        const std::string name = file.lexically_relative(folder).generic_string();
        std::vector<uint8_t> contents;
        if (!ReadWholeFile(file, contents)) {
            std::fprintf(stderr, "packtool: cannot read '%s'\n", file.c_str());
            return 1;
        }
        if (!writer.AddFile(name, std::move(contents))) {
            std::fprintf(stderr, "packtool: cannot store '%s': names hold 1 to %d characters and must differ "
                         "in more than letter case\n", name.c_str(), Ostrel::CPakFile::MAX_NAME_LENGTH);
            return 1;
        }
    }
    if (!writer.WriteFile(archivePath.c_str())) {
        std::fprintf(stderr, "packtool: cannot write '%s' (an archive holds at most 2 GB)\n", archivePath.c_str());
        return 1;
    }
    std::printf("%s: %d file(s)\n", archivePath.c_str(), writer.GetCount());
    return 0;
}

int ListArchive(const std::string& archivePath)
{
    Ostrel::CPakFile pak;
    if (!OpenArchive(archivePath, pak)) {
        return 1;
    }
    std::printf("version 0x%08x, flags 0x%08x, %d file(s)\n", pak.GetVersion(), pak.GetFlags(), pak.GetCount());
    for (int i = 0; i < pak.GetCount(); ++i) {
        const Ostrel::SPakEntry& entry = pak.GetEntry(i);
        std::printf("%10d %10d  %s\n", entry.offset, entry.size, entry.name);
    }
    return 0;
}

int ExtractArchive(const std::string& archivePath, const std::string& folder)
{
    Ostrel::CPakFile pak;
    if (!OpenArchive(archivePath, pak)) {
        return 1;
    }
    int failures = 0;
    for (int i = 0; i < pak.GetCount(); ++i) {
        const char* name = pak.GetEntry(i).name;
        if (!Ostrel::IsSafeRelativeName(name)) {
            std::fprintf(stderr, "packtool: skipped '%s': the name would leave the target folder\n", name);
            ++failures;
            continue;
        }
        std::string relative(name);
        std::replace(relative.begin(), relative.end(), '\\', '/');
        if (!ExtractEntry(pak, i, fs::path(folder) / relative)) {
            std::fprintf(stderr, "packtool: cannot extract '%s'\n", name);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace PackTool
