#include "game/world/level/SoundIdCheck.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "game/world/level/GameEnums.h"

void CheckSoundIds(const char* path)
{
    Ostrel::CFile file;
    if (!file.Open(path)) {
        Ostrel::ThrowException("File::Open() : FAILED : Can't open the file '%s'", path);
    }
    Ostrel::CXMLFile document;
    document.Parse(file);
    file.Close();
    const Ostrel::CXMLNode& root = *document.GetRoot();
    if (root.GetChildren().empty()) {
        return;
    }
    const Ostrel::CXMLNode& parts = *root.GetChildren().front();
    for (const auto& part : parts.GetChildren()) {
        for (const auto& entry : part->GetChildren()) {
            const Ostrel::CXMLAttrList& attributes = entry->GetAttributes();
            GetSoundIdTable().ValueOf(attributes[static_cast<size_t>(attributes.GetIndex("id"))].value.c_str());
        }
    }
}
