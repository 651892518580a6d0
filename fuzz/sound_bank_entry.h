#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleBankPart.h"

// Reads the bytes as "xml/sounds.xml" the way the application does, then asks every part it
// read for its effects and music: loading them, playing them and running the music tick. Shared
// by the libFuzzer target and the test that replays its corpus.
namespace OstrelFuzz {

inline void ExercisePart(Ostrel::Sound::CSampleBank& bank, Ostrel::Sound::CSampleBank::CSampleBankPartDesc& description)
{
    using namespace Ostrel;
    using namespace Ostrel::Sound;
    ref_ptr<CSampleBankPart> part = bank.GetPart(description.GetName().c_str());
    description.LoadSamples(part->GetLocalManager(), true);
    part->SetLoaded(true);
    for (const CSampleBank::CSampleBankFX& effect : description.GetEffects()) {
        part->PlayFX(effect.id.c_str());
        part->SetFXVolumePan(effect.id.c_str(), effect.volume.Get(), effect.pan.Get());
        effect.delay.Get();
        effect.postDelay.Get();
    }
    for (const CSampleBank::CSampleBankMusic& track : description.GetMusic()) {
        part->PlayMusic(track.id.c_str(), 0, track.startPosition);
    }
    bank.Tick(0.1f);
    part->PauseMusic(0.5f);
    part->ResumeMusic();
    bank.Tick(0.1f);
}

inline int RunSoundBankInput(const uint8_t* data, size_t size)
{
    using namespace Ostrel;
    using namespace Ostrel::Sound;
    if (size > INT_MAX) {
        return 0;
    }
    CMemoryFile file(data, static_cast<int>(size));
    CXMLFile document;
    if (!document.TryParse(file)) {
        return 0;
    }
    CSampleBank bank;
    try {
        bank.Loading(*document.GetRoot());
    } catch (const CException&) {
        // The application reports a broken bank as a fatal error; the parts read so far remain.
    }
    for (const ref_ptr<CSampleBank::CSampleBankPartDesc>& description : bank.GetParts()) {
        try {
            ExercisePart(bank, *description);
        } catch (const CException&) {
            // Asking a part about music that another part holds throws, as the game would see it.
        }
    }
    bank.StopAll();
    return 0;
}

} // namespace OstrelFuzz
