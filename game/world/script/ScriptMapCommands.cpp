/*
 * Carries out script commands that act at once on something in the level: an object's flags, the
 * camera, a crop count, a building's construction, a sound or a log line. The constructors resolve
 * names to ids and, when a level is present, several of them reject a script whose object does not
 * fit. Because an object may disappear between reading and running, the commands keep only its id,
 * and Start looks it up again through FindLiveObject. The survey log command uses the text helpers
 * here, which replace define names between percent signs with formatted values.
 */
#include "game/world/script/ScriptMapCommands.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Platform.h"
#include "engine/foundation/XmlNode.h"
#include "engine/reflection/EnumName.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/GameEnums.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/script/CommandTable.h"

namespace KXXMLScript {

namespace {

// -1 when absent or empty, else 0 or 1.
int32_t OptionalFlag(const Ostrel::CXMLNode& element, const char* name)
{
    // Three results are needed because "not given" differs from "false": ObjectPropCmd leaves a
    // flag alone at -1 and switches it off at 0.
    const Ostrel::CXMLAttrList& attributes = element.GetAttributes();
    if (attributes.FindIndex(name) < 0 || attributes.GetValue(name).IsEmpty()) {
        return -1;
    }
    return attributes.GetBoolValue(name) ? 1 : 0;
}

std::string Printf(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);
std::string Printf(const char* format, ...)
{
    // Longer results are cut to 95 characters. The widest form used here, a vector, still fits:
    // two floats at their largest take 44 characters each, and the brackets, comma and space add
    // 4, which makes 92.
    char buffer[96];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

// The define's value in the form of its kind; false for a kind that has no form.
bool FormatDefine(int32_t id, std::string& out)
{
    const CDefValue& value = CDef::Get(static_cast<KXDef::EDefine>(id));
    // Text is appended only in the branches that return true, so after a false result the caller's
    // output is unchanged and it can write the percent sign itself.
    switch (KXDef::GetDefineType(id)) {
    case KXDef::DEF_TYPE_INT:
        out += Printf("%i", value.intValue);
        return true;
    case KXDef::DEF_TYPE_FLOAT:
        out += Printf("%.3f", static_cast<double>(value.floatValue));
        return true;
    case KXDef::DEF_TYPE_POINT:
        out += Printf("(%i, %i)", value.pointX, value.pointY);
        return true;
    case KXDef::DEF_TYPE_VECTOR:
        out += Printf("(%.3f, %.3f)", static_cast<double>(value.vectorX), static_cast<double>(value.vectorY));
        return true;
    case KXDef::DEF_TYPE_TIME:
        out += FormatSurveyTime(ScriptFloatToInt(value.time));
        return true;
    default:
        return false;
    }
}

} // namespace

std::string FormatSurveyTime(int32_t seconds)
{
    // Negative times count as zero and print "00:00". For 3725 seconds the parts are 1, 2 and 5,
    // giving "1:02:05"; 125 seconds has no hours and gives "02:05". Hours are not wrapped into
    // days, so 90000 gives "25:00:00".
    const int64_t total = seconds < 0 ? 0 : seconds;
    const int hours = static_cast<int>(total / 3600);
    const int minutes = static_cast<int>(total / 60 % 60);
    const int rest = static_cast<int>(total % 60);
    return hours > 0 ? Printf("%i:%2.2i:%2.2i", hours, minutes, rest) : Printf("%2.2i:%2.2i", minutes, rest);
}

std::string ExpandSurveyText(const std::string& text)
{
    // The name table is built on the first call and kept for later ones.
    static const Ostrel::CEnumNameMap names(KXDef::GetDefineNames());
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('%', at);
        if (open == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        const size_t close = text.find('%', open + 1);
        if (close == std::string::npos) {
            // An unclosed "%" is dropped.
            out.append(text, open + 1, std::string::npos);
            break;
        }
        const std::string name = text.substr(open + 1, close - open - 1);
        int32_t id = 0;
        if (names.FindValue(name.c_str(), id) && FormatDefine(id, out)) {
            at = close + 1;
        } else {
            // Only the opening percent sign is consumed, so the one taken as its close can still
            // open a define. In "50% of %X%", where X is an integer define of 7, the name " of "
            // is unknown: the sign is written, the scan resumes after it, then finds "X" and
            // yields "50% of 7".
            out += '%';
            at = open + 1;
        }
    }
    return out;
}

Ostrel::ref_ptr<KXObjects::IGameObject> FindLiveObject(const CBaseCmd& command, int32_t id)
{
    Ostrel::ref_ptr<KXObjects::IGameObject> object =
        command.GetLevel() != nullptr ? command.GetLevel()->GetObjectByID(id) : nullptr;
    // An object waiting for removal can still be found by its id, so finding it is not enough. A
    // non-null result also means that the command has a level, which is why callers use GetLevel()
    // afterwards without testing it.
    if (object == nullptr || object->GetRefCount() <= 0 || object->IsPendingRemoval()) {
        Ostrel::LogMessage("WARNING: script command '%s' (line %i): level object %i is gone",
                           FindCommandName(command.GetType()), command.GetLine(), id);
        return nullptr;
    }
    return object;
}

ObjectPropCmd::ObjectPropCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_object = ReadLevelPlaceAttribute(*element, "object");
    // A script read without a level (a data check) has no objects to look at.
    if (GetLevel() != nullptr && GetLevel()->GetObjectByID(m_object) == nullptr) {
        ThrowScriptError(element->GetLine(), "Object Not Exist!");
    }
    m_active = OptionalFlag(*element, "active");
    m_visible = OptionalFlag(*element, "visible");
}

void ObjectPropCmd::WriteDescription(Ostrel::CArchive& archive)
{
    CBaseCmd::WriteDescription(archive);
    archive.SerializeInt(m_object);
    archive.SerializeInt(m_active);
    archive.SerializeInt(m_visible);
}

void ObjectPropCmd::Start()
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = FindLiveObject(*this, m_object);
    if (object == nullptr) {
        return;
    }
    // A flag of -1 was not given in the script and leaves the object's state as it is.
    if (m_active >= 0) {
        object->SetActive(m_active != 0);
    }
    if (m_visible >= 0) {
        object->SetVisible(m_visible != 0);
    }
}

