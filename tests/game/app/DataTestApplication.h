#pragma once

#include "engine/graphics/Graphics.h"
#include "game/world/level/KXData.h"

namespace ScreenTest {

// What a resource set asks of the application: the test's renderer, a sound bank only where the
// test gives one, English, and loading loops counted instead of run.
class CDataTestApplication final : public KXData::IDataApplication {
public:
    explicit CDataTestApplication(Ostrel::Graphics::CGraphics& graphics) : m_graphics(graphics) {}
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return m_graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return bank; }
    Ostrel::CString GetLanguage() override { return "EN"; }
    void RunDataLoading() override { ++loadingLoops; }

    Ostrel::Sound::CSampleBank* bank = nullptr;
    int loadingLoops = 0;

private:
    Ostrel::Graphics::CGraphics& m_graphics;
};

} // namespace ScreenTest
