// The wait before the main menu and before the level in the real program on the demo data set,
// each beside its floor: the same files read once with read() and decoded straight into memory by
// the same decoders (the engine's image code for the sprite files' images and alpha images, the
// WAVE decoder's IMA ADPCM blocks and vorbisfile for the samples that the loading loop decodes
// whole; the streamed music is only read and its Ogg headers parsed, as its loader does; place and
// particle files are only read). The aim is a wait within 2x of its floor.
//
// BM_ToMainMenu runs from the program's start (the splash skipped) until the main menu is up: its
// state, no fade running, its part active. BM_LevelLoading runs from the request for a new game
// until the level runs with its fade-in over ("started_s": the level started, its map and panels
// shown, the fade still running); the dialogs that the demo's script opens at once may be on top.
// Both are wall time, one fresh program per repetition (the CPU column is the benchmark's own
// process, not the program's). "loop_s" is the time inside the loading loops: "items_s" (the
// loaders' items, by kind in "items_<kind>_s"), "faders_s" (the engine's fade items, which sleep)
// and the loading frames ("frames", "frames_s", "frame_ms"). "floor_s" and "ratio" (the wait over
// its floor; "loop_ratio" the loops alone) come from the files that phase loaded: the bitmaps and
// samples each loop found unloaded and left loaded, the place and particle files new since the
// phase's start. BM_Floor times the floor of the last run's lists again on its own.
//
// The program starts in a folder of its own under the system's temporary folder with the demo
// data set's loose data folder (Settings.folder.xml: no pack), OSTREL_DEMO_DIR, by default
// build/bench/demo (make it with `ninja -C build/bench demo_data_set`), on the offscreen OpenGL
// back end (the software rasteriser), vertical sync off, dummy audio. The floor reads the same
// loose files. Run it pinned to one core, e.g.
//   LP_NUM_THREADS=2 OSTREL_DEMO_DIR=build/bench/demo taskset -c 9 build/bench/bench/bench_demo_loading_bench
//     --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/DemoLevelBenchSupport.h"
#include "bench/VorbisMemory.h"
#include "engine/foundation/File.h"
#include "engine/image/Bitmap.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/sound/SampleDSound.h"
#include "engine/sound/SampleFileDecoderBase.h"
#include "engine/sound/LockScope_local.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/WavChildDecoders_local.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileDelayedLoader.h"
#include "engine/sprite/SprFileManager.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/PartLoading.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Ostrel::ref_ptr;
namespace Graphics = Ostrel::Graphics;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;
namespace Sound = Ostrel::Sound;

// A phase that takes longer than this is taken as stuck.
constexpr double kGiveUpSeconds = 60.0;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Where one bitmap's packed image and alpha image lie in its sprite file; a size of 0 is none.
struct SImageRanges {
    int32_t imagePosition = 0;
    int32_t imageSize = 0;
    int32_t alphaPosition = 0;
    int32_t alphaSize = 0;
};

struct SFileList {
    // Sprite file's open name -> bitmap entry -> ranges.
    std::map<std::string, std::map<int, SImageRanges>> sprites;
    std::set<std::string> places;
    std::set<std::string> particles;
    // Sample file -> streamed.
    std::map<std::string, bool> samples;

    void Merge(const SFileList& other)
    {
        for (const auto& [name, entries] : other.sprites) {
            sprites[name].insert(entries.begin(), entries.end());
        }
        places.insert(other.places.begin(), other.places.end());
        particles.insert(other.particles.begin(), other.particles.end());
        samples.insert(other.samples.begin(), other.samples.end());
    }

    int Images() const
    {
        int count = 0;
        for (const auto& [name, entries] : sprites) {
            count += static_cast<int>(entries.size());
        }
        return count;
    }
};

enum ELoaderKind : int { KIND_SPRITES, KIND_PLACES, KIND_SAMPLES, KIND_FADERS, KIND_LEVEL, KIND_OTHER, KIND_COUNT };
constexpr std::array<const char*, KIND_COUNT> kKindNames = {"spr", "place", "sample", "fader", "level", "other"};

struct SPhase {
    double seconds = 0.0;
    // The level's start, before its fade-in is over; 0 for the menu.
    double startedSeconds = 0.0;
    int loops = 0;
    double loopSeconds = 0.0;
    double prepareSeconds = 0.0;
    int frames = 0;
    std::array<int, KIND_COUNT> items{};
    std::array<double, KIND_COUNT> itemSeconds{};
    SFileList files;
};

