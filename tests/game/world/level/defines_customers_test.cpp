// The customer types of "CUSTOMERS" in the define file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "game/world/level/CustomerTypes.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CCustomerTypeTable;
using OstrelTest::Thrown;

std::unique_ptr<Ostrel::CXMLFile> CustomersXml(const std::string& customers)
{
    const std::string text = "<global><CUSTOMERS>" + customers + "</CUSTOMERS></global>";
    auto document = std::make_unique<Ostrel::CXMLFile>();
    Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
    document->Parse(file);
    return document;
}

TEST(CustomerTypesTest, BothTypesAreReadWithPatienceInSeconds)
{
    const auto document = CustomersXml("<CUSTOMER_WHITH_TICKET money='40,100' patience_mins='2,4.5' varity='1'/>"
                                       "<CUSTOMER_1 money='50, 50' varity='3'/>");
    CCustomerTypeTable table;
    KXObjects::LoadCustomerTypes(*document->GetRoot(), table);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].type, 0);
    EXPECT_EQ(table[0].weight, 3);
    EXPECT_EQ(table[0].moneyMin, 50);
    EXPECT_EQ(table[0].moneyMax, 50);
    EXPECT_EQ(table[0].patienceMin, 0.0f);
    EXPECT_EQ(table[0].patienceMax, 0.0f);
    EXPECT_EQ(table[1].type, 1);
    EXPECT_EQ(table[1].weight, 1);
    EXPECT_EQ(table[1].moneyMin, 40);
    EXPECT_EQ(table[1].moneyMax, 100);
    EXPECT_EQ(table[1].patienceMin, 120.0f);
    EXPECT_EQ(table[1].patienceMax, 270.0f);
}

TEST(CustomerTypesTest, BadEntriesStopTheReadWithTheirTexts)
{
    struct SCase {
        std::string customers;
        std::string message;
    };
    const std::string ticket = "<CUSTOMER_WHITH_TICKET varity='1'/>";
    const SCase cases[] = {
        {"<CUSTOMER_1 varity='1'/>", "Customers xml data: Error"},
        {"", "Customers xml data: Error"},
        // NONE and COUNT are names of the enumeration but have no record.
        {"<NONE varity='1'/>" + ticket, "Customers xml data: Error"},
        {"<CUSTOMER_1 varity='1'/>" + ticket + "<COUNT varity='1'/>", "Customers xml data: Error"},
        {"<CUSTOMER_2 varity='1'/>" + ticket, "EnumName: CUSTOMER_2. Not Found!!!"},
        {"<CUSTOMER_1/>" + ticket, "CXMLAttrList : FAILED : Can't find attribute 'varity'"},
        {"<CUSTOMER_1 varity='many'/>" + ticket, "CXMLAttr : GetIntValue() : FAILED : Can't parse 'many' as int value"},
        {"<CUSTOMER_1 money='10' varity='1'/>" + ticket, "CXMLAttr : GetIntValue() : FAILED : Can't parse '10' as int value"},
        {"<CUSTOMER_1 patience_mins='x,y' varity='1'/>" + ticket,
         "CXMLAttr : GetFloatValue() : FAILED : Can't parse 'x,y' as float value"},
    };
    for (const SCase& c : cases) {
        const auto document = CustomersXml(c.customers);
        CCustomerTypeTable table;
        EXPECT_EQ(Thrown([&] { KXObjects::LoadCustomerTypes(*document->GetRoot(), table); }), c.message)
            << c.customers;
    }

    const std::string text = "<global/>";
    Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
    Ostrel::CXMLFile empty;
    empty.Parse(file);
    CCustomerTypeTable table;
    EXPECT_EQ(Thrown([&] { KXObjects::LoadCustomerTypes(*empty.GetRoot(), table); }), "Customers xml data: Error");
}

TEST(CustomerTypesTest, AMoneyRangeEndingBelowItsStartCountsAsItsStart)
{
    const auto document = CustomersXml("<CUSTOMER_1 money='60,20' varity='1'/><CUSTOMER_WHITH_TICKET varity='1'/>");
    OstrelTest::CLogCapture log;
    CCustomerTypeTable table;
    KXObjects::LoadCustomerTypes(*document->GetRoot(), table);
    EXPECT_EQ(table[0].moneyMin, 60);
    EXPECT_EQ(table[0].moneyMax, 60);
    EXPECT_EQ(log.Count("WARNING: Customers xml data: 'CUSTOMER_1' money 60,20 ends below its start; 60 is used"), 1);
}

} // namespace
