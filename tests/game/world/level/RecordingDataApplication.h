#pragma once

#include "engine/graphics/RecordingGraphics.h"
#include "game/world/level/KXData.h"

namespace WorldTest {

// The application a resource set loads through, drawing into a recording back end and with no
// sound: enough for the sets whose sprites and layouts a test reads.
class CRecordingDataApplication final : public KXData::IDataApplication {
public:
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return nullptr; }
    Ostrel::CString GetLanguage() override { return "EN"; }
    void RunDataLoading() override {}

    Ostrel::Graphics::CRecordingGraphics graphics;
};

} // namespace WorldTest
