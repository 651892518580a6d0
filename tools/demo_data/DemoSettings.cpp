#include "tools/demo_data/DemoSettings.h"

#include <string>

namespace DemoData {

namespace {

std::string MakeSettings(const char* comment, bool packFile, bool keys)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    xml += std::string("<!-- ") + comment + " -->\n";
    xml += "<app_settings>\n";
    // The OpenGL back end speaks to the platform's own OpenGL and keeps its frames, so an idle
    // screen and the loading screens redraw only what changed; the Direct3D 8 substitute, the first
    // the renderer choice tries when the settings name none, draws every frame whole.
    xml += "    <render driver=\"OpenGL\" fullscreen=\"0\" window_size=\"1024,768\"/>\n";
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
