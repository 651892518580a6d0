#include "tools/demo_data/Validation.h"

#include <string_view>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Locale.h"
#include "engine/foundation/PackArchive.h"
#include "engine/foundation/XmlFile.h"
#include "engine/graphics/BBCode.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleBankPart.h"
#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleManager.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFileManager.h"
#include "tools/demo_data/DemoActionTexts.h"
#include "tools/demo_data/DemoArt.h"
#include "tools/demo_data/DemoGlobalXml.h"
#include "tools/demo_data/DemoLocale.h"
#include "tools/demo_data/DemoSounds.h"

namespace DemoData {

CFolderScope::CFolderScope(const std::string& folder)
{
    Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
    m_folderMode = fileSystem.IsFolderMode();
    m_root = fileSystem.GetRootFolder().c_str();
    fileSystem.SetFolderMode(true);
    if (!fileSystem.SetRootFolder(folder.c_str())) {
        throw CGenerationError(folder, "the data folder's path is too long for the engine");
    }
}

CFolderScope::~CFolderScope()
{
    Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
    fileSystem.SetFolderMode(m_folderMode);
    fileSystem.SetRootFolder(m_root.c_str());
}

namespace {

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs a check and turns the engine's exception into one that names the file.
template <typename Check>
void Checked(const std::string& name, Check&& check)
{
    try {
        check();
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(name, exception.GetMessage().c_str());
    }
}

void CheckXml(const std::string& name)
{
    Checked(name, [&] {
        Ostrel::CFile file;
        if (!file.Open(name.c_str())) {
            throw CGenerationError(name, "does not open through the engine's file system");
        }
        Ostrel::CXMLFile document;
        document.Parse(file);
    });
}

void CheckSprite(Ostrel::Graphics::CSprFileLocalManager& sprites, const std::string& name)
{
    Checked(name, [&] {
        const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites.LoadSprFileNow(name.c_str());
        if (file == nullptr) {
            throw CGenerationError(name, "the sprite reader refuses it");
        }
        for (int index = 0; index < file->GetBitmapEntryCount(); ++index) {
            if (file->GetBitmapEntry(index).GetTexture() == nullptr) {
                throw CGenerationError(name, "bitmap " + std::to_string(index) + " makes no texture");
            }
        }
    });
}

void CheckLocaleAndFonts(Ostrel::Graphics::CGraphics& graphics, Ostrel::Graphics::CSprFileLocalManager& sprites)
{
    const std::string localeName = "xml/locale.xml";
    Ostrel::CLocaleManager locales;
    Checked(localeName, [&] {
        locales.LoadFile(localeName.c_str(), false);
        if (locales.GetActiveLanguage().View() != kLanguage) {
            throw CGenerationError(localeName, std::string("the active language is not ") + kLanguage);
        }
        locales.ParseAllBBCode(Ostrel::Graphics::CBBCodeParser());
        for (const std::string& key : GetActionTextKeys()) {
            if (!locales.HasString(key.c_str())) {
                throw CGenerationError(localeName, "the action text '" + key + "' is missing");
            }
        }
    });
    const std::string fontsName = "spr/fonts.spr";
    Checked(fontsName, [&] {
        const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites.LoadSprFileNow(fontsName.c_str());
        for (const auto& [id, record] : locales.GetActiveLocale()->fonts) {
            const size_t characters = record.glyphs.size();
            const Ostrel::ref_ptr<Ostrel::Graphics::CFont> font =
                Ostrel::Graphics::CreateLocaleFont(graphics, locales, *file, id.c_str());
            // The symbol font holds the controls' marks only.
            const size_t expected = id.View() == kSymbolFont ? std::string_view(kSymbolGlyphs).size()
                                                             : static_cast<size_t>(kLastGlyph - kFirstGlyph + 1);
            if (characters != expected || font->GetLineHeight() <= 0) {
                throw CGenerationError(fontsName, std::string("font '") + id.c_str() + "' is incomplete");
            }
        }
    });
}

void CheckSoundFile(const std::string& name)
{
    Checked(name, [&] {
        Ostrel::Sound::CSampleDecoder chain;
        Ostrel::Sound::CSampleManager::CreateSampleDecoder(chain, name.c_str());
        std::vector<char> samples;
        if (!chain.Prepare() || !chain.ReadAll(samples) || samples.empty() || chain.GetTotalLength() == 0) {
            throw CGenerationError(name, "the sound decoders read no sound from it");
        }
    });
}

void CheckSoundBank(const CDataSet& set)
{
    const std::string name = "xml/sounds.xml";
    Checked(name, [&] {
        Ostrel::CMemoryFile file(set.Get(name).data(), static_cast<int>(set.Get(name).size()));
        Ostrel::CXMLFile document;
        document.Parse(file);
        Ostrel::Sound::CSampleBank bank;
        bank.Loading(*document.GetRoot());
        for (const char* part : kSoundParts) {
            bank.GetPart(part);
        }
    });
    for (const SSoundEntry& entry : GetSoundEntries()) {
        if (!set.Has(entry.file)) {
            throw CGenerationError(name, std::string("names '") + entry.file + "', which is not generated");
        }
    }
}

} // namespace

void ValidateDataFolder(const std::string& folder, const CDataSet& set)
{
    const CFolderScope scope(folder);
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    const Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites =
        new Ostrel::Graphics::CSprFileLocalManager(graphics);
    for (const auto& [name, bytes] : set.GetFiles()) {
        if (EndsWith(name, ".xml")) {
            CheckXml(name);
        } else if (EndsWith(name, ".spr")) {
            CheckSprite(*sprites, name);
        } else if (EndsWith(name, ".wav") || EndsWith(name, ".ogg")) {
            CheckSoundFile(name);
        }
    }
    if (set.Has("xml/locale.xml")) {
        CheckLocaleAndFonts(graphics, *sprites);
    }
    if (set.Has("xml/sounds.xml")) {
        CheckSoundBank(set);
    }
    if (set.Has("xml/global.xml")) {
        CheckGlobalXml();
    }
}

void ValidatePack(const std::string& packPath, const CDataSet& set)
{
    Ostrel::CPakFile pack;
    if (!pack.Open(packPath.c_str())) {
        throw CGenerationError(packPath, "the pack reader refuses it");
    }
    if (pack.GetCount() != static_cast<int>(set.GetFiles().size())) {
        throw CGenerationError(packPath, "holds " + std::to_string(pack.GetCount()) + " files, not " +
                                             std::to_string(set.GetFiles().size()));
    }
    for (const auto& [name, bytes] : set.GetFiles()) {
        const int index = pack.FindEntry(name.c_str());
        Ostrel::CFile file;
        if (index < 0 || !pack.OpenEntry(file, index)) {
            throw CGenerationError(packPath, "lacks '" + name + "'");
        }
        std::vector<uint8_t> read(bytes.size() + 1);
        const int count = file.Read(read.data(), static_cast<int>(read.size()));
        read.resize(static_cast<size_t>(std::max(count, 0)));
        if (read != bytes) {
            throw CGenerationError(packPath, "gives other bytes for '" + name + "'");
        }
    }
}

} // namespace DemoData
