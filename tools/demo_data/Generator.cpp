#include "tools/demo_data/Generator.h"

#include <algorithm>
#include <filesystem>

#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"
#include "engine/foundation/PackWriter.h"
#include "tools/demo_data/DemoArt.h"
#include "tools/demo_data/DemoEating.h"
#include "tools/demo_data/DemoCrops.h"
#include "tools/demo_data/DemoLeisure.h"
#include "tools/demo_data/DemoStalls.h"
#include "tools/demo_data/DemoWorkPlaces.h"
#include "tools/demo_data/DemoFoodData.h"
#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/DemoGlobalXml.h"
#include "tools/demo_data/DemoInterier.h"
#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/DemoActionTexts.h"
#include "tools/demo_data/DemoLocale.h"
#include "tools/demo_data/DemoProfiles.h"
#include "tools/demo_data/DemoSettings.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/demo_data/DemoTalkDialogs.h"
#include "tools/demo_data/DemoTasks.h"
#include "tools/demo_data/DemoWalkTalk.h"
#include "tools/demo_data/Validation.h"
#include "tools/sprtool/SprWriter.h"

namespace DemoData {

namespace {

namespace fs = std::filesystem;

void AddSpriteFile(CDataSet& set, CSpriteIndex& index, const std::string& name, const SprTool::SDocument& document)
{
    for (const SprTool::SSprite& sprite : document.sprites) {
        index[name].insert(sprite.name);
    }
    set.Add(name, SprTool::WriteSprFile(document));
}

void AddArt(CDataSet& set, CTextRasterizer& text, std::vector<SFontRecord>& fontRecords, CSpriteIndex& index)
{
    SFontSet fonts = MakeFonts(text);
    CheckFontSprites("spr/fonts.spr", fonts);
    AddSpriteFile(set, index, "spr/fonts.spr", fonts.document);
    fontRecords = std::move(fonts.records);
    AddSpriteFile(set, index, "spr/cursors.spr", MakeCursors());
    AddSpriteFile(set, index, "spr/loading.spr", MakeLoadingSprites(text));
    AddSpriteFile(set, index, "spr/brand.spr", MakeBrandSprites(text));
    AddSpriteFile(set, index, "spr/controls.spr", MakeControlSprites());
    AddSpriteFile(set, index, "spr/main_menu.spr", MakeMainMenuSprites(text));
    AddSpriteFile(set, index, "spr/comix.spr", MakeComixSprites(text));
    AddSpriteFile(set, index, "spr/comix_final.spr", MakeFinalComixSprites(text));
    AddSpriteFile(set, index, "spr/product_icons.spr", MakeProductIconSprites(text));
    AddSpriteFile(set, index, "spr/receipts.spr", MakeReceiptSprites(text));
    AddSpriteFile(set, index, "spr/game_menus.spr", MakeGameMenuSprites());
    CheckSignSprites("spr/game_menus.spr",
                     [&index](const std::string& name) { return index["spr/game_menus.spr"].contains(name); });
}

// Replaces `target` by `staged`: the old folder or file goes only once the new one is complete.
void Replace(const fs::path& staged, const fs::path& target)
{
    std::error_code error;
    fs::remove_all(target, error);
    fs::rename(staged, target);
}

} // namespace

CDataSet MakeDataSet(const std::string& stringsFile)
{
    CTextRasterizer text;
    CDataSet set;
    std::vector<SFontRecord> fonts;
    CSpriteIndex sprites;
    AddArt(set, text, fonts, sprites);
    CStringTable strings = ReadStringTable(ReadWholeFile(stringsFile), stringsFile);
    AddWalkTalkTexts(strings);
    CheckBalloonTexts(strings, stringsFile);
    // The balloons print in the comic's font.
    const auto balloonFont =
        std::find_if(fonts.begin(), fonts.end(), [](const SFontRecord& font) { return font.id == "simple_decor"; });
    if (balloonFont == fonts.end()) {
        throw CGenerationError("spr/fonts.spr", "lacks the comics' font 'simple_decor'");
    }
    CheckFinalBalloonTexts(strings, *balloonFont, stringsFile);
    CheckActionTexts(strings, stringsFile);
    CheckMenuTexts(strings, stringsFile);
    CheckEatingTexts(strings, stringsFile);
    CheckLeisureTexts(strings, stringsFile);
    CheckStallTexts(strings, stringsFile);
    CheckWorkPlaceTexts(strings, stringsFile);
    CheckCropTexts(strings, stringsFile);
    CheckPersonTexts(strings, stringsFile);
    CheckTaskTexts(strings, stringsFile);
    set.Add("xml/locale.xml", MakeLocaleXml(strings, fonts));
    AddSounds(set);
    set.Add("xml/global.xml", MakeGlobalXml());
    AddLayouts(set, sprites);
    AddGameSet(set, text, sprites);
    AddInterier(set, text, sprites);
    return set;
}

CDataSet MakeLanguageSet()
{
    CTextRasterizer text;
    CDataSet set;
    set.Add("spr/loading.spr", SprTool::WriteSprFile(MakeLoadingSprites(text, "A village game")));
    return set;
}

CBytes MakePack(const CDataSet& set)
{
    Ostrel::CPakWriter writer(Ostrel::CPakFile::FLAG_TRANSFORMED_INDEX | Ostrel::CPakFile::FLAG_SUBSTITUTED_CONTENTS);
    for (const auto& [name, bytes] : set.GetFiles()) {
        if (!writer.AddFile(name, bytes)) {
            throw CGenerationError(name, "the pack refuses its name (1 to 64 characters, relative, unique)");
        }
    }
    Ostrel::CMemoryFile output;
    if (!writer.Write(output)) {
        throw CGenerationError("data.dat", "cannot be built");
    }
    const auto* begin = static_cast<const uint8_t*>(output.GetBuffer());
    return CBytes(begin, begin + output.GetSize());
}

SGenerateSummary Generate(const SGenerateOptions& options)
{
    const fs::path output = options.outputFolder;
    fs::create_directories(output);
    const CDataSet set = MakeDataSet(options.stringsFile);

    // Everything is checked in a staging folder first, so that a refused file is never installed.
    const fs::path staging = output / "staging";
    std::error_code error;
    fs::remove_all(staging, error);
    struct SStagingCleanup {
        const fs::path& folder;
        ~SStagingCleanup()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup{staging};
    set.WriteTo((staging / "data").string());
    ValidateDataFolder((staging / "data").string(), set);
    ValidateGameSet((staging / "data").string());
    ValidateInterier((staging / "data").string());
    const CBytes pack = MakePack(set);
    if (!WriteWholeFile((staging / "data.dat").string(), pack)) {
        throw CGenerationError("data.dat", "cannot be written");
    }
    ValidatePack((staging / "data.dat").string(), set);
    const CDataSet language = MakeLanguageSet();
    language.WriteTo((staging / "language").string());
    ValidateDataFolder((staging / "language").string(), language);
    const CBytes languagePack = MakePack(language);
    if (!WriteWholeFile((staging / "data.en.dat").string(), languagePack)) {
        throw CGenerationError("data.en.dat", "cannot be written");
    }
    ValidatePack((staging / "data.en.dat").string(), language);

    CDataSet beside;
    AddSettingsFiles(beside);
    AddSeedProfileStores(beside);
    beside.WriteTo(staging.string());

    std::map<std::string, CBytes> everything;
    for (const auto& [name, bytes] : set.GetFiles()) {
        everything.emplace("data/" + name, bytes);
    }
    everything.emplace("data.dat", pack);
    everything.emplace("data.en.dat", languagePack);
    for (const auto& [name, bytes] : beside.GetFiles()) {
        everything.emplace(name, bytes);
    }
    const std::string manifest = MakeManifest(everything);

    Replace(staging / "data", output / "data");
    Replace(staging / "data.dat", output / "data.dat");
    Replace(staging / "data.en.dat", output / "data.en.dat");
    for (const auto& [name, bytes] : beside.GetFiles()) {
        fs::create_directories((output / name).parent_path());
        Replace(staging / name, output / name);
    }
    if (!WriteWholeFile((output / "manifest.txt").string(), CBytes(manifest.begin(), manifest.end()))) {
        throw CGenerationError("manifest.txt", "cannot be written");
    }

    SGenerateSummary summary;
    summary.fileCount = everything.size();
    for (const auto& [name, bytes] : set.GetFiles()) {
        summary.dataBytes += bytes.size();
    }
    summary.packBytes = pack.size();
    return summary;
}

} // namespace DemoData
