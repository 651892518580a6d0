#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/app/KXConfig.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demo_data/DemoLayouts.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

// A data folder for starting the program on: the demo data set's files, linked, with the common
// screen set's button sprites and dialogs of the tests' own, and a loading layout of the test's
// choice.
namespace ScreenTest {

namespace fs = std::filesystem;

inline const fs::path& DemoFolder()
{
    static const fs::path folder = OSTREL_DEMO_DIR;
    return folder;
}

inline DemoData::SLayoutProperty Text(const char* key, const char* text)
{
    return {key, 0, text, 0, false};
}

inline DemoData::SLayoutProperty Number(const char* key, int32_t number)
{
    return {key, 1, "", number, false};
}

// The loading dialog of the classes the program registers, without pictures; `omitId` leaves the
// child of that id out and `progressClass` names the class of child 1001.
inline DemoData::SLayoutFile MakeLoadingLayout(int omitId = 0, const char* progressClass = "CMenuProgressBar")
{
    DemoData::SLayoutLayer layer{"LoadingDlg", true, {}};
    layer.objects.push_back({"LoadingDlg", "", "", 0, 0, 1024, 765, {Text("class", "CMenuDialog")}});
    const struct {
        int id;
        const char* name;
        const char* className;
    } children[] = {
        {1010, "backdrop", "Ostrel::Controls::CImage"},
        {1001, "progress", progressClass},
        {1002, "tip", "Ostrel::Controls::CStatic"},
    };
    for (const auto& child : children) {
        if (child.id != omitId) {
            layer.objects.push_back(
                {child.name, "", "", 100, 100, 200, 40, {Text("class", child.className), Number("id", child.id)}});
        }
    }
    return {"place/loading.place", {layer}};
}

inline DemoData::SLayoutFile MakeCommonMenuLayout()
{
    DemoData::SLayoutLayer layer{"CommonMenuDlg", false, {{"panel", "", "", 0, 0, 100, 100, {}}}};
    return {"place/CommonMenuDlg.place", {layer}};
}

// Links every entry of the demo folder into `to`, except those named in `skip`.
inline void LinkEntries(const fs::path& from, const fs::path& to, const std::vector<std::string>& skip)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (std::find(skip.begin(), skip.end(), name) != skip.end()) {
            continue;
        }
        if (entry.is_directory()) {
            fs::create_directory_symlink(entry.path(), to / name);
        } else {
            fs::create_symlink(entry.path(), to / name);
        }
    }
}

// The demo data set's settings that read the data folder, and the folder itself, linked.
inline void UseDemoData(const OstrelTest::CScratchFolder& folder)
{
    fs::copy_file(DemoFolder() / "Settings.folder.xml", folder / "Settings.xml");
    LinkEntries(DemoFolder() / "data", folder / "data", {});
}

// The demo data set's settings that read the data folder, with the debug keys on (Ctrl+S saves).
inline void UseFolderSettingsWithKeys(const OstrelTest::CScratchFolder& folder)
{
    std::string settings = OstrelTest::ReadText(DemoFolder() / "Settings.folder.xml");
    const size_t at = settings.find("keys=\"0\"");
    if (at != std::string::npos) {
        settings.replace(at, 8, "keys=\"1\"");
    }
    OstrelTest::WriteBytes(folder / "Settings.xml", OstrelTest::Bytes(settings));
}

// Settings that read the data folder (`packfile="0"`), and the folder itself. A null loading
// layout keeps the demo data's.
inline void WriteDataFolder(const OstrelTest::CScratchFolder& folder, const DemoData::SLayoutFile* loading)
{
    fs::copy_file(DemoFolder() / "Settings.folder.xml", folder / "Settings.xml");
    const fs::path demoData = DemoFolder() / "data";
    const fs::path data = folder / "data";
    LinkEntries(demoData, data, {"spr", "place"});
    // Files written below are never linked: writing through a link would change the data set.
    LinkEntries(demoData / "spr", data / "spr", {"controls.spr"});
    std::vector<std::string> ownLayouts{"CommonMenuDlg.place"};
    if (loading != nullptr) {
        ownLayouts.push_back("loading.place");
    }
    LinkEntries(demoData / "place", data / "place", ownLayouts);
    OstrelTest::WriteBytes(data / "spr/controls.spr", SprTool::WriteSprFile(SprTool::MakeCurrentSample()));
    OstrelTest::WriteBytes(data / "place/CommonMenuDlg.place", DemoData::WritePlaceFile(MakeCommonMenuLayout(), {}));
    if (loading != nullptr) {
        OstrelTest::WriteBytes(data / "place/loading.place", DemoData::WritePlaceFile(*loading, {}));
    }
}

// The profile list of a store read back by a test.
class CStoredProfiles final : public Ostrel::CStdGamePlayerProfiles {
public:
    std::unique_ptr<Ostrel::CStdGamePlayerProfile> CreateProfile() override
    {
        return std::make_unique<CKXPlayerProfile>();
    }
};

// The first file of that name below the folder; "*.log" finds any log.
inline fs::path FindFile(const fs::path& folder, const std::string& name)
{
    if (!fs::exists(folder)) {
        return {};
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == name || (name == "*.log" && entry.path().extension() == ".log")) {
            return entry.path();
        }
    }
    return {};
}

// The lines of a text file the program wrote, in order; none when it wrote none.
inline std::vector<std::string> ReadLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The recording parts' calls, without drawing and resizing, which the frame tests check.
inline std::vector<std::string> ReadCalls(const fs::path& path)
{
    std::vector<std::string> calls;
    for (std::string& line : ReadLines(path)) {
        if (line.find("Render") == std::string::npos && line.find("Resize") == std::string::npos) {
            calls.push_back(std::move(line));
        }
    }
    return calls;
}

// The program's log below the test's folder.
inline std::string LogOf(const OstrelTest::CScratchFolder& folder)
{
    const fs::path path = FindFile(folder / "home", "*.log");
    return path.empty() ? "(no log)" : OstrelTest::ReadText(path);
}

} // namespace ScreenTest
