#pragma once

#include <optional>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleLocalManager.h"
#include "engine/sound/SamplePlayParams.h"

// What a screen or data set holds of the sound bank: one part, with the samples it loaded, through
// which it plays effects and asks for music by id.
namespace Ostrel::Sound {

class CSampleBankPart final : public CReferenced {
public:
    // Over a part of the bank, which outlives this object.
    explicit CSampleBankPart(CSampleBank::CSampleBankPartDesc& description);
    // When loaded, lets the part's music fade out on its own and releases the part's samples.
    ~CSampleBankPart() override;
    CSampleBankPart(const CSampleBankPart&) = delete;
    CSampleBankPart& operator=(const CSampleBankPart&) = delete;

    // Effects by id. An id the part does not have throws CException "Can't find FX by id = '%s'";
    // an effect whose sample is missing or not loaded yet does nothing and answers false.
    bool PlayFX(const char* id);
    // At the entry's volume times the record's (clamped to 0..1) and the entry's pan plus the
    // record's (the sum clamped to -1..1).
    bool PlayFXWithParams(const char* id, CSamplePlayParams params);
    // Looped at the entry's volume, without the entry's pan.
    bool PlayFXLooped(const char* id);
    bool StopFX(const char* id);
    bool IsFXPlaying(const char* id);
    // Changes the volume and pan of the effect's first buffer without changing its play record.
    bool SetFXVolumePan(const char* id, float volume, float pan);

    // Music. The channel wants the track of that id (a null id: none), started at `startSeconds`
    // when it is not already the channel's track. Throws CException "Can't find Music by id = '%s'".
    void PlayMusic(const char* id, int channel, double startSeconds);
    // The sample the channel wants, through this part's samples (which throw when this part does
    // not hold it); null when the channel wants none.
    ref_ptr<CSample> GetCurrentMusicSample(int channel);
    bool IsMusicPlaying();
    // True when channel 0 plays nothing that loops and has reached its last frame.
    bool IsMusicAtEnd();
    double GetMusicPosition(int channel);
    // The volume of channel 0's track until its next fade step.
    void SetMusicVolume(float volume);
    // Lowers channel 0's track to `level`, remembers where it was and lets it fade out.
    void PauseMusic(float level);
    // Asks again for the track that PauseMusic let go, from where it was; false when none.
    bool ResumeMusic();

    CSampleBank::CSampleBankPartDesc& GetDescription() const noexcept { return m_description; }
    // The manager the game loads this part's samples into.
    CSampleLocalManager* GetLocalManager() const noexcept { return m_localManager.get(); }
    bool IsLoaded() const noexcept { return m_loaded; }
    // Set by the game once the part's samples were loaded.
    void SetLoaded(bool loaded) noexcept { m_loaded = loaded; }

private:
    struct SSavedMusic {
        int channel = 0;
        double startSeconds = 0.0;
        CString musicId;
    };

    // The entry of that id, else the exception.
    CSampleBank::CSampleBankFX& GetEffect(const char* id);
    // The entry's sample when it is there and loaded.
    static CSample* GetPlayableSample(const CSampleBank::CSampleBankFX& effect);
    // The registered sample that the channel wants, or null.
    ref_ptr<CSample> FindChannelSample(int channel) const;
    bool Play(const CSampleBank::CSampleBankFX& effect, const CSamplePlayParams& params);

    CSampleBank::CSampleBankPartDesc& m_description;
    ref_ptr<CSampleLocalManager> m_localManager;
    bool m_loaded = false;
    std::optional<SSavedMusic> m_savedMusic;
};

} // namespace Ostrel::Sound
