// Seeds of the image readers: a small valid file of each format, from the image fixtures.
#include "engine/image/testing/ImageFixtures.h"
#include "fuzz/seeds/SeedFiles.h"

namespace FuzzSeeds {

bool WriteImageSeeds(const CFolder& folder, Ostrel::EImageFileFormat format)
{
    for (const ImageFixtures::CNamedFixture& fixture : ImageFixtures::AllCodecFixtures()) {
        if (fixture.format == format && !SaveSeed(folder, fixture.name, fixture.bytes)) {
            return false;
        }
    }
    return true;
}

} // namespace FuzzSeeds
