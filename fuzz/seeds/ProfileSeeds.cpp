// Seeds of the configuration readers: the store's image, and the main and backup files on disk.
#include <string>
#include <vector>

#include "engine/foundation/ConfigFile.h"
#include "fuzz/profile_entry.h"
#include "fuzz/profile_store_entry.h"
#include "fuzz/seeds/SeedFiles.h"

namespace FuzzSeeds {

namespace {

// The plain form of a configuration: what the fuzz entry transforms and checksums itself.
bool PlainImageOf(OstrelFuzz::SFuzzConfig& source, CBytes& plain)
{
    CBytes image;
    if (!source.config->BuildImage(image) || image.size() < 4) {
        return false;
    }
    plain.assign(image.begin(), image.end() - 4);
    Ostrel::CConfigFile::Scramble(plain.data(), plain.size());
    return true;
}

} // namespace

bool WriteProfileSeeds(const CFolder& folder)
{
    OstrelFuzz::SFuzzConfig empty;
    OstrelFuzz::SFuzzConfig two;
    two.config->SetDrawnCursor(true);
    two.profiles.AddProfile("Anna").SetFirstVolume(0.25f);
    two.profiles.AddProfile("Bert").SetSecondVolume(0.5f);
    OstrelFuzz::SFuzzConfig longName;
    longName.profiles.AddProfile(Ostrel::CString(std::string(300, 'n').c_str()));
    longName.profiles.SetCurrentProfile(nullptr);

    CBytes emptyPlain;
    CBytes twoPlain;
    CBytes twoStored;
    CBytes longPlain;
    return PlainImageOf(empty, emptyPlain) && PlainImageOf(two, twoPlain) && two.config->BuildImage(twoStored) &&
           PlainImageOf(longName, longPlain) && SaveSeed(folder, "no_profiles.plain", emptyPlain) &&
           SaveSeed(folder, "two_profiles.plain", twoPlain) && SaveSeed(folder, "two_profiles.cfg", twoStored) &&
           SaveSeed(folder, "long_name.plain", longPlain);
}

// Main and backup files as Save writes them, damaged in the ways a crash or a full disk leaves them.
bool WriteProfileStoreSeeds(const CFolder& folder)
{
    OstrelFuzz::SFuzzConfig two;
    two.profiles.AddProfile("Anna").SetFirstVolume(0.25f);
    two.profiles.AddProfile("Bert");
    CBytes stored;
    OstrelFuzz::SFuzzConfig one;
    one.profiles.AddProfile("Carl");
    CBytes older;
    if (!two.config->BuildImage(stored) || !one.config->BuildImage(older)) {
        return false;
    }
    const CBytes cut(stored.begin(), stored.begin() + static_cast<long>(stored.size() / 2));
    using OstrelFuzz::ProfileStoreInput;
    return SaveSeed(folder, "main_and_backup", ProfileStoreInput(stored, older)) &&
           SaveSeed(folder, "main_only", ProfileStoreInput(stored, {})) &&
           SaveSeed(folder, "cut_main_good_backup", ProfileStoreInput(cut, older)) &&
           SaveSeed(folder, "empty_main_cut_backup", ProfileStoreInput({}, cut));
}

} // namespace FuzzSeeds
