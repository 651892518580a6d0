#include "fuzz/seeds/SeedFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace FuzzSeeds {

namespace {

template <Ostrel::EImageFileFormat Format>
bool WriteImageFormatSeeds(const CFolder& folder)
{
    return WriteImageSeeds(folder, Format);
}

// One row per folder of fuzz/corpus; targets that read the same files share a writer.
const SCorpus kCorpora[] = {
    {"chunk", WriteChunkSeeds},
    {"pack", WritePackSeeds},
    {"profile", WriteProfileSeeds},
    {"xml", WriteXmlSeeds},
    {"image_dds", WriteImageFormatSeeds<Ostrel::ImageFormatDDS>},
    {"image_jpeg", WriteImageFormatSeeds<Ostrel::ImageFormatJPEG>},
    {"image_png", WriteImageFormatSeeds<Ostrel::ImageFormatPNG>},
    {"image_psd", WriteImageFormatSeeds<Ostrel::ImageFormatPSD>},
    {"image_pvr", WriteImageFormatSeeds<Ostrel::ImageFormatPVR>},
    {"image_qimg", WriteImageFormatSeeds<Ostrel::ImageFormatEngine>},
    {"image_tga", WriteImageFormatSeeds<Ostrel::ImageFormatTGA>},
    {"pfx", WritePfxSeeds},
    {"sound_bank", WriteSoundBankSeeds},
    {"sound_ogg", WriteSoundOggSeeds},
    {"sound_wav", WriteSoundWavSeeds},
    {"spr", WriteSprSeeds},
    {"settings", WriteSettingsSeeds},
    {"scene", WriteSceneSeeds},
    {"profile_store", WriteProfileStoreSeeds},
    {"spline", WriteSplineSeeds},
    {"place", WritePlaceSeeds},
    {"place_file", WritePlaceFileSeeds},
    {"sprlib", WriteSpriteLibrarySeeds},
    {"pfx_path", WritePfxSeeds},
    {"spr_delayed", WriteSprSeeds},
    {"locale_fonts", WriteLocaleFontsSeeds},
    {"game_settings", WriteGameSettingsSeeds},
    {"game_locale", WriteGameLocaleSeeds},
    {"pack_order", WritePackOrderSeeds},
    {"define_file", WriteDefineFileSeeds},
    {"script", WriteScriptSeeds},
    {"save_game", WriteSaveGameSeeds},
    {"interier_save", WriteInterierSaveSeeds},
};

} // namespace

bool SaveSeed(const CFolder& folder, const std::string& name, const CBytes& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "fuzzseeds: cannot write %s\n", (folder / name).c_str());
        return false;
    }
    return true;
}

bool SaveTextSeeds(const CFolder& folder, std::span<const std::pair<const char*, const char*>> seeds)
{
    for (const auto& [name, text] : seeds) {
        if (!SaveSeed(folder, name, CBytes(text, text + std::strlen(text)))) {
            return false;
        }
    }
    return true;
}

std::span<const SCorpus> GetCorpora()
{
    return kCorpora;
}

bool WriteCorpora(const CFolder& root, std::span<const std::string> names)
{
    for (const std::string& name : names) {
        if (std::none_of(std::begin(kCorpora), std::end(kCorpora),
                         [&name](const SCorpus& corpus) { return name == corpus.name; })) {
            std::fprintf(stderr, "fuzzseeds: no corpus '%s'\n", name.c_str());
            return false;
        }
    }
    for (const SCorpus& corpus : kCorpora) {
        if (!names.empty() && std::find(names.begin(), names.end(), corpus.name) == names.end()) {
            continue;
        }
        if (!corpus.write(root / corpus.name)) {
            return false;
        }
        std::printf("%s\n", (root / corpus.name).c_str());
    }
    return true;
}

} // namespace FuzzSeeds
