#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <expat.h>

#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "game/world/level/KXLevel.h"
#include "game/world/shop/KXShop.h"
#include "tools/demo_data/DemoShop.h"

// The shop's catalogue as a level start reads it: the demo data set's "SHOP_ITEMS" parsed and
// loaded, against bare Expat fed the same bytes with handlers that do nothing (the floor no reader
// can go below); and the shop's upkeep in each level update, the new villager's price and every
// item looked up and tested for availability as the buy panels, the bottom panel and the tasks do.
namespace {

const std::string& ShopXml()
{
    static const std::string text = [] {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<global>\n";
        DemoData::AppendShopItems(xml, "  ");
        return xml + "</global>\n";
    }();
    return text;
}

void BM_ShopLoadShopItems(benchmark::State& state)
{
    const std::string& xml = ShopXml();
    CShopPagesStaticDataMap catalogue;
    for (auto _ : state) {
        Ostrel::CMemoryFile file(xml.data(), static_cast<int>(xml.size()));
        Ostrel::CXMLFile document;
        document.Parse(file);
        catalogue.LoadShopItems(*document.GetRoot());
        benchmark::DoNotOptimize(catalogue.GetItem(EShopItems::SHOP_BENCH_1));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_ShopLoadShopItems);

// The engine's XML tree of the same bytes, which every define-file section shares: the part of the
// load that is not the catalogue's.
void BM_ShopXmlTreeOnly(benchmark::State& state)
{
    const std::string& xml = ShopXml();
    for (auto _ : state) {
        Ostrel::CMemoryFile file(xml.data(), static_cast<int>(xml.size()));
        Ostrel::CXMLFile document;
        document.Parse(file);
        benchmark::DoNotOptimize(document.GetRoot());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_ShopXmlTreeOnly);

void BM_ShopBareExpatParse(benchmark::State& state)
{
    const std::string& xml = ShopXml();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        benchmark::DoNotOptimize(XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1));
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_ShopBareExpatParse);

// One level update's share of the shop; the level's step is 100 ms.
void BM_ShopUpkeepPerUpdate(benchmark::State& state)
{
    const std::string& xml = ShopXml();
    Ostrel::CMemoryFile file(xml.data(), static_cast<int>(xml.size()));
    Ostrel::CXMLFile document;
    document.Parse(file);
    CShopPagesStaticDataMap catalogue;
    catalogue.LoadShopItems(*document.GetRoot());
    const auto level = std::make_unique<CKXLevel>(nullptr, nullptr);
    CKXShop shop(level.get(), &catalogue);
    for (auto _ : state) {
        shop.UpdateNewUnitPrice();
        int available = 0;
        for (int32_t id = 0; id < EShopItems::MAX_COUNT; ++id) {
            const CShopBaseItem* item = shop.GetItem(id);
            available += item != nullptr && CShopBaseItem::IsAvailable(*item) ? 1 : 0;
        }
        benchmark::DoNotOptimize(available);
    }
}
BENCHMARK(BM_ShopUpkeepPerUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
