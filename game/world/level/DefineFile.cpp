#include "game/world/level/GameDefines.h"

#include <memory>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/level/CustomerTypes.h"

void ResetReceiptTable() {}

void OpenDefineFile(const SDefineFileOptions& options)
{
    // Everything is read into fresh tables and put in force together at the end, so that a file
    // refused halfway (a reload while playing) leaves the game's tuning as it was.
    KXObjects::CCustomerTypeTable customers;
    auto curves = std::make_unique<SSkillCurves>();
    auto defines = std::make_unique<CDefineTable>();

    {
        Ostrel::CFile file;
        if (!file.Open(options.path)) {
            Ostrel::ThrowException("Can't open Define File!");
        }
        Ostrel::CXMLFile document;
        document.Parse(file);
        const Ostrel::CXMLNode& root = *document.GetRoot();

        // Stand-in: the food, receipt and sound-id readers run in these steps once they land.
        KXObjects::LoadCustomerTypes(root, customers);
        // The effects manager's presets (the villagers' work dust) are a constant table: there is
        // nothing to read for them.
        // Stand-in: the shop makes its pages once per run and reads "SHOP_ITEMS" here.
        // Stand-in: the game's widget core makes its style table once per run and fills it here.
        ReadSkillCurves(root, *curves);
        CDef::ReadDefinesFromXML(root, *defines);
    }

    KXObjects::CommitCustomerTypes(customers);
    CommitSkillCurves(curves);
    CDef::GetTable() = *defines;
}
