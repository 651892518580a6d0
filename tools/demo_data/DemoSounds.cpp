/*
 * Builds the demo sound bank: it synthesises every sound and writes the "xml/sounds.xml" that
 * lists them. AddSounds drives it, walking the parts in kSoundParts order and, within each, the
 * entries of GetSoundEntries. For each entry BankFileName settles the name in the bank, while
 * MakeFile makes the bytes from the entry's own file name, which serves as the recipe's key.
 * MakeFile asks the other demo modules first and then falls back on the small CSynth recipes here.
 * The set of names taken so far is shared across all parts, so the order of parts and entries
 * decides which entry keeps the plain name.
 */
#include "tools/demo_data/DemoMarket.h"
#include "tools/demo_data/DemoResearch.h"
#include "tools/demo_data/DemoPests.h"
#include "tools/demo_data/DemoSounds.h"

#include <set>

#include "tools/demo_data/DemoAmbient.h"
#include "tools/demo_data/DemoCrops.h"
#include "tools/demo_data/DemoAnimals.h"
#include "tools/demo_data/DemoDecor.h"
#include "tools/demo_data/DemoFinds.h"
#include "tools/demo_data/DemoPalace.h"
#include "tools/demo_data/DemoProduction.h"
#include "tools/demo_data/DemoIllness.h"
#include "tools/demo_data/Synth.h"
#include "tools/demo_data/DemoVillagerMeeting.h"
#include "tools/demo_data/DemoVillagerRest.h"
#include "tools/demo_data/DemoVillagers.h"
#include "tools/demo_data/DemoVillagerDialogs.h"

