#pragma once

#include <map>
#include <vector>

#include "engine/foundation/Random.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/sound/RandomizedValue.h"
#include "engine/sound/Sample.h"
#include "engine/sound/SampleLocalManager.h"

namespace Ostrel {
class CXMLNode;
}

// The sound bank of "xml/sounds.xml": named parts (one per screen or data set), each with effects
// and music tracks that the game names by id. The bank also runs the music of all parts: which
// track each channel wants, the fades between tracks and the ducking under effects.
namespace Ostrel::Sound {

class CSampleBankPart;

class CSampleBank {
public:
    static constexpr const char* FILE_NAME = "xml/sounds.xml";
    // Simultaneous plays of one effect that a file may ask for.
    static constexpr int MAX_EFFECT_CHANNELS = 64;

    // What effects and tracks have in common.
    class CSampleBankSound {
    public:
        explicit CSampleBankSound(bool loopByDefault) : loop(loopByDefault) {}
        virtual ~CSampleBankSound() = default;

        // Reads `id` and `file` (required), then `delay`, `post_delay`, `volume` and `loop` where
        // present.
        virtual void ReadAttributes(const CXMLNode& node);

        bool loop;
        CRandomizedValue volume{1.0f};
        // Seconds of silence before and after the sound.
        CRandomizedValue delay;
        CRandomizedValue postDelay;
        CString id;
        // As written in the file, and as the samples are loaded by.
        CString file;
        CString resolvedFile;
        // Null until the part's samples are loaded.
        ref_ptr<CSample> sample;
    };

    // An effect, played by id.
    class CSampleBankFX final : public CSampleBankSound {
    public:
        CSampleBankFX() : CSampleBankSound(false) {}

        // Adds the pan, the simultaneous plays and the ducking settings.
        void ReadAttributes(const CXMLNode& node) override;

        CRandomizedValue pan;
        int channels = 1;
        // Percent by which music is lowered while the effect plays.
        float musicFadeDepth = 0.0f;
        // Seconds to lower the music at the effect's start and to raise it before the span ends.
        float musicFadeOutDuration = 0.0f;
        float musicFadeInDuration = 0.0f;
        // Seconds the ducking lasts (0: the effect's length); also the effect's minimum duration.
        float musicFadeDuration = 0.0f;
    };

    // A music track, streamed.
    class CSampleBankMusic final : public CSampleBankSound {
    public:
        CSampleBankMusic() : CSampleBankSound(true) {}

        // Adds `preload`.
        void ReadAttributes(const CXMLNode& node) override;

        // Seconds into the track at which its next start begins.
        double startPosition = 0.0;
        // The stream is filled from its start when the part loads, so that it starts at once.
        bool preload = false;
    };

    class CSampleBankPartDesc;

    // Creates the bank's holder of fading music on the sound manager.
    CSampleBank();
    // Unhooks the bank from the driver's tick when it is still hooked there.
    ~CSampleBank();
    CSampleBank(const CSampleBank&) = delete;
    CSampleBank& operator=(const CSampleBank&) = delete;

    // Reads FILE_NAME. Throws CException "File::Open() : FAILED : Can't open the file '%s'" when
    // it does not open, and the reader's and Loading's exceptions.
    void Load();
    // Reads the document under the driver lock. Every error throws CException and leaves the parts
    // read before it, and the lock released.
    void Loading(const CXMLNode& root);
    // Hooks the bank's music tick into the driver's service thread.
    void Register();
    // A new part object over the part of that name (exact). Throws CException
    // "Can't find sound part '%s'".
    ref_ptr<CSampleBankPart> GetPart(const char* name);
    // Unhooks the tick and lets every sample of the bank go; the application calls it before it
    // destroys the bank.
    void StopAll();

    // The driver's tick: the bank is the context.
    static void DriverTickCallback(void* context, float seconds);
    // One music step of all parts, with the driver lock held; returns the duck level applied.
    float Tick(float seconds);
    // Whether some channel wants the file name, and the first one that does (-1 when none).
    bool FindChannel(const char* fileName, int* channel) const;
    // Puts a track on the playing list (once per file name), with one more use in the registry.
    void AddPlaying(CSample* sample);
    // Takes every sample of that file name off the playing list, each with one use fewer.
    void RemovePlaying(CSample* sample);

    float GetMusicFadeDuration() const noexcept { return m_musicFadeDuration; }
    bool IsMusicCrossFade() const noexcept { return m_musicCrossFade; }
    // Channel -> file name of the track it wants (empty: none). Changed under the driver lock.
    std::map<int, CString>& GetMusicChannels() noexcept { return m_musicChannels; }
    const std::vector<ref_ptr<CSampleBankPartDesc>>& GetParts() const noexcept { return m_parts; }
    // The tracks that play or fade although the part that loaded them is gone.
    CSampleLocalManager& GetPlayingList() const noexcept { return *m_localManager; }
    // The tick's own random numbers: the engine's generator is not to be used off the main thread.
    CRandomGenerator& GetTickRandom() noexcept { return m_tickRandom; }

private:
    CSampleBankPartDesc* FindPart(const char* name) const;
    void ReadPart(const CXMLNode& partNode);

    ref_ptr<CSampleLocalManager> m_localManager;
    float m_musicFadeDuration = 0.0f;
    bool m_musicCrossFade = true;
    std::vector<ref_ptr<CSampleBankPartDesc>> m_parts;
    std::map<int, CString> m_musicChannels;
    CRandomGenerator m_tickRandom;
};

// One `part` of the file: its effects and tracks in file order.
class CSampleBank::CSampleBankPartDesc final : public CReferenced {
public:
    CSampleBankPartDesc(CSampleBank& bank, const CString& name) : m_bank(bank), m_name(name) {}

    // The first effect (or track) with exactly this id; a null id matches an empty one.
    CSampleBankFX* FindEntry(const char* id);
    CSampleBankMusic* FindMusic(const char* id);
    // The id of the first track that plays this sample, or null.
    const char* FindMusicId(const CSample* sample) const;

    // Loads the samples of every effect and track into the part object's manager, at once or
    // for the loading screen (`delayed`).
    void LoadSamples(CSampleLocalManager* manager, bool delayed);
    // Stops every buffer of every effect.
    void StopAllFX();

    // Music, on the service thread with the driver lock held.
    float GetMusicDuckLevel() const;
    void UpdateMusic(float duck, float seconds);
    bool AllOtherMusicStopped() const;
    void UpdateMusicEntry(CSampleBankMusic& track, CSample& sample, bool mayStart, float seconds);
    // Hands the tracks that still play to the bank, so that they can fade out after the part.
    void KeepPlayingMusic();

    bool IsLoaded() const noexcept { return m_loaded; }
    void SetLoaded(bool loaded) noexcept { m_loaded = loaded; }
    CSampleBank& GetBank() const noexcept { return m_bank; }
    const CString& GetName() const noexcept { return m_name; }
    std::vector<CSampleBankFX>& GetEffects() noexcept { return m_effects; }
    std::vector<CSampleBankMusic>& GetMusic() noexcept { return m_music; }

private:
    // Whether some channel wants the sample.
    bool IsWanted(const CSample& sample) const;

    bool m_loaded = false;
    CSampleBank& m_bank;
    CString m_name;
    std::vector<CSampleBankFX> m_effects;
    std::vector<CSampleBankMusic> m_music;
};

} // namespace Ostrel::Sound