enum EPhase : int { PHASE_MENU, PHASE_LEVEL, PHASE_COUNT };
constexpr std::array<const char*, PHASE_COUNT> kPhaseNames = {"menu", "level"};

struct SRun {
    bool ok = false;
    std::array<SPhase, PHASE_COUNT> phases;
};

// One line a fact, tab-separated: the phase's figures, then its files.
std::string Serialise(const SRun& run)
{
    std::ostringstream out;
    out.precision(17);
    out << "ok\t" << (run.ok ? 1 : 0) << '\n';
    for (int index = 0; index < PHASE_COUNT; ++index) {
        const SPhase& phase = run.phases[static_cast<size_t>(index)];
        out << "phase\t" << index << '\t' << phase.seconds << '\t' << phase.startedSeconds << '\t' << phase.loops
            << '\t' << phase.loopSeconds << '\t' << phase.prepareSeconds << '\t' << phase.frames << '\n';
        for (int kind = 0; kind < KIND_COUNT; ++kind) {
            out << "kind\t" << index << '\t' << kind << '\t' << phase.items[static_cast<size_t>(kind)] << '\t'
                << phase.itemSeconds[static_cast<size_t>(kind)] << '\n';
        }
        for (const auto& [name, entries] : phase.files.sprites) {
            for (const auto& [entry, ranges] : entries) {
                out << "spr\t" << index << '\t' << name << '\t' << entry << '\t' << ranges.imagePosition << '\t'
                    << ranges.imageSize << '\t' << ranges.alphaPosition << '\t' << ranges.alphaSize << '\n';
            }
        }
        for (const std::string& name : phase.files.places) {
            out << "place\t" << index << '\t' << name << '\n';
        }
        for (const std::string& name : phase.files.particles) {
            out << "pfx\t" << index << '\t' << name << '\n';
        }
        for (const auto& [name, streamed] : phase.files.samples) {
            out << "sample\t" << index << '\t' << name << '\t' << (streamed ? 1 : 0) << '\n';
        }
    }
    return out.str();
}

SRun Deserialise(const std::string& text)
{
    SRun run;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() < 2) {
            continue;
        }
        const std::string& tag = fields[0];
        if (tag == "ok") {
            run.ok = fields[1] == "1";
            continue;
        }
        const int index = std::stoi(fields[1]);
        if (index < 0 || index >= PHASE_COUNT) {
            continue;
        }
        SPhase& phase = run.phases[static_cast<size_t>(index)];
        if (tag == "phase" && fields.size() == 8) {
            phase.seconds = std::stod(fields[2]);
            phase.startedSeconds = std::stod(fields[3]);
            phase.loops = std::stoi(fields[4]);
            phase.loopSeconds = std::stod(fields[5]);
            phase.prepareSeconds = std::stod(fields[6]);
            phase.frames = std::stoi(fields[7]);
        } else if (tag == "kind" && fields.size() == 5) {
            const auto kind = static_cast<size_t>(std::stoi(fields[2]));
            if (kind < KIND_COUNT) {
                phase.items[kind] = std::stoi(fields[3]);
                phase.itemSeconds[kind] = std::stod(fields[4]);
            }
        } else if (tag == "spr" && fields.size() == 8) {
            phase.files.sprites[fields[2]][std::stoi(fields[3])] = {std::stoi(fields[4]), std::stoi(fields[5]),
                                                                    std::stoi(fields[6]), std::stoi(fields[7])};
        } else if (tag == "place" && fields.size() == 3) {
            phase.files.places.insert(fields[2]);
        } else if (tag == "pfx" && fields.size() == 3) {
            phase.files.particles.insert(fields[2]);
        } else if (tag == "sample" && fields.size() == 4) {
            phase.files.samples[fields[2]] = fields[3] == "1";
        }
    }
    return run;
}

class CLoadingProbe;

// A loader of the loop under a stopwatch: the loop sees the same counts and items.
class CTimedLoader final : public Ostrel::IDelayedLoader {
public:
    CTimedLoader(ref_ptr<Ostrel::IDelayedLoader> inner, ELoaderKind kind, SPhase*& phase)
        : m_inner(std::move(inner)), m_kind(kind), m_phase(phase)
    {
    }

