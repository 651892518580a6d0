// One frame of the market dialog, open, built from the demo data set's "MarketDlg" on a level: the
// food storage showing 15 goods, the eight trays full, six receipt panels, two of their dish
// pictures zooming and ten foods in flight, the dialog's OnPreDraw and Draw into the recording back
// end. Batch flushes are counted per frame against the fewest the picture needs: one for the
// dialog, one per zooming picture and one for the flights. Allocations are counted per frame after
// the first.
//
// The food table, receipts and defines are the demo data set's "xml/global.xml", made in memory
// and read with the game's own table readers. Needs the demo data set (OSTREL_DEMO_DIR, by
// default build/bench/demo: make it with `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_market_dlg_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/CountingFlushes.h"
#include "bench/DemoFoodTablesBenchSupport.h"
#include "bench/GamePanelBenchSupport.h"
#include "engine/foundation/File.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "game/screens/MarketControls.h"
#include "game/screens/MarketDlg.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/market/FoodStorage.h"

namespace {

using KXMenu::CMarketDlg;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

constexpr int32_t kGoods = CMarketDlg::CELL_COUNT;
constexpr int32_t kTrays = CMarketDlg::SLOT_COUNT;
constexpr int32_t kPanels = CMarketDlg::PANEL_COUNT;
constexpr int kFlights = 10;
constexpr int32_t kZooms = 2;
// One for the dialog, one for each zooming picture, one for the flights.
constexpr int kFewestFlushes = 1 + kZooms + 1;

struct SOpenMarket {
    SOpenMarket() : scene("MarketDlg", {CMarketDlg::HELPER_FILE})
    {
        if (!scene.Ready()) {
            return;
        }
        dialog = dynamic_cast<CMarketDlg*>(scene.dialog.get());
        if (dialog == nullptr) {
            scene.world.error = "the layer does not build the market dialog";
            return;
        }
        OstrelBench::LoadDemoFoodTables();
        CKXLevel& level = scene.level;
        // A storage with every upgrade's room: fifteen kinds of food at least.
        for (int32_t upgrade = 0; upgrade <= 3; ++upgrade) {
            CDefValue& slots = CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOTS_0 + upgrade));
            slots.intValue = std::max(slots.intValue, kGoods);
            CDefValue& size = CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOT_SIZE_0 + upgrade));
            size.intValue = std::max(size.intValue, 100);
        }
        CFoodStorage& store = level.GetFoodStorage();
        store.Update(0.0f);
        const std::vector<CFoodItemInfo>& foods = GetFoodTables().foodItems;
        for (size_t food = 0; static_cast<int32_t>(store.GetEntries().size()) < kGoods && food < foods.size(); ++food) {
            if (foods[food].loaded) {
                store.Add(static_cast<int32_t>(food), 5 + static_cast<int32_t>(food % 4));
            }
        }
        CDef::Get(KXDef::G_MARKET_SLOTS).intValue = std::max(CDef::Get(KXDef::G_MARKET_SLOTS).intValue, kTrays);
        CMarketStorage& trays = level.GetMarketStorage();
        trays.Update(0.0f);
        for (size_t food = 0; static_cast<int32_t>(trays.GetEntries().size()) < kTrays && food < foods.size(); ++food) {
            if (foods[food].loaded) {
                trays.Add(static_cast<int32_t>(food), 1 + static_cast<int32_t>(food % 3));
            }
        }
        dialog->SyncGoods();
        std::vector<Ostrel::ref_ptr<EFoodItem::CReceipt>> receipts;
        for (const auto& receipt : GetFoodTables().receipts.InOrder()) {
            if (static_cast<int32_t>(receipts.size()) < kPanels) {
                receipts.push_back(receipt);
            }
        }
        dialog->FillReceiptPanels(receipts);
        // Ten foods on their way from the goods to the trays, stopped half-way: the frame measured
        // draws them and updates nothing.
        const std::vector<CFoodStorageBase::CEntry>& goods = store.GetEntries();
        const std::vector<CFoodStorageBase::CEntry>& onTrays = trays.GetEntries();
        for (int flight = 0; flight < kFlights; ++flight) {
            const int32_t from = goods[static_cast<size_t>(flight) % goods.size()].food;
            const int32_t to = onTrays[static_cast<size_t>(flight) % onTrays.size()].food;
            dialog->NewFoodFly()->Launch(dialog->GoodsCellCenter(from), dialog->TraySlotCenter(to));
        }
        for (const Ostrel::ref_ptr<KXMenu::CMarketFoodFly>& flight : dialog->GetFlights()) {
            flight->Update(KXMenu::CMarketFoodFly::DURATION * 0.5f);
        }
        // Two dishes just cooked: their pictures half-way through the zoom, as cooking starts it.
        PlaceFile::CPlaceFile* helper = scene.world.data->GetPlaceFileManager()->GetPlaceFile(CMarketDlg::HELPER_FILE);
        for (int32_t index = 0; helper != nullptr && index < kZooms; ++index) {
            auto* picture = dynamic_cast<KXMenu::CMarketReceiptImage*>(
                dialog->GetChildByID(CMarketDlg::ID_FIRST_PANEL + index)->GetChildByID(KXMenu::CMarketReceiptPanel::ID_PICTURE));
            if (picture == nullptr) {
                continue;
            }
            const Ostrel::ref_ptr<PlaceFile::CSceneObject> zoom = helper->CreateScenecObject(CMarketDlg::ZOOM_SCENE);
            if (zoom != nullptr) {
                zoom->m_time = 0.25f;
                picture->SetZoomAnimation(zoom.get());
                ++zoomsShown;
            }
        }
        goodsShown = static_cast<int32_t>(std::min(goods.size(), static_cast<size_t>(kGoods)));
        traysShown = static_cast<int32_t>(onTrays.size());
        panelsShown = static_cast<int32_t>(receipts.size());
    }

    bool Ready() const { return dialog != nullptr; }
    const std::string& Error() const { return scene.world.error; }

    void Frame()
    {
        dialog->OnPreDraw();
        dialog->Draw(scene.context);
        scene.context.Flush();
    }

    OstrelBench::CGamePanel scene;
    CMarketDlg* dialog = nullptr;
    int32_t zoomsShown = 0;
    int32_t goodsShown = 0;
    int32_t traysShown = 0;
    int32_t panelsShown = 0;
};

void BM_MarketDialogFrame(benchmark::State& state)
{
    SOpenMarket market;
    if (!market.Ready()) {
        state.SkipWithError(market.Error().empty() ? "the market was not built" : market.Error().c_str());
        return;
    }
    market.Frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = OstrelBench::FlushCount();
    for (auto _ : state) {
        market.Frame();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(OstrelBench::AllocationCount() - allocations) / frames;
    const double perFrame = static_cast<double>(OstrelBench::FlushCount() - flushes) / frames;
    state.counters["flushes/frame"] = perFrame;
    state.counters["x_fewest"] = perFrame / kFewestFlushes;
    state.counters["goods"] = market.goodsShown;
    state.counters["trays"] = market.traysShown;
    state.counters["panels"] = market.panelsShown;
    state.counters["zooms"] = market.zoomsShown;
    state.counters["flights"] = static_cast<double>(market.dialog->GetFlights().size());
}
BENCHMARK(BM_MarketDialogFrame)->Unit(benchmark::kMicrosecond);

} // namespace
