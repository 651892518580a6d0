#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/foundation/PackArchive.h"
#include "tools/packtool/PackTool.h"

namespace {

void PrintUsage()
{
    std::fputs("usage:\n"
               "  packtool create [-t] [-s] [-v VERSION] ARCHIVE FOLDER   pack every file under FOLDER\n"
               "      -t  store the index transformed    -s  store the contents substituted\n"
               "  packtool list ARCHIVE                                   list the entries\n"
               "  packtool extract ARCHIVE FOLDER                         write the entries under FOLDER\n",
               stderr);
}

int Create(int argc, char** argv)
{
    uint32_t flags = 0;
    uint32_t version = 1;
    int next = 2;
    for (; next < argc && argv[next][0] == '-'; ++next) {
        if (std::strcmp(argv[next], "-t") == 0) {
            flags |= Ostrel::CPakFile::FLAG_TRANSFORMED_INDEX;
        } else if (std::strcmp(argv[next], "-s") == 0) {
            flags |= Ostrel::CPakFile::FLAG_SUBSTITUTED_CONTENTS;
        } else if (std::strcmp(argv[next], "-v") == 0 && next + 1 < argc) {
            char* end = nullptr;
            version = static_cast<uint32_t>(std::strtoul(argv[++next], &end, 0));
            if (end == argv[next] || *end != 0) {
                PrintUsage();
                return 2;
            }
        } else {
            PrintUsage();
            return 2;
        }
    }
    if (argc - next != 2) {
        PrintUsage();
        return 2;
    }
    return PackTool::CreateArchive(argv[next], argv[next + 1], flags, version);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "create") {
        return Create(argc, argv);
    }
    if (command == "list" && argc == 3) {
        return PackTool::ListArchive(argv[2]);
    }
    if (command == "extract" && argc == 4) {
        return PackTool::ExtractArchive(argv[2], argv[3]);
    }
    PrintUsage();
    return 2;
}
