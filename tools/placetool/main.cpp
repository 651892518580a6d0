// placetool: writes place layouts from their byte layout.
//   placetool sample <file>        the layout with every object kind
//   placetool legacy <file>        the same content in the oldest record versions
//   placetool fuzz-seeds <folder>  the seed corpus of the document reader's fuzz target
//   placetool sprlib-seeds <folder>  the seed corpus of the sprite library chunk's fuzz target
//   placetool file-seeds <folder>  the seed corpus of the whole place-file load's fuzz target
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/SceneRegistration.h"
#include "tools/placetool/PlaceLayout.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: placetool sample|legacy <file> | fuzz-seeds|sprlib-seeds|file-seeds <folder>\n");
        return 2;
    }
    if (std::strcmp(argv[1], "fuzz-seeds") == 0) {
        return PlaceTool::WriteFuzzSeeds(argv[2]) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "file-seeds") == 0) {
        Ostrel::Reflection::RegisterValueTypes();
        Ostrel::Scene::RegisterSceneTypes();
        return PlaceTool::WritePlaceFileFuzzSeeds(argv[2]) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "sprlib-seeds") == 0) {
        return PlaceTool::WriteSpriteLibraryFuzzSeeds(argv[2]) ? 0 : 1;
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
