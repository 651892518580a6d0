// fuzzseeds: writes the seed corpora of the fuzz targets.
//   fuzzseeds CORPUS_FOLDER [NAME...]   every corpus (or the named ones) into CORPUS_FOLDER/NAME
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/seeds/SeedFiles.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: fuzzseeds CORPUS_FOLDER [NAME...]   (the folder is fuzz/corpus)\n", stderr);
        return 2;
    }
    const std::vector<std::string> names(argv + 2, argv + argc);
    return FuzzSeeds::WriteCorpora(argv[1], names) ? 0 : 1;
}