ScrollMapCmd::ScrollMapCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element != nullptr) {
        m_place = ReadLevelPlaceAttribute(*element, "place");
    }
}

void ScrollMapCmd::WriteDescription(Ostrel::CArchive& archive)
{
    CBaseCmd::WriteDescription(archive);
    archive.SerializeInt(m_place);
}

// Reports applied when GetWaitForApply() is set, when there is no level whose camera could move,
// or when the camera has no movement mode left. Otherwise the scroll begun by Start is still under
// way.
bool ScrollMapCmd::IsApplied() const
{
    return GetWaitForApply() || GetLevel() == nullptr || GetLevel()->GetCameraMode() == CKXLevel::CAMERA_NONE;
}

void ScrollMapCmd::Start()
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = FindLiveObject(*this, m_place);
    if (object == nullptr) {
        return;
    }
    const auto* placed = dynamic_cast<const KXObjects::CGamePlaceObject*>(object.get());
    // A placed object with a view shape has a centre to scroll to. Anything else has no such
    // point, so the camera is given the object itself as its target, with no offset.
    if (placed != nullptr && placed->GetFirstViewShape() != nullptr) {
        int32_t x = 0;
        int32_t y = 0;
        placed->GetCenterXY(x, y);
        GetLevel()->ScrollMapTo(x, y, CKXLevel::CAMERA_GO_TO_LOCKED);
    } else {
        GetLevel()->SetCameraTarget(CGameObjectTarget(object.get(), 0, 0), CKXLevel::CAMERA_GO_TO_LOCKED);
    }
}

KXSurveyLogPrintCmd::KXSurveyLogPrintCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : CBaseCmd(element, parent)
{
}