namespace DemoData {

namespace {

// Samples per second of the effects made here. CSynth takes its rate first and its length in
// seconds second, so the click's 0.08 s come to 1764 samples.
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 22050;

CSynth ButtonClick()
{
    CSynth synth(kEffectRate, 0.08);
    // The values follow SNote's member order: wave, start, length, then the start and end pitch,
    // as Tune shows by filling those two in afterwards. Different pitches make a glide, here from
    // 1200 down to 700 Hz within 0.06 s.
    synth.AddNote({EWave::Square, 0.0, 0.06, 1200, 700, 0.6, 0.001, 0.02, 0.3, 0.02});
    return synth;
}

CSynth ButtonHover()
{
    CSynth synth(kEffectRate, 0.1);
    synth.AddNote({EWave::Sine, 0.0, 0.09, 880, 990, 0.5, 0.004, 0.03, 0.5, 0.04});
    return synth;
}

CSynth MoneyAdd()
{
    CSynth synth(kEffectRate, 0.5);
    // The list holds semitones above the base pitch, so the 12 lands an octave up, at 2093 Hz.
    // Four steps of 0.08 s take 0.32 s, and the rest of the 0.5 s is room for the last note.
    synth.AddArpeggio(EWave::Triangle, 0.0, 0.08, 1046.5, {0, 4, 7, 12}, 0.5);
    return synth;
}

CSynth MoneyOut()
{
    CSynth synth(kEffectRate, 0.35);
    // One falling glide, the opposite of the rising run in MoneyAdd, so that gain and loss differ
    // by ear.
    synth.AddNote({EWave::Triangle, 0.0, 0.3, 700, 260, 0.6, 0.005, 0.1, 0.6, 0.1});
    return synth;
}

// A soft crackle over a low hum, made to loop.
CSynth Fireplace()
{
    CSynth synth(kEffectRate, 2.0);
    // The noise and the hum last exactly as long as the buffer and have almost no ramps, so the
    // end runs on into the start when the sample loops. The hum also fits the seam: 55 Hz over 2.0
    // s is 110 whole cycles. Keep both true when changing the length or the pitch.
    synth.AddNote({EWave::Noise, 0.0, 2.0, 1, 1, 0.12, 0.0001, 0.0001, 1.0, 0.0001});
    synth.AddNote({EWave::Sine, 0.0, 2.0, 55, 55, 0.2, 0.0001, 0.0001, 1.0, 0.0001});
    for (int crack = 0; crack < 9; ++crack) {
        // Nine crackles, 0.21 s apart. The last starts at 0.1 + 8 * 0.21 = 1.78 s and ends at 1.81
        // s, so none is cut by the loop's seam.
        synth.AddNote({EWave::Noise, 0.1 + crack * 0.21, 0.03, 1, 1, 0.6, 0.001, 0.01, 0.2, 0.01});
    }
    return synth;
}

CSynth ShopBuy()
{
    CSynth synth(kEffectRate, 0.55);
    synth.AddArpeggio(EWave::Square, 0.0, 0.09, 523.25, {0, 7, 12, 16}, 0.35);
    return synth;
}

CSynth ShopBuyFailed()
{
    CSynth synth(kEffectRate, 0.4);
    // Only the first six members are given; the rest keep what SNote gives them. The two buzzes
    // run from 0.0 to 0.15 s and from 0.2 to 0.38 s, the second one lower, within the 0.4 s.
    synth.AddNote({EWave::Square, 0.0, 0.15, 180, 170, 0.4});
    synth.AddNote({EWave::Square, 0.2, 0.18, 150, 130, 0.4});
    return synth;
}

CSynth BuildComplete()
{
    CSynth synth(kEffectRate, 0.8);
    synth.AddArpeggio(EWave::Triangle, 0.0, 0.12, 392.0, {0, 4, 7, 12, 16}, 0.45);
    return synth;
}

// The task list's sounds: a rising pair for a new task, a bright run for a completed one.
CSynth NewTask()
{
    CSynth synth(kEffectRate, 0.4);
    // Five semitones above 659.25 Hz is about 880 Hz, so the pair rises by a fourth.
    synth.AddArpeggio(EWave::Sine, 0.0, 0.12, 659.25, {0, 5}, 0.4);
    return synth;
}

CSynth TaskComplete()
{
    CSynth synth(kEffectRate, 0.9);
    synth.AddArpeggio(EWave::Triangle, 0.0, 0.1, 523.25, {0, 4, 7, 12, 16, 19}, 0.45);
    return synth;
}

CSynth CropDrop()
{
    CSynth synth(kEffectRate, 0.15);
    synth.AddNote({EWave::Sine, 0.0, 0.12, 320, 160, 0.7, 0.002, 0.04, 0.4, 0.05});
    return synth;
}

// Two short bursts of a two-tone bell.
CSynth TelephoneRing()
{
    CSynth synth(kEffectRate, 1.0);
    // Each burst lasts 0.35 s, so the first ends 0.15 s before the second starts and the second
    // ends at 0.85 s of the 1.0 s. The two tones sound together, the upper one (1320 Hz) a fifth
    // above the lower and much quieter.
    for (const double start : {0.0, 0.5}) {
        synth.AddNote({EWave::Sine, start, 0.35, 880, 880, 0.35});
        synth.AddNote({EWave::Square, start, 0.35, 1320, 1320, 0.12});
    }
    return synth;
}

// A short tune of chords under an arpeggiated melody, stereo.
CSynth Tune(double rootHz, const std::vector<int>& melody, double beatSeconds)
{
    // One beat for each melody note plus half a second for the last notes to die away: 32 notes of
    // 0.3 s give 9.6 + 0.5 = 10.1 s.
    const double seconds = beatSeconds * static_cast<double>(melody.size()) + 0.5;
    CSynth synth(kMusicRate, seconds, 2);
    for (size_t beat = 0; beat < melody.size(); ++beat) {
        const double start = beatSeconds * static_cast<double>(beat);
        // The two zeros are the pitches, which the next line fills in. The note takes nine tenths
        // of its beat, so repeated notes stay apart.
        SNote lead{EWave::Triangle, start, beatSeconds * 0.9, 0, 0, 0.35, 0.01, 0.1, 0.6, 0.1};
        lead.startHz = lead.endHz = SemitonesToHz(rootHz * 2, melody[beat]);
        synth.AddNote(lead, -0.3);
        // A chord starts on every fourth beat and lasts 3.9 beats, just short of the next. The
        // melodies here have lengths divisible by four, so the last chord also ends before the
        // melody's time is up.
        if (beat % 4 == 0) {
            for (const int interval : {0, 4, 7}) {
                SNote chord{EWave::Sine, start, beatSeconds * 3.9, 0, 0, 0.15, 0.05, 0.3, 0.7, 0.3};
                // The chord is built on the melody note of its beat, brought into one octave by
                // the remainder and then lowered by an octave to stay under the lead. A melody
                // note of 14 gives 14 % 12 = 2, hence the semitones -10, -6 and -3 from the root.
                // The remainder relies on melody notes not being negative.
                chord.startHz = chord.endHz = SemitonesToHz(rootHz, melody[beat] % 12 + interval - 12);
                synth.AddNote(chord, 0.3);
            }
        }
    }
    // Comes after all notes are added, because it has to work on the finished mix, where the lead
    // and three chord notes overlap.
    synth.Normalise(0.8f);
    return synth;
}

// Returns the encoded bytes for a recipe name. Each module's maker returns empty bytes for a name
// it does not know, which passes the name on; the first that returns anything wins, so a module's
// file hides a recipe of the same name further down. Names are compared exactly, folder and
// extension included.
std::vector<uint8_t> MakeFile(const std::string& file)
{
    if (std::vector<uint8_t> ambient = MakeAmbientSoundFile(file); !ambient.empty()) {
        return ambient;
    }
    if (std::vector<uint8_t> villager = MakeVillagerSound(file); !villager.empty()) {
        return villager;
    }
    if (std::vector<uint8_t> meeting = MakeVillagerMeetingSound(file); !meeting.empty()) {
        return meeting;
    }
    if (std::vector<uint8_t> steps = MakeVillagerCommandSound(file); !steps.empty()) {
        return steps;
    }
    if (std::vector<uint8_t> work = MakeCropSound(file); !work.empty()) {
        return work;
    }
    if (std::vector<uint8_t> weather = MakeDecorSound(file); !weather.empty()) {
        return weather;
    }
    if (std::vector<uint8_t> palace = MakePalaceSound(file); !palace.empty()) {
        return palace;
    }
    if (std::vector<uint8_t> production = MakeProductionSound(file); !production.empty()) {
        return production;
    }
    if (std::vector<uint8_t> service = MakeServiceSound(file); !service.empty()) {
        return service;
    }
    if (std::vector<uint8_t> farm = MakeFarmSound(file); !farm.empty()) {
        return farm;
    }
    if (std::vector<uint8_t> market = MakeMarketSound(file); !market.empty()) {
        return market;
    }
    if (std::vector<uint8_t> research = MakeResearchSound(file); !research.empty()) {
        return research;
    }
    if (std::vector<uint8_t> pests = MakePestSound(file); !pests.empty()) {
        return pests;
    }
    if (std::vector<uint8_t> finds = MakeFindSound(file); !finds.empty()) {
        return finds;
    }
    // From here on the recipe and the encoding are chosen together. The encodings differ from file
    // to file: 16-bit and 8-bit PCM, IMA ADPCM and Ogg Vorbis, so the bank covers each of these
    // formats.
    if (file == "sounds/button_click.wav") {
        return EncodeWavPcm16(ButtonClick());
    }
    if (file == "sounds/button_hover.wav") {
        return EncodeWavPcm8(ButtonHover());
    }
    if (file == "sounds/money_add.wav") {
        return EncodeWavImaAdpcm(MoneyAdd());
    }
    if (file == "sounds/money_out.wav") {
        return EncodeWavPcm16(MoneyOut());
    }
    if (file == "sounds/inter_fireplace.wav") {
        return EncodeWavPcm16(Fireplace());
    }
    // The cloakroom needs a name of its own although it sounds the same. "SHOP_BUY" stands in two
    // parts and so uses up both "shop_buy.wav" and "shop_buy_game.wav"; a further entry of the
    // part "game" with that file would make BankFileName throw.
    if (file == "sounds/shop_buy.wav" || file == "sounds/cloakroom.wav") {
        return EncodeWavPcm16(ShopBuy());
    }
    // The same holds for the failed contract, since "SHOP_BUY_FAILED" is listed for both
    // "interier" and "game".
    if (file == "sounds/shop_buy_failed.wav" || file == "sounds/task_contract_failed.wav") {
        return EncodeWavPcm8(ShopBuyFailed());
    }
    if (file == "sounds/build_complete.wav") {
        return EncodeWavPcm16(BuildComplete());
    }
    if (file == "sounds/new_task.wav") {
        return EncodeWavPcm16(NewTask());
    }
    // The new-item jingle is a third use of this tune within "game", after the task's and the
    // lottery's, so it too has a separate name.
    if (file == "sounds/task_complete.wav" || file == "sounds/new_item.wav") {
        return EncodeWavPcm16(TaskComplete());
    }
    if (file == "sounds/crop_drop.wav") {
        return EncodeWavPcm16(CropDrop());
    }
    if (file == "sounds/telephone_ring.wav") {
        return EncodeWavPcm16(TelephoneRing());
    }
    if (file == "music/main_theme.ogg") {
        return EncodeOggVorbis(Tune(196.0, {0, 4, 7, 12, 11, 7, 4, 2, 0, 4, 9, 12, 14, 12, 7, 4, 5, 9, 12, 17, 16, 12, 9,
                                            7, 7, 11, 14, 19, 17, 14, 11, 7},
                                       0.3),
                               0.2f);
    }
    if (file == "music/comix_theme.ogg") {
        return EncodeOggVorbis(Tune(174.6, {0, 3, 7, 10, 8, 7, 3, 0, 5, 8, 12, 15, 14, 12, 8, 5, 7, 10, 14, 17, 15, 14, 10,
                                            7},
                                       0.38),
                               0.2f);
    }
    // The game's four tracks: one tune in four keys and paces.
    const struct {
        const char* file;
        double base;
        double noteLength;
    } gameTracks[] = {{"music/game_1.ogg", 220.0, 0.32},
                      {"music/game_2.ogg", 246.9, 0.28},
                      {"music/game_3.ogg", 261.6, 0.36},
                      {"music/game_4.ogg", 293.7, 0.30}};
    for (const auto& track : gameTracks) {
        if (file == track.file) {
            // The chords fall on the notes 0, 5, 7 and 12, and the last of these folds back to 0,
            // so the tune ends on the chord it began with. At 0.32 s a note the sixteen notes give
            // 5.62 s.
            const std::vector<int> notes = {0, 4, 7, 4, 5, 9, 12, 9, 7, 11, 14, 11, 12, 7, 4, 0};
            return EncodeOggVorbis(Tune(track.base, notes, track.noteLength), 0.2f);
        }
    }
    // An entry without a recipe stops the generation here rather than leaving the bank with a file
    // that does not exist.
    throw CGenerationError(file, "no recipe for this sound");
}

} // namespace

// The list is put together on the first call and kept for the whole run, so the returned reference
// stays valid. The entries hold bare pointers to their texts: a module that adds entries must
// point at text that lives as long as the program, such as literals.
const std::vector<SSoundEntry>& GetSoundEntries()
{
    // A sound plays only through a screen whose part lists it: every screen with buttons has the
    // button sounds, and money moves through the level's part.
    static const std::vector<SSoundEntry> entries = [] {
        std::vector<SSoundEntry> list;
        for (const char* part : kSoundParts) {
            // The same two files are listed for each part. The first part in kSoundParts,
            // "common", keeps the plain names, and the others get copies such as
            // "sounds/button_click_main_menu.wav".
            list.push_back({part, ESoundKind::Effect, "BUTTON_CLICK", "sounds/button_click.wav"});
            list.push_back({part, ESoundKind::Effect, "BUTTON_HOVER", "sounds/button_hover.wav"});
        }
        // Order counts here for entries of one part that share a file: the earlier one has first
        // claim on the plain name. "JING_TASK_COMPLETE" comes before "JING_LOTTERY_TICKET", so the
        // lottery gets the copy "sounds/task_complete_game.wav".
        const std::vector<SSoundEntry> own = {
            {"main_menu", ESoundKind::Music, "MUSIC_TRACK_MAIN", "music/main_theme.ogg"},
            {"interier", ESoundKind::Effect, "INTER_FIREPLACE", "sounds/inter_fireplace.wav"},
            {"interier", ESoundKind::Effect, "SHOP_BUY", "sounds/shop_buy.wav"},
            {"interier", ESoundKind::Effect, "SHOP_BUY_FAILED", "sounds/shop_buy_failed.wav"},
            {"game", ESoundKind::Effect, "MONEY_ADD", "sounds/money_add.wav"},
            {"game", ESoundKind::Effect, "MONEY_OUT", "sounds/money_out.wav"},
            {"game", ESoundKind::Effect, "BUILD_COMPLETE", "sounds/build_complete.wav"},
            {"game", ESoundKind::Effect, "CROP_DROP", "sounds/crop_drop.wav"},
            {"game", ESoundKind::Effect, "MALE_COUGH_1", "sounds/male_cough_1.wav"},
            {"game", ESoundKind::Effect, "MALE_COUGH_2", "sounds/male_cough_2.wav"},
            {"game", ESoundKind::Effect, "MALE_COUGH_3", "sounds/male_cough_3.wav"},
            {"game", ESoundKind::Effect, "FEMALE_COUGH_1", "sounds/female_cough_1.wav"},
            {"game", ESoundKind::Effect, "FEMALE_COUGH_2", "sounds/female_cough_2.wav"},
            {"game", ESoundKind::Effect, "FEMALE_COUGH_3", "sounds/female_cough_3.wav"},
            {"game", ESoundKind::Effect, "SHOP_BUY", "sounds/shop_buy.wav"},
            {"game", ESoundKind::Effect, "SHOP_BUY_FAILED", "sounds/shop_buy_failed.wav"},
            {"game", ESoundKind::Effect, "TELEPHONE_ADS_CALL", "sounds/telephone_ring.wav"},
            // The task list's new-task sound and completion jingle.
            {"game", ESoundKind::Effect, "NEW_TASK", "sounds/new_task.wav"},
            {"game", ESoundKind::Effect, "JING_TASK_COMPLETE", "sounds/task_complete.wav"},
            // A contract that ran out plays the shop's failure tune from a file of its own.
            {"game", ESoundKind::Effect, "JING_TASK_CONTRACT_FAILED", "sounds/task_contract_failed.wav"},
            // The lottery dialog's jingle shares the completion's tune.
            {"game", ESoundKind::Effect, "JING_LOTTERY_TICKET", "sounds/task_complete.wav"},
            // The market dialog's cooking and sale share the building's and the money's sounds.
            {"game", ESoundKind::Effect, "COOKING", "sounds/build_complete.wav"},
            {"game", ESoundKind::Effect, "MARKET_SELL", "sounds/money_add.wav"},
            // The cloakroom's purchase and the new-item dialogs' jingle play the shop's and the
            // completion's tunes from files of their own.
            {"game", ESoundKind::Effect, "CLOACKROOM", "sounds/cloakroom.wav"},
            {"game", ESoundKind::Effect, "JING_ON_NEW_SHOP_ITEM", "sounds/new_item.wav"},
            {"game", ESoundKind::Music, "MUSIC_TRACK_1", "music/game_1.ogg"},
            {"game", ESoundKind::Music, "MUSIC_TRACK_2", "music/game_2.ogg"},
            {"game", ESoundKind::Music, "MUSIC_TRACK_3", "music/game_3.ogg"},
            {"game", ESoundKind::Music, "MUSIC_TRACK_4", "music/game_4.ogg"},
            // The alarm of a fire, which the food storage's fire record sounds (and stops every
            // frame while out), shares a game tune.
            {"game", ESoundKind::Effect, "MUSIC_WORMS_ATTACK", "music/game_2.ogg"},
            {"comix", ESoundKind::Music, "MUSIC_COMIX_TRACK", "music/comix_theme.ogg"},
            {"final_comix", ESoundKind::Music, "MUSIC_COMIX_TRACK", "music/comix_theme.ogg"},
            // The final comic ends on the main theme.
            {"final_comix", ESoundKind::Music, "MUSIC_TRACK_MAIN", "music/main_theme.ogg"},
        };
        list.insert(list.end(), own.begin(), own.end());
        const std::vector<SSoundEntry> ambient = GetAmbientSoundEntries();
        list.insert(list.end(), ambient.begin(), ambient.end());
        const std::vector<SSoundEntry> meeting = GetVillagerMeetingSoundEntries();
        list.insert(list.end(), meeting.begin(), meeting.end());
        const std::vector<SSoundEntry> steps = GetVillagerCommandSoundEntries();
        list.insert(list.end(), steps.begin(), steps.end());
        const std::vector<SSoundEntry> work = GetCropSoundEntries();
        list.insert(list.end(), work.begin(), work.end());
        const std::vector<SSoundEntry> weather = GetDecorSoundEntries();
        list.insert(list.end(), weather.begin(), weather.end());
        const std::vector<SSoundEntry> palace = GetPalaceSoundEntries();
        list.insert(list.end(), palace.begin(), palace.end());
        const std::vector<SSoundEntry> service = GetServiceSoundEntries();
        list.insert(list.end(), service.begin(), service.end());
        const std::vector<SSoundEntry> farm = GetFarmSoundEntries();
        list.insert(list.end(), farm.begin(), farm.end());
        const std::vector<SSoundEntry> production = GetProductionSoundEntries();
        list.insert(list.end(), production.begin(), production.end());
        const std::vector<SSoundEntry> market = GetMarketSoundEntries();
        list.insert(list.end(), market.begin(), market.end());
        const std::vector<SSoundEntry> research = GetResearchSoundEntries();
        list.insert(list.end(), research.begin(), research.end());
        const std::vector<SSoundEntry> villagerDialogs = GetVillagerDialogSoundEntries();
        list.insert(list.end(), villagerDialogs.begin(), villagerDialogs.end());
        const std::vector<SSoundEntry> pests = GetPestSoundEntries();
        list.insert(list.end(), pests.begin(), pests.end());
        const std::vector<SSoundEntry> finds = GetFindSoundEntries();
        list.insert(list.end(), finds.begin(), finds.end());
        return list;
    }();
    return entries;
}

namespace {

// Picks the name under which an entry's sound is stored and records it in the set, so it must be
// called exactly once for each entry written. A second call for the same entry would find its name
// taken and hand out a copy.
std::string BankFileName(const SSoundEntry& entry, std::set<std::string>& named)
{
    const std::string file = entry.file;
    // insert reports whether the name was new, so the test and the claim are one step.
    if (named.insert(file).second) {
        return file;
    }
    // The engine shares a sample among the parts that name its file and logs each share as a
    // duplicate: an entry whose recipe an earlier entry has already used gets a copy under a name
    // of its own, after its part.
    const size_t dot = file.rfind('.');
    // "sounds/shop_buy.wav" for the part "game" becomes "sounds/shop_buy_game.wav". The file name
    // needs an extension, since the split is made at its last dot.
    const std::string own = file.substr(0, dot) + "_" + entry.part + file.substr(dot);
    // The copy's name holds only the part, not the id, so within one part a file can serve as the
    // source of one copy at most. The next entry that shares it ends up here and has to name a
    // file of its own.
    if (!named.insert(own).second) {
        throw CGenerationError("xml/sounds.xml", "the sound '" + std::string(entry.id) + "' of the part '" +
                                                     entry.part + "' has no file of its own: '" + own +
                                                     "' is named already");
    }
    return own;
}

} // namespace

void AddSounds(CDataSet& set)
{
    // Lives across all parts, because file names must be unique in the whole bank and not just
    // within a part.
    std::set<std::string> named;
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    xml += "<sound_bank music_fade_duration=\"1.5\" music_cross_fade=\"true\">\n  <parts>\n";
    for (const char* part : kSoundParts) {
        xml += "    <part name=\"" + std::string(part) + "\">\n";
        for (const SSoundEntry& entry : GetSoundEntries()) {
            // Filtering the full list for each part keeps the list's order within the part. An
            // entry whose part is not in kSoundParts is never reached.
            if (std::string(entry.part) != part) {
                continue;
            }
            const std::string file = BankFileName(entry, named);
            // The bytes come from the entry's own file name, not from the bank's: MakeFile has no
            // recipe under a copy's name. A shared recipe is therefore synthesised again for each
            // of its entries.
            set.Add(file, MakeFile(entry.file));
            const bool music = entry.kind == ESoundKind::Music;
            // Ids and file names go into the XML unescaped, so they must not contain quotes,
            // ampersands or angle brackets.
            xml += std::string("      <") + (music ? "music" : "sample") + " id=\"" + entry.id + "\" file=\"" +
                   file + "\"";
            // Special attributes go by id first and by kind last. The rfind call with position 0
            // tests for a prefix. "MUSIC_WORMS_ATTACK" is an effect despite its id and its music
            // file, so it becomes a plain sample without a volume.
            if (std::string(entry.id) == "INTER_FIREPLACE") {
                xml += " loop=\"true\" volume=\"70\"";
            } else if (std::string(entry.id).rfind("BUTTON_", 0) == 0) {
                xml += " channels=\"2\"";
            } else if (music) {
                xml += " volume=\"80\"";
            }
            xml += "/>\n";
        }
        xml += "    </part>\n";
    }
    xml += "  </parts>\n</sound_bank>\n";
    set.Add("xml/sounds.xml", xml);
}

} // namespace DemoData
