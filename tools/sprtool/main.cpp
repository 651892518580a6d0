#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/sprtool/SprImages.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace {

void PrintUsage()
{
    std::fputs("usage:\n"
               "  sprtool sprites OUT.spr IMAGE...          one single-frame sprite per image, named after it\n"
               "  sprtool anim OUT.spr NAME FPS IMAGE...    one sprite NAME with a frame per image\n",
               stderr);
}

bool ReadImages(int argc, char** argv, int first, std::vector<SprTool::SImage>& images)
{
    for (int i = first; i < argc; ++i) {
        SprTool::SImage image;
        if (!SprTool::ReadImageFile(argv[i], image)) {
            return false;
        }
        images.push_back(std::move(image));
    }
    return !images.empty();
}

int WriteDocument(const char* path, const SprTool::SDocument& document)
{
    return SprTool::WriteBytesToFile(path, SprTool::WriteSprFile(document)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    std::vector<SprTool::SImage> images;
    if (command == "sprites" && argc >= 4) {
        if (!ReadImages(argc, argv, 3, images)) {
            return 1;
        }
        return WriteDocument(argv[2], SprTool::MakeSpritePerImage(images));
    }
    if (command == "anim" && argc >= 6) {
        char* end = nullptr;
        const float frameRate = std::strtof(argv[4], &end);
        if (end == argv[4] || *end != 0 || !(frameRate > 0.0f)) {
            PrintUsage();
            return 2;
        }
        if (!ReadImages(argc, argv, 5, images)) {
            return 1;
        }
        return WriteDocument(argv[2], SprTool::MakeAnimation(argv[3], frameRate, images));
    }
    PrintUsage();
    return 2;
}
