#include "tools/demo_data/DemoSettings.h"

#include <string>

namespace DemoData {

namespace {

std::string MakeSettings(const char* comment, bool packFile, bool keys)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    xml += std::string("<!-- ") + comment + " -->\n";
    xml += "<app_settings>\n";
    // No driver: the renderers are tried in their order.
    xml += "    <render fullscreen=\"0\" window_size=\"1024,768\"/>\n";
    xml += std::string("    <settings packfile=\"") + (packFile ? "1" : "0") + "\" loglevel=\"1\"/>\n";
    xml += std::string("    <") + kGameSettingsElement + " keys=\"" + (keys ? "1" : "0") + "\" fps=\"0\"/>\n";
    xml += "</app_settings>\n";
    return xml;
}

} // namespace

void AddSettingsFiles(CDataSet& set)
{
    set.Add("Settings.xml", MakeSettings("Windowed 1024 x 768, data from data.dat.", true, false));
    set.Add("Settings.keys.xml", MakeSettings("As Settings.xml, with the debug keys on.", true, true));
    set.Add("Settings.folder.xml",
            MakeSettings("As Settings.xml, reading the data folder instead of the pack.", false, false));
}

} // namespace DemoData
