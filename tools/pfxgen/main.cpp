// pfxgen: writes the sample particle-effect files into a folder (the same effects seed the .pfx fuzz corpus).
#include <cstdio>
#include <string>

#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pfxgen <output folder>\n");
        return 2;
    }
    for (const auto& [name, effect] : PfxGen::MakeSampleEffects()) {
        const std::string path = std::string(argv[1]) + "/" + name;
        const std::vector<uint8_t> bytes = PfxGen::WriteEffect(effect);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "pfxgen: cannot write %s\n", path.c_str());
            return 1;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "pfxgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    }
    return 0;
}
