#include "engine/sound/SampleBank.h"

#include <algorithm>
#include <ctime>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "engine/sound/SampleBankPart.h"
#include "engine/sound/SampleBank_local.h"
#include "engine/sound/SoundDriver.h"

namespace Ostrel::Sound {

CSampleBank::CSampleBank()
    : m_localManager(new CSampleLocalManager(&CSoundManager::GetInstance()))
    , m_tickRandom(static_cast<uint32_t>(std::clock()))
{
}

CSampleBank::~CSampleBank()
{
    CSoundDriverLockScope scope;
    CSoundDriver* driver = CSoundManager::GetInstance().GetDriver();
    if (driver != nullptr && driver->GetTickContext() == this) {
        driver->SetTickCallback(nullptr, nullptr);
    }
}

void CSampleBank::Load()
{
    CFile file;
    if (!file.Open(FILE_NAME)) {
        ThrowException("File::Open() : FAILED : Can't open the file '%s'", FILE_NAME);
    }
    CXMLFile document;
    document.Parse(file);
    file.Close();
    Loading(*document.GetRoot());
}

void CSampleBank::Loading(const CXMLNode& root)
{
    CSoundDriverLockScope scope;
    const CXMLAttrList& attributes = root.GetAttributes();
    const int fadeDuration = attributes.FindIndex("music_fade_duration");
    if (fadeDuration >= 0) {
        m_musicFadeDuration = attributes[static_cast<size_t>(fadeDuration)].GetFloatValue();
    }
    const int crossFade = attributes.FindIndex("music_cross_fade");
    bool crossFadeValue = false;
    if (crossFade >= 0 && attributes[static_cast<size_t>(crossFade)].ParseBool(crossFadeValue)) {
        m_musicCrossFade = crossFadeValue;
    }
    const CXMLNode* parts = root.FindChild("parts");
    if (parts == nullptr) {
        return;
    }
    for (const CXMLNode* part = parts->FindChild("part"); part != nullptr; part = parts->FindChild("part", part)) {
        ReadPart(*part);
    }
    for (const ref_ptr<CSampleBankPartDesc>& part : m_parts) {
        // No prefix is put before the file names.
        for (CSampleBankFX& effect : part->GetEffects()) {
            effect.resolvedFile = effect.file;
        }
        for (CSampleBankMusic& track : part->GetMusic()) {
            track.resolvedFile = track.file;
        }
        part->SetLoaded(true);
    }
}

void CSampleBank::ReadPart(const CXMLNode& partNode)
{
    const CXMLAttrList& attributes = partNode.GetAttributes();
    const CString name = attributes[static_cast<size_t>(attributes.GetIndex("name"))].value;
    if (FindPart(name.c_str()) != nullptr) {
        ThrowException("Sound part '%s' is duplicated", name.c_str());
    }
    ref_ptr<CSampleBankPartDesc> part(new CSampleBankPartDesc(*this, name));
    m_parts.push_back(part);
    // The files this part names so far: one named twice is shared by its entries.
    std::vector<CString> files;
    for (const auto& child : partNode.GetChildren()) {
        const CString& element = child->GetName();
        if (element.View() == "sample") {
            CSampleBankFX effect;
            effect.ReadAttributes(*child);
            if (part->FindEntry(effect.id.c_str()) != nullptr) {
                ThrowException("Duplicate sample found (ID = '%s')", effect.id.c_str());
            }
            if (std::find(files.begin(), files.end(), effect.file) != files.end()) {
                LogMessage("WARNING: Duplicate Sound FX name found \"%s\" in sample ID=\"%s\"", effect.file.c_str(),
                           effect.id.c_str());
            }
            files.push_back(effect.file);
            part->GetEffects().push_back(effect);
        } else if (element.View() == "music") {
            CSampleBankMusic track;
            track.ReadAttributes(*child);
            if (part->FindMusic(track.id.c_str()) != nullptr) {
                ThrowException("Duplicate music found ID='%s'", track.id.c_str());
            }
            files.push_back(track.file);
            part->GetMusic().push_back(track);
        } else {
            ThrowException("SampleBank::Loading : FAILED - '%s' is unknown", element.c_str());
        }
    }
}

CSampleBank::CSampleBankPartDesc* CSampleBank::FindPart(const char* name) const
{
    const std::string_view wanted(TextOrEmpty(name));
    for (const ref_ptr<CSampleBankPartDesc>& part : m_parts) {
        if (part->GetName().View() == wanted) {
            return part.get();
        }
    }
    return nullptr;
}

void CSampleBank::Register()
{
    CSoundDriverLockScope scope;
    if (CSoundDriver* driver = CSoundManager::GetInstance().GetDriver()) {
        driver->SetTickCallback(&CSampleBank::DriverTickCallback, this);
    }
}

ref_ptr<CSampleBankPart> CSampleBank::GetPart(const char* name)
{
    CSampleBankPartDesc* part = FindPart(name);
    if (part == nullptr) {
        ThrowException("Can't find sound part '%s'", TextOrEmpty(name));
    }
    return ref_ptr<CSampleBankPart>(new CSampleBankPart(*part));
}

void CSampleBank::StopAll()
{
    std::vector<ref_ptr<CSampleBase>> kept;
    {
        CSoundDriverLockScope scope;
        if (CSoundDriver* driver = CSoundManager::GetInstance().GetDriver()) {
            driver->SetTickCallback(nullptr, nullptr);
        }
        kept = m_localManager->GetUses();
        m_localManager->ReleaseAll();
        m_parts.clear();
    }
    // The last references free the samples here, each taking the driver lock on its own.
    kept.clear();
}

} // namespace Ostrel::Sound