    void Prepare() override
    {
        const Clock::time_point start = Clock::now();
        m_inner->Prepare();
        m_phase->prepareSeconds += Since(start);
    }
    void Finish() override { m_inner->Finish(); }
    int GetCount() override { return m_inner->GetCount(); }
    void LoadItem(int index) override
    {
        const Clock::time_point start = Clock::now();
        m_inner->LoadItem(index);
        m_phase->itemSeconds[static_cast<size_t>(m_kind)] += Since(start);
        ++m_phase->items[static_cast<size_t>(m_kind)];
    }

private:
    ref_ptr<Ostrel::IDelayedLoader> m_inner;
    ELoaderKind m_kind;
    SPhase*& m_phase;
};

// The last loader of the list: its Finish comes after every other loader's.
class CLoopEnd final : public Ostrel::IDelayedLoader {
public:
    explicit CLoopEnd(CLoadingProbe& probe) noexcept : m_probe(probe) {}
    void Finish() override;
    int GetCount() override { return 0; }
    void LoadItem(int /*index*/) override {}

private:
    CLoadingProbe& m_probe;
};

ELoaderKind KindOf(Ostrel::IDelayedLoader* loader)
{
    if (dynamic_cast<Graphics::CSprFileDelayedLoader*>(loader) != nullptr) {
        return KIND_SPRITES;
    }
    if (dynamic_cast<PlaceFile::CPlaceFileDelayedLoader*>(loader) != nullptr) {
        return KIND_PLACES;
    }
    if (dynamic_cast<Sound::CSampleDelayedLoader*>(loader) != nullptr) {
        return KIND_SAMPLES;
    }
    if (dynamic_cast<CLoadingFader*>(loader) != nullptr) {
        return KIND_FADERS;
    }
    if (dynamic_cast<CKXGamePart::CGameDelayedLoader*>(loader) != nullptr) {
        return KIND_LEVEL;
    }
    return KIND_OTHER;
}

bool IsPendingPixels(const Graphics::SprFile::CBitmapEntry& entry)
{
    return !entry.HasLiveTexture() && !entry.HasPixels() && entry.WantsTexture();
}

// The game from its start (the splash skipped) to the main menu, then a new game to the running
// level; every loading loop on the way is timed and the files it loaded are listed.
class CLoadingProbe final : public CKXGameApplication {
public:
    void OnLoadingBegin() override
    {
        m_loopStart = Clock::now();
        CKXGameApplication::OnLoadingBegin();
    }

    void EnumLoadingTasks(std::vector<ref_ptr<Ostrel::IDelayedLoader>>& loaders) override
    {
        CKXGameApplication::EnumLoadingTasks(loaders);
        TakeLoopStart();
        for (ref_ptr<Ostrel::IDelayedLoader>& loader : loaders) {
            if (loader != nullptr) {
                const ELoaderKind kind = KindOf(loader.get());
                loader = ref_ptr<Ostrel::IDelayedLoader>(new CTimedLoader(loader, kind, m_phase));
            }
        }
        loaders.emplace_back(new CLoopEnd(*this));
    }

    void SetLoadingProgress(float fraction, bool outsideLoadingLoop) override
    {
        m_phase->frames += IsLoading() && !outsideLoadingLoop ? 1 : 0;
        CKXGameApplication::SetLoadingProgress(fraction, outsideLoadingLoop);
    }

    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXEngine* engine = GetEngine();
        if (IsQuitRequested() || engine == nullptr) {
            return;
        }
        if (!m_skipped) {
            // Straight from the splash to the main menu, as a click on the splash does.
            m_skipped = true;
            engine->RequestState(SCREEN_STATE_MAIN_MENU);
            return;
        }
        const double phaseSeconds = Since(m_phaseStart);
        if (m_phase == &m_run.phases[PHASE_MENU] && IsMenuUp(*engine)) {
            m_phase->seconds = phaseSeconds;
            m_phase->files.Merge(LoadedSinceStart());
            m_phase = &m_run.phases[PHASE_LEVEL];
            m_placesAtStart = CurrentPlaces();
            m_particlesAtStart = CurrentParticles();
            m_phaseStart = Clock::now();
            engine->RequestState(SCREEN_STATE_NEW_GAME);
        } else if (m_phase == &m_run.phases[PHASE_LEVEL] && IsLevelRunning(*engine)) {
            if (m_phase->startedSeconds == 0.0) {
                m_phase->startedSeconds = phaseSeconds;
            }
            if (engine->IsFadeActive()) {
                return;
            }
            m_phase->seconds = phaseSeconds;
            m_phase->files.Merge(LoadedSinceStart());
            m_run.ok = true;
            RequestQuit();
        } else if (phaseSeconds > kGiveUpSeconds) {
            std::fprintf(stderr, "The %s phase did not end within %.0f s\n",
                         kPhaseNames[m_phase == &m_run.phases[PHASE_MENU] ? 0 : 1], kGiveUpSeconds);
            RequestQuit();
        }
    }

    void EndLoop()
    {
        m_phase->loopSeconds += Since(m_loopStart);
        ++m_phase->loops;
        m_phase->files.Merge(LoadedInLoop());
    }

    const SRun& GetRun() const noexcept { return m_run; }

