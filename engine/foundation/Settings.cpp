#include "engine/foundation/Settings.h"

#include <strings.h>

#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFile.h"

namespace Ostrel {

namespace {

void WarnIgnored(const char* element, const char* attribute, const CString& value)
{
    LogError("WARNING: Settings: %s %s='%s' is not understood; the default stays", element, attribute,
             value.c_str());
}

// The boolean attribute when present and recognised.
bool ReadBool(const CXMLNode& node, const char* attribute, bool& value)
{
    const int index = node.GetAttributes().FindIndex(attribute);
    if (index < 0) {
        return false;
    }
    const CXMLAttr& entry = node.GetAttributes()[static_cast<size_t>(index)];
    if (!entry.ParseBool(value)) {
        WarnIgnored(node.GetName(), attribute, entry.value);
        return false;
    }
    return true;
}

int32_t FindDriver(const CString& name, std::span<const char* const> driverShortNames)
{
    int32_t found = -1;
    for (size_t index = 0; index < driverShortNames.size(); ++index) {
        if (strcasecmp(name.c_str(), driverShortNames[index]) == 0) {
            found = static_cast<int32_t>(index);
        }
    }
    return found;
}

// The render element's choices, stored once the whole file has been read.
struct CRenderChoices {
    int32_t fullscreen = -1;
    int32_t bpp32 = -1;
    int32_t driverIndex = -1;
};

CRenderChoices ReadRender(const CXMLNode& render, std::span<const char* const> driverShortNames)
{
    CRenderChoices choices;
    const CXMLAttrList& attributes = render.GetAttributes();
    if (attributes.FindIndex("driver") >= 0) {
        const CString driver = attributes.GetValue("driver");
        choices.driverIndex = FindDriver(driver, driverShortNames);
        if (choices.driverIndex < 0) {
            WarnIgnored("render", "driver", driver);
        }
    }
    bool value = false;
    if (ReadBool(render, "fullscreen", value)) {
        choices.fullscreen = value ? 1 : 0;
    }
    if (ReadBool(render, "bpp32", value)) {
        choices.bpp32 = value ? 1 : 0;
    }
    return choices;
}

void ReadApplicationSettings(const CXMLNode& settings, ISettingsFileTarget& target)
{
    bool value = false;
    if (ReadBool(settings, "debug", value)) {
        target.SetDebug(value);
    }
    if (ReadBool(settings, "packfile", value)) {
        target.SetPackFile(value);
    }
    const CXMLAttrList& attributes = settings.GetAttributes();
    if (attributes.FindIndex("loglevel") >= 0) {
        int level = -1;
        // A negative filter would silence even the errors.
        if (attributes.TryGetInt("loglevel", level) && level >= 0) {
            if (CLog* log = CLog::GetInstance()) {
                log->SetLevel(level);
            }
        } else {
            WarnIgnored("settings", "loglevel", attributes.GetValue("loglevel"));
        }
    }
    if (ReadBool(settings, "save_local", value)) {
        target.SetUsePerMachineFolder(!value);
        // The folder follows the flag whether or not there is a log to move.
        target.ResolveDataFolder();
        if (target.IsLoggingOn()) {
            target.ReopenLog();
        }
    }
}

} // namespace

void ReadSettingsFile(const char* fileName, std::span<const char* const> driverShortNames,
                      ISettingsFileTarget& target, CSettingsRecord& record)
{
    if (fileName == nullptr || fileName[0] == '\0') {
        return;
    }
    CStdioFile file;
    if (!file.Open(fileName, "rt")) {
        return;
    }
    CXMLFile xml;
    xml.Parse(file);
    const CXMLNode& root = *xml.GetRoot();
    CRenderChoices choices;
    if (root.GetName() == "app_settings") {
        if (const CXMLNode* render = root.FindChild("render")) {
            choices = ReadRender(*render, driverShortNames);
        }
        if (const CXMLNode* settings = root.FindChild("settings")) {
            ReadApplicationSettings(*settings, target);
        }
        target.ReadSettings(record, root);
    } else {
        LogError("WARNING: Settings: the root element of '%s' is '%s', not 'app_settings'; the file is "
                 "ignored",
                 fileName, root.GetName().c_str());
    }
    file.Close();
    if (choices.fullscreen != -1) {
        record.fullscreen = choices.fullscreen;
    }
    if (choices.bpp32 != -1) {
        record.bpp32 = choices.bpp32;
    }
    if (choices.driverIndex != -1) {
        record.driverIndex = choices.driverIndex;
    }
}

bool ReadWindowSizeSetting(const CXMLNode& root, int32_t& width, int32_t& height)
{
    const CXMLNode* render = root.FindChild("render");
    if (render == nullptr || render->GetAttributes().FindIndex("window_size") < 0) {
        return false;
    }
    int first = 0;
    int second = 0;
    const CString value = render->GetAttributes().GetValue("window_size");
    if (!CXMLAttr("window_size", value).GetIntPair(first, second) || first <= 0 || second <= 0) {
        WarnIgnored("render", "window_size", value);
        return false;
    }
    width = first;
    height = second;
    return true;
}

void ApplySettingsToDisplayMode(const CSettingsRecord& record, CDisplayMode& mode)
{
    if (record.fullscreen != -1) {
        mode.fullscreen = record.fullscreen != 0;
    }
    if (record.bpp32 != -1) {
        mode.colourBits = record.bpp32 != 0 ? 24 : 16;
    }
    if (record.verticalSync != -1) {
        mode.verticalSync = record.verticalSync > 0;
    }
    if (record.topmost != -1) {
        mode.topmost = record.topmost != 0;
    }
}

} // namespace Ostrel
