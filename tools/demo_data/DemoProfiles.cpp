#include "tools/demo_data/DemoProfiles.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/Profile.h"
#include "game/app/KXConfig.h"
#include "engine/foundation/ConfigFile.h"

namespace DemoData {

namespace {

class CSeedProfiles final : public Ostrel::CStdGamePlayerProfiles {
public:
    std::unique_ptr<Ostrel::CStdGamePlayerProfile> CreateProfile() override { return std::make_unique<CKXPlayerProfile>(); }
};

// The stored file: the image the configuration writer makes, with the engine's three clock words
// (kept in the file, read by nothing) set to 0 so that every run writes the same bytes.
CBytes MakeStore(const char* fileName, bool firstPlay)
{
    CSeedProfiles profiles;
    const Ostrel::ref_ptr<CKXConfigFile> config(new CKXConfigFile());
    // As a player's earlier start in a window writes it: a store that asked for full screen in 16
    // bits would have every windowed start change its display at once.
    config->SetFullScreen(false);
    config->SetColour32(true);
    config->AttachProfiles(&profiles);
    static_cast<CKXPlayerProfile&>(profiles.AddProfile("Ada")).SetFirstPlay(firstPlay);
    std::vector<uint8_t> image;
    const bool built = config->BuildImage(image);
    config->AttachProfiles(nullptr);
    // Checksum (4), tip chunk (16), clock words (12).
    constexpr size_t kTail = 4 + 16;
    constexpr size_t kClockWords = 12;
    if (!built || image.size() < kTail + kClockWords) {
        throw CGenerationError(fileName, "the configuration writer refused it");
    }
    const size_t plainLength = image.size() - 4;
    Ostrel::CConfigFile::Scramble(image.data(), plainLength);
    std::fill(image.end() - static_cast<std::ptrdiff_t>(kTail + kClockWords), image.end() - static_cast<std::ptrdiff_t>(kTail), 0);
    const uint32_t checksum = Ostrel::CConfigFile::Checksum(image.data(), plainLength);
    Ostrel::CConfigFile::Scramble(image.data(), plainLength);
    for (int shift = 0; shift < 32; shift += 8) {
        image[plainLength + static_cast<size_t>(shift / 8)] = static_cast<uint8_t>(checksum >> shift);
    }
    // Read back as the game reads it.
    CSeedProfiles check;
    const Ostrel::ref_ptr<CKXConfigFile> reader(new CKXConfigFile());
    reader->AttachProfiles(&check);
    std::vector<uint8_t> copy = image;
    const bool loads = reader->LoadConfigFile(copy);
    reader->AttachProfiles(nullptr);
    if (!loads || check.GetCount() != 1 || reader->IsFullScreen() || !reader->IsColour32() ||
        static_cast<CKXPlayerProfile&>(check.GetProfile(0)).IsFirstPlay() != firstPlay) {
        throw CGenerationError(fileName, "does not read back as written");
    }
    return CBytes(image.begin(), image.end());
}

} // namespace

void AddSeedProfileStores(CDataSet& beside)
{
    beside.Add("profiles.named.cfg", MakeStore("profiles.named.cfg", false));
    beside.Add("profiles.firstplay.cfg", MakeStore("profiles.firstplay.cfg", true));
}

} // namespace DemoData