private:
    // The main menu's state, shown: no fade over it and its part running.
    static bool IsMenuUp(const CKXEngine& engine)
    {
        const CKXPart* menu = engine.GetPart(EScreenSlot::MainMenu);
        return engine.GetState() == SCREEN_STATE_MAIN_MENU && !engine.IsSwitchPending() && !engine.IsFadeActive() &&
               menu != nullptr && menu->IsActive();
    }

    // The level started and its map with its panels shown, as RunningLevel asks, but with the
    // dialogs that the demo's own script opens at the start allowed on top.
    static bool IsLevelRunning(const CKXEngine& engine)
    {
        auto* game = dynamic_cast<CKXGamePart*>(engine.GetPart(PART_SLOT_GAME));
        const ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        if (desktop == nullptr || !game->IsActive() || game->GetLevel() == nullptr || !game->GetLevel()->IsStarted()) {
            return false;
        }
        const std::vector<int32_t>& states = desktop->GetMenuStates();
        return states.size() >= 2 && states[0] == SHOW_TERRA_MENUS && states[1] == MENU_GAME_MODE;
    }

    Graphics::CGraphics* GetGraphics() const
    {
        Ostrel::IFrameRenderer* renderer = GetRenderer();
        return renderer != nullptr ? renderer->GetGraphics() : nullptr;
    }

    // What the loop's loaders are to load: the bitmaps without pixels and texture, the samples
    // without buffers.
    void TakeLoopStart()
    {
        m_pendingImages.clear();
        m_pendingSamples.clear();
        if (Graphics::CGraphics* graphics = GetGraphics()) {
            const ref_ptr<Graphics::CSprFileManager> sprites = Graphics::GetSprFileManager(*graphics);
            for (int index = 0; sprites != nullptr && index < sprites->GetCount(); ++index) {
                const ref_ptr<Graphics::SprFile::CSprFile> file = sprites->GetObjectAt(index);
                for (int entry = 0; file != nullptr && entry < file->GetBitmapEntryCount(); ++entry) {
                    if (IsPendingPixels(file->GetBitmapEntry(entry))) {
                        m_pendingImages.insert({file.get(), entry});
                    }
                }
            }
        }
        if (const ref_ptr<Sound::CSampleManager> samples = Sound::CSoundManager::GetInstance().GetSampleManager()) {
            Sound::CLockScope scope(samples->GetLock());
            for (int index = 0; index < samples->GetSampleCount(); ++index) {
                const ref_ptr<Sound::CSample> sample = samples->GetSampleAt(index);
                if (sample != nullptr && !sample->GetImpl()->IsLoaded()) {
                    m_pendingSamples.insert(sample.get());
                }
            }
        }
        m_loopPlaces.clear();
        if (Graphics::CGraphics* graphics = GetGraphics()) {
            // A place file read for this loop has no particle textures yet: its loader makes them.
            const ref_ptr<PlaceFile::CPlaceFileManager> places = PlaceFile::GetPlaceFileManager(*graphics);
            for (int index = 0; index < places->GetCount(); ++index) {
                const ref_ptr<PlaceFile::CPlaceFile> file = places->GetObjectAt(index);
                if (file != nullptr && !file->AreParticleTexturesCreated()) {
                    m_loopPlaces.insert(file->GetFileName().c_str());
                }
            }
        }
    }

    // The files whose bitmaps and samples were pending at the loop's start and are loaded now.
    SFileList LoadedInLoop() const
    {
        SFileList list;
        list.places = m_loopPlaces;
        if (Graphics::CGraphics* graphics = GetGraphics()) {
            const ref_ptr<Graphics::CSprFileManager> sprites = Graphics::GetSprFileManager(*graphics);
            for (int index = 0; sprites != nullptr && index < sprites->GetCount(); ++index) {
                const ref_ptr<Graphics::SprFile::CSprFile> file = sprites->GetObjectAt(index);
                for (int entry = 0; file != nullptr && entry < file->GetBitmapEntryCount(); ++entry) {
                    const Graphics::SprFile::CBitmapEntry& bitmap = file->GetBitmapEntry(entry);
                    const Graphics::SprFile::CAnimSDKBitmap* document = bitmap.GetDocumentBitmap();
                    if (!m_pendingImages.contains({file.get(), entry}) || IsPendingPixels(bitmap) ||
                        !bitmap.IsBound() || document == nullptr) {
                        continue;
                    }
                    SImageRanges ranges;
                    if (document->m_ImagePackSize > 0) {
                        ranges.imagePosition = document->m_imagePosition;
                        ranges.imageSize = document->m_ImagePackSize;
                    }
                    if (document->m_alphaPackSize > 0) {
                        ranges.alphaPosition = document->m_alphaPosition;
                        ranges.alphaSize = document->m_alphaPackSize;
                    }
                    list.sprites[file->GetOpenName().c_str()][entry] = ranges;
                }
            }
        }
        if (const ref_ptr<Sound::CSampleManager> samples = Sound::CSoundManager::GetInstance().GetSampleManager()) {
            Sound::CLockScope scope(samples->GetLock());
            for (int index = 0; index < samples->GetSampleCount(); ++index) {
                const ref_ptr<Sound::CSample> sample = samples->GetSampleAt(index);
                if (sample == nullptr || !m_pendingSamples.contains(sample.get()) || !sample->GetImpl()->IsLoaded()) {
                    continue;
                }
                auto* driverSample = dynamic_cast<Sound::SoundDriver_DSound::CSample_DSound*>(sample->GetImpl());
                if (driverSample == nullptr) {
                    continue;
                }
                Sound::CSampleDecoder& chain = driverSample->GetChain();
                for (int decoder = 0; decoder < chain.GetDecoderCount(); ++decoder) {
                    if (dynamic_cast<Sound::CSampleFileDecoderBase*>(chain.GetDecoder(decoder)) != nullptr) {
                        list.samples[chain.GetDecoder(decoder)->GetFileName().c_str()] = driverSample->IsStreamed();
                    }
                }
            }
        }
        return list;
    }

    std::map<std::string, const void*> CurrentPlaces() const
    {
        std::map<std::string, const void*> names;
        if (Graphics::CGraphics* graphics = GetGraphics()) {
            const ref_ptr<PlaceFile::CPlaceFileManager> places = PlaceFile::GetPlaceFileManager(*graphics);
            for (int index = 0; index < places->GetCount(); ++index) {
                if (const ref_ptr<PlaceFile::CPlaceFile> file = places->GetObjectAt(index)) {
                    names[file->GetFileName().c_str()] = file.get();
                }
            }
        }
        return names;
    }

    std::map<std::string, const void*> CurrentParticles() const
    {
        std::map<std::string, const void*> names;
        Graphics::CGraphics* graphics = GetGraphics();
        Ostrel::Particles::CGlintFileManager* particles =
            graphics != nullptr ? PlaceFile::GetPlaceFileManager(*graphics)->GetParticleFiles() : nullptr;
        for (int index = 0; particles != nullptr && index < particles->GetCount(); ++index) {
            if (const ref_ptr<Ostrel::Particles::CGlintFile> file = particles->GetObjectAt(index)) {
                names[file->GetName().c_str()] = file.get();
            }
        }
        return names;
    }

    // The place and particle files held now that the phase's start did not hold: they are read
    // when they are declared, before any loop. A file gone and read anew is a new object.
    SFileList LoadedSinceStart() const
    {
        SFileList list;
        for (const auto& [name, file] : CurrentPlaces()) {
            const auto found = m_placesAtStart.find(name);
            if (found == m_placesAtStart.end() || found->second != file) {
                list.places.insert(name);
            }
        }
        for (const auto& [name, file] : CurrentParticles()) {
            const auto found = m_particlesAtStart.find(name);
            if (found == m_particlesAtStart.end() || found->second != file) {
                list.particles.insert(name);
            }
        }
        return list;
    }

    SRun m_run;
    SPhase* m_phase = &m_run.phases[PHASE_MENU];
    Clock::time_point m_phaseStart = Clock::now();
    Clock::time_point m_loopStart = Clock::now();
    bool m_skipped = false;
    std::set<std::pair<const void*, int>> m_pendingImages;
    std::set<const void*> m_pendingSamples;
    std::set<std::string> m_loopPlaces;
    std::map<std::string, const void*> m_placesAtStart;
    std::map<std::string, const void*> m_particlesAtStart;
};

