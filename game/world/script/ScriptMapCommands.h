#pragma once

#include <cstdint>
#include <string>

#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptTaskBase.h"

namespace KXXMLScript {

// "object": switches the level object "object" on or off ("active") and shows or hides it
// ("visible"); an attribute not given leaves its flag.
class ObjectPropCmd : public CBaseCmd {
public:
    // Throws the script error "Object Not Exist!" for an object the level lacks.
    ObjectPropCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void WriteDescription(Ostrel::CArchive& archive) override;
    void Start() override;

private:
    int32_t m_object = 0;
    int32_t m_active = -1;
    int32_t m_visible = -1;
};

// "scroll_map": the camera goes to the level object "place", locking the input meanwhile.
class ScrollMapCmd : public CBaseCmd {
public:
    ScrollMapCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void WriteDescription(Ostrel::CArchive& archive) override;
    // Without waiting for its task, a block that asks waits until the camera has arrived.
    bool IsApplied() const override;
    void Start() override;

private:
    int32_t m_place = 0;
};

// "crops": sets ("set") or changes ("add") the crop count of the level object "object", kept at
// its maximum when it has one, and tells the object to refresh its view.
class CropSetCmd : public GetSetParamCmd {
public:
    static constexpr int32_t kRefreshTelegram = 58;

    // Throws the script error "Crop Object Not Exist" for an object without crops.
    CropSetCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    int32_t m_object = 0;
};

// "building": the building "object" goes into construction at "progress" (0..1).
class BuildingProgressCmd : public CBaseCmd {
public:
    BuildingProgressCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    int32_t m_object = 0;
    float m_progress = 0.0f;
};

// "play": plays the sound "sample" of the level's data set.
class PlaySampleCmd : public CBaseCmd {
public:
    // A sound name not in the table fails with the table's lookup message.
    PlaySampleCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

    int32_t GetSample() const noexcept { return m_sample; }

private:
    int32_t m_sample = 0;
};

// "survey_log": writes its text to the log with every "%DEFINE%" replaced by the define's value.
class KXSurveyLogPrintCmd : public CBaseCmd {
public:
    KXSurveyLogPrintCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;
};

// The survey text with its define placeholders filled in; a "%" that opens no known define is
// written as it is.
std::string ExpandSurveyText(const std::string& text);

// "h:mm:ss" with hours, else "mm:ss".
std::string FormatSurveyTime(int32_t seconds);

// The level object with the id while it lives, else null after a "WARNING: " log line naming the
// command: an object removed since the script was read.
Ostrel::ref_ptr<KXObjects::IGameObject> FindLiveObject(const CBaseCmd& command, int32_t id);

} // namespace KXXMLScript