void KXSurveyLogPrintCmd::Start()
{
    // The text comes from the script: it is an argument, never the format.
    Ostrel::CLog::PrintLine("%s", ExpandSurveyText(GetText().c_str()).c_str());
}

CropSetCmd::CropSetCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : GetSetParamCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_object = ReadLevelPlaceAttribute(*element, "object");
    const Ostrel::ref_ptr<KXObjects::IGameObject> object =
        GetLevel() != nullptr ? GetLevel()->GetObjectByID(m_object) : nullptr;
    // Without a level there is nothing to check against, so the script is accepted. With one, both
    // a missing object and an object without crops are errors.
    if (GetLevel() != nullptr && (object == nullptr || object->GetCrop() == nullptr)) {
        ThrowScriptError(element->GetLine(), "Crop Object Not Exist");
    }
}

void CropSetCmd::Start()
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = FindLiveObject(*this, m_object);
    KXObjects::CKXBaseCrop* crop = object != nullptr ? object->GetCrop() : nullptr;
    if (crop == nullptr) {
        return;
    }
    // A maximum of 0 or less means no limit. With a maximum of 10, a count of 8 plus 5 becomes 13
    // and is brought back to 10.
    const auto keepAtMaximum = [crop]() {
        if (crop->maximum > 0 && crop->current >= crop->maximum) {
            crop->current = crop->maximum;
        }
    };
    if (m_hasAdd) {
        // The sum is made in 64 bits and clamped, since adding to a count near INT32_MAX would
        // overflow 32 bits. The expression is evaluated when the command runs, not when the script
        // is read.
        const int64_t sum = int64_t{crop->current} + ScriptFloatToInt(m_add.Evaluate());
        crop->current = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        keepAtMaximum();
    }
    // Runs after the addition, so when both are given the set value replaces the sum.
    if (m_hasSet) {
        crop->current = ScriptFloatToInt(m_set.Evaluate());
        keepAtMaximum();
    }
    // Posted after the count has its final value, so the object refreshes from the new number.
    GetLevel()->PostTelegram(nullptr, object.get(), kRefreshTelegram, nullptr, 0.0f);
}

BuildingProgressCmd::BuildingProgressCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_object = ReadLevelPlaceAttribute(*element, "object");
    const Ostrel::ref_ptr<KXObjects::IGameObject> object =
        GetLevel() != nullptr ? GetLevel()->GetObjectByID(m_object) : nullptr;
    if (GetLevel() != nullptr && dynamic_cast<KXObjects::CKXBuilding*>(object.get()) == nullptr) {
        ThrowScriptError(element->GetLine(), "ObjectID: %i, class derived not from Building", m_object);
    }
    const Ostrel::CString text = element->GetAttributes().GetValue("progress");
    char* end = nullptr;
    const float progress = std::strtof(text.c_str(), &end);
    // The whole attribute must be a number: "0.5" passes, while an empty text, "0.5x" (the parse
    // stops at the x) and "nan" are refused.
    if (text.IsEmpty() || end == nullptr || *end != '\0' || std::isnan(progress)) {
        ThrowScriptError(element->GetLine(), "bad Progress param");
    }
    m_progress = progress;
}

void BuildingProgressCmd::Start()
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = FindLiveObject(*this, m_object);
    // The cast also covers a building that has gone: FindLiveObject has then returned null and
    // nothing is built.
    if (auto* building = dynamic_cast<KXObjects::CKXBuilding*>(object.get())) {
        building->BeginConstruction(m_progress);
    }
}

PlaySampleCmd::PlaySampleCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element != nullptr) {
        m_sample = GetSoundIdTable().ValueOf(element->GetAttributes().GetValue("sample").c_str());
    }
}

void PlaySampleCmd::Start()
{
    if (GetLevel() != nullptr && GetLevel()->GetData() != nullptr) {
        GetLevel()->GetData()->PlaySound(static_cast<KXData::ESoundID>(m_sample));
    }
}

} // namespace KXXMLScript