void CLoopEnd::Finish()
{
    m_probe.EndLoop();
}

fs::path DemoFolder()
{
    const char* setting = std::getenv("OSTREL_DEMO_DIR");
    return fs::absolute(setting != nullptr ? setting : "build/bench/demo");
}

// One run of the program in a fresh child process, so that every repetition starts cold in the
// program's own state (the files stay in the system's cache).
bool RunProgram(SRun& run, std::string& error)
{
    const fs::path demo = DemoFolder();
    if (!fs::is_directory(demo / "data" / "xml")) {
        error = "No demo data set in '" + demo.string() + "': make it with `ninja -C build/bench demo_data_set`";
        return false;
    }
    int channel[2];
    if (pipe(channel) != 0) {
        error = "no pipe";
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        error = "no fork";
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        int code = 1;
        char pattern[] = "/tmp/demo_loading_bench_XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            const fs::path folder = pattern;
            fs::copy_file(demo / "Settings.folder.xml", folder / "Settings.xml");
            OstrelBench::LinkAllBut(demo / "data", folder / "data", {});
            if (chdir(folder.c_str()) == 0) {
                setenv("SDL_VIDEODRIVER", "offscreen", 0);
                setenv("SDL_AUDIODRIVER", "dummy", 0);
                setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
                setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
                std::unique_ptr<CLoadingProbe> application = CKXGameApplication::Create<CLoadingProbe>();
                application->SetVerticalSync(false);
                Ostrel::RunApplication(*application, 0, nullptr);
                const std::string text = Serialise(application->GetRun());
                code = write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
            }
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        close(channel[1]);
        // The program's globals are left to the process's end: a second teardown is no part of it.
        std::fflush(nullptr);
        _exit(code);
    }
    close(channel[1]);
    std::string text;
    char buffer[65536];
    for (ssize_t got = 0; (got = read(channel[0], buffer, sizeof(buffer))) != 0;) {
        if (got < 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run = Deserialise(text);
    if (!run.ok) {
        error = "the program did not reach the running level (exit status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

struct SFloor {
    int files = 0;
    int missing = 0;
    int64_t bytes = 0;
    int images = 0;
    int alphaImages = 0;
    int decodedSamples = 0;
    int64_t pcmBytes = 0;
};

// The data folder's file by the name the engine used; the particle manager keeps names in lower
// case, so a name that is not found as it is is looked up without case.
fs::path Resolve(const fs::path& data, const std::string& name)
{
    fs::path path = data / name;
    std::error_code ignored;
    if (fs::exists(path, ignored)) {
        return path;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path(), ignored)) {
        if (strcasecmp(entry.path().filename().c_str(), path.filename().c_str()) == 0) {
            return entry.path();
        }
    }
    return {};
}

bool ReadWhole(const fs::path& path, std::vector<uint8_t>& bytes)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat info {};
    bool ok = fstat(descriptor, &info) == 0;
    bytes.resize(ok ? static_cast<size_t>(info.st_size) : 0);
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
        ok = got > 0;
        done += ok ? static_cast<size_t>(got) : 0;
    }
    close(descriptor);
    return ok;
}

// The whole stream decoded into `pcm`; a streamed sample only has its headers read, as its
// loader only opens it.
bool DecodeOgg(const std::vector<uint8_t>& bytes, bool streamed, std::vector<char>& pcm)
{
    OstrelBench::SMemorySource source{&bytes};
    OggVorbis_File stream;
    const ov_callbacks callbacks = OstrelBench::kMemoryCallbacks;
    if (ov_open_callbacks(&source, &stream, nullptr, 0, callbacks) < 0) {
        return false;
    }
    pcm.clear();
    if (!streamed) {
        const vorbis_info* info = ov_info(&stream, -1);
        pcm.resize(static_cast<size_t>(std::max<ogg_int64_t>(ov_pcm_total(&stream, -1), 0)) *
                   static_cast<size_t>(info != nullptr ? info->channels : 2) * 2);
        size_t done = 0;
        int section = 0;
        for (long got = 1; got > 0 && done < pcm.size();) {
            got = ov_read(&stream, pcm.data() + done, static_cast<int>(std::min<size_t>(pcm.size() - done, 1 << 16)), 0,
                          2, 1, &section);
            done += got > 0 ? static_cast<size_t>(got) : 0;
        }
        pcm.resize(done);
    }
    ov_clear(&stream);
    return true;
}

uint16_t Le16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t Le32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(Le16(bytes)) | (static_cast<uint32_t>(Le16(bytes + 2)) << 16);
}

