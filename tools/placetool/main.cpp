// placetool: writes place layouts from their byte layout.
//   placetool sample <file>        the layout with every object kind
//   placetool legacy <file>        the same content in the oldest record versions
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tools/placetool/PlaceLayout.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: placetool sample|legacy <file>\n");
        return 2;
    }
    PlaceTool::CBytes bytes;
    if (std::strcmp(argv[1], "sample") == 0) {
        bytes = PlaceTool::WritePlaceLayout(PlaceTool::MakeCurrentSample());
    } else if (std::strcmp(argv[1], "legacy") == 0) {
        bytes = PlaceTool::WritePlaceLayout(PlaceTool::MakeLegacySample());
    } else {
        std::fprintf(stderr, "unknown command '%s'\n", argv[1]);
        return 2;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file ? 0 : 1;
}