// The data chunk into `pcm`: copied for PCM, every whole block through the WAVE decoder's IMA
// ADPCM block decoder for format 0x11.
bool DecodeWave(const std::vector<uint8_t>& bytes, std::vector<char>& pcm)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        return false;
    }
    const uint8_t* format = nullptr;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = std::min<size_t>(Le32(chunk + 4), bytes.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = chunk + 8;
        } else if (std::memcmp(chunk, "data", 4) == 0 && format != nullptr) {
            const uint8_t* data = chunk + 8;
            if (Le16(format) != 0x11) {
                pcm.assign(data, data + size);
                return true;
            }
            const int channels = Le16(format + 2);
            const unsigned blockSize = Le16(format + 12);
            const unsigned samplesPerBlock = size >= 20 ? Le16(format + 18) : 0;
            if (channels < 1 || blockSize == 0 || samplesPerBlock == 0) {
                return false;
            }
            const size_t blocks = size / blockSize;
            const size_t blockBytes = static_cast<size_t>(samplesPerBlock) * static_cast<size_t>(channels) * 2;
            pcm.resize(blocks * blockBytes);
            for (size_t block = 0; block < blocks; ++block) {
                Sound::CSampleDecoderADPCM::DecodeBlock(data + block * blockSize, channels, samplesPerBlock,
                                                        reinterpret_cast<uint8_t*>(pcm.data()) + block * blockBytes);
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// Reads and decodes every file of the list once; false with `error` when a decode fails.
bool RunFloor(const SFileList& list, SFloor& floor, std::string& error)
{
    const fs::path data = DemoFolder() / "data";
    floor = {};
    std::vector<uint8_t> bytes;
    const auto load = [&](const std::string& name) {
        const fs::path path = Resolve(data, name);
        if (path.empty() || !ReadWhole(path, bytes)) {
            ++floor.missing;
            return false;
        }
        ++floor.files;
        floor.bytes += static_cast<int64_t>(bytes.size());
        return true;
    };
    for (const auto& [name, entries] : list.sprites) {
        if (!load(name)) {
            continue;
        }
        for (const auto& [entry, ranges] : entries) {
            const auto inFile = [&](int32_t position, int32_t size) {
                return position >= 0 && size > 0 &&
                       static_cast<size_t>(position) + static_cast<size_t>(size) <= bytes.size();
            };
            const ref_ptr<Graphics::CBitmap> bitmap = new Graphics::CBitmap;
            if (inFile(ranges.imagePosition, ranges.imageSize)) {
                Ostrel::CMemoryFile packed(bytes.data() + ranges.imagePosition, ranges.imageSize);
                if (!bitmap->Load(packed)) {
                    error = "an image of " + name + " does not decode";
                    return false;
                }
                ++floor.images;
            }
            if (inFile(ranges.alphaPosition, ranges.alphaSize)) {
                Ostrel::CMemoryFile packed(bytes.data() + ranges.alphaPosition, ranges.alphaSize);
                if (!bitmap->LoadAlpha(packed)) {
                    error = "an alpha image of " + name + " does not decode";
                    return false;
                }
                ++floor.alphaImages;
            }
            benchmark::DoNotOptimize(bitmap->GetPixels());
        }
    }
    for (const std::set<std::string>* names : {&list.places, &list.particles}) {
        for (const std::string& name : *names) {
            load(name);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    std::vector<char> pcm;
    for (const auto& [name, streamed] : list.samples) {
        if (!load(name)) {
            continue;
        }
        const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
        if (ogg ? !DecodeOgg(bytes, streamed, pcm) : (!streamed && !DecodeWave(bytes, pcm))) {
            error = "the sample " + name + " does not decode";
            return false;
        }
        floor.decodedSamples += streamed ? 0 : 1;
        floor.pcmBytes += static_cast<int64_t>(pcm.size());
        benchmark::DoNotOptimize(pcm.data());
    }
    return true;
}

void ReportPhase(benchmark::State& state, const SPhase& phase, const SFloor& floor, double floorSeconds)
{
    double items = 0.0;
    int itemCount = 0;
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        const auto index = static_cast<size_t>(kind);
        if (kind != KIND_FADERS) {
            items += phase.itemSeconds[index];
            itemCount += phase.items[index];
        }
        if (phase.items[index] > 0) {
            state.counters[std::string("items_") + kKindNames[index]] = phase.items[index];
            state.counters[std::string("items_") + kKindNames[index] + "_s"] = phase.itemSeconds[index];
        }
    }
    const double faders = phase.itemSeconds[KIND_FADERS];
    const double frameSeconds = phase.loopSeconds - phase.prepareSeconds - items - faders;
    state.counters["wait_s"] = phase.seconds;
    if (phase.startedSeconds > 0.0) {
        state.counters["started_s"] = phase.startedSeconds;
    }
    state.counters["loops"] = phase.loops;
    state.counters["loop_s"] = phase.loopSeconds;
    state.counters["items"] = itemCount;
    state.counters["items_s"] = items;
    state.counters["faders_s"] = faders;
    state.counters["frames"] = phase.frames;
    state.counters["frames_s"] = frameSeconds;
    state.counters["frame_ms"] = phase.frames > 0 ? frameSeconds * 1e3 / phase.frames : 0.0;
    state.counters["outside_loop_s"] = phase.seconds - phase.loopSeconds;
    state.counters["floor_s"] = floorSeconds;
    state.counters["ratio"] = floorSeconds > 0.0 ? phase.seconds / floorSeconds : 0.0;
    state.counters["loop_ratio"] = floorSeconds > 0.0 ? phase.loopSeconds / floorSeconds : 0.0;
    state.counters["spr_files"] = static_cast<double>(phase.files.sprites.size());
    state.counters["images"] = floor.images;
    state.counters["alpha_images"] = floor.alphaImages;
    state.counters["place_files"] = static_cast<double>(phase.files.places.size());
    state.counters["pfx_files"] = static_cast<double>(phase.files.particles.size());
    state.counters["samples"] = static_cast<double>(phase.files.samples.size());
    state.counters["decoded_samples"] = floor.decodedSamples;
    state.counters["floor_files"] = floor.files;
    state.counters["floor_MB"] = static_cast<double>(floor.bytes) / 1e6;
    if (floor.missing > 0) {
        state.counters["missing_files"] = floor.missing;
    }
}

// The last run's lists, for the floor's own benchmark.
SRun& LastRun()
{
    static SRun run;
    return run;
}

void BM_Wait(benchmark::State& state, EPhase which)
{
    for (auto _ : state) {
        SRun run;
        std::string error;
        if (!RunProgram(run, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const SPhase& phase = run.phases[static_cast<size_t>(which)];
        SFloor floor;
        const Clock::time_point start = Clock::now();
        if (!RunFloor(phase.files, floor, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double floorSeconds = Since(start);
        state.SetIterationTime(phase.seconds);
        ReportPhase(state, phase, floor, floorSeconds);
        LastRun() = std::move(run);
    }
}

void BM_ToMainMenu(benchmark::State& state)
{
    BM_Wait(state, PHASE_MENU);
}
BENCHMARK(BM_ToMainMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelLoading(benchmark::State& state)
{
    BM_Wait(state, PHASE_LEVEL);
}
BENCHMARK(BM_LevelLoading)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor alone, warm, on the lists of the last run above.
void BM_Floor(benchmark::State& state)
{
    const auto which = static_cast<size_t>(state.range(0));
    if (!LastRun().ok) {
        SRun run;
        std::string error;
        if (!RunProgram(run, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        LastRun() = std::move(run);
    }
    const SFileList& files = LastRun().phases[which].files;
    SFloor floor;
    for (auto _ : state) {
        std::string error;
        if (!RunFloor(files, floor, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.SetLabel(kPhaseNames[which]);
    state.counters["files"] = floor.files;
    state.counters["images"] = floor.images + floor.alphaImages;
    state.counters["decoded_samples"] = floor.decodedSamples;
    state.counters["MB"] = static_cast<double>(floor.bytes) / 1e6;
}
BENCHMARK(BM_Floor)->Arg(PHASE_MENU)->Arg(PHASE_LEVEL)->Unit(benchmark::kMillisecond);

} // namespace
