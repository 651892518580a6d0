#include "tools/demo_data/DemoIllness.h"

#include <string>
#include <utility>

#include "game/world/shop/KXShop.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/LayoutDefinitions.h"
#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

using PlaceTool::SObject;

// Saved ids of the copies, apart from every other generator's.
constexpr uint32_t kFirstObjectId = 33300;
constexpr const char* kLevelMapFile = "place/LevelMap.place";
constexpr const char* kSourceBench = "BENCH_1";

enum EDefinition : int32_t {
    DEF_SERVICE_REST_POINT = 3401,
    DEF_SERVICE_GLINT_POINT,
};

PlaceTool::SValue ControlPoint(int32_t definition, const char* name, float x, float y)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = name;
    value.typeName = "Control Point";
    value.type = 4;
    value.point[0] = x;
    value.point[1] = y;
    return value;
}

// The copy of a group moved by (dx, dy), with fresh saved ids that its members' parents follow.
SObject Moved(const SObject& source, const char* name, float dx, float dy, uint32_t& nextId, uint32_t parent)
{
    SObject copy = source;
    copy.name = name != nullptr ? name : source.name;
    copy.savedId = nextId++;
    copy.parentId = parent;
    // An outline's points are map points of their own, its position stays.
    if (copy.shape.points.empty()) {
        copy.position[0] += dx;
        copy.position[1] += dy;
    }
    for (PlaceTool::SSplinePoint& point : copy.shape.points) {
        for (float* coordinates : {point.position, point.in, point.out}) {
            coordinates[0] += dx;
            coordinates[1] += dy;
        }
    }
    copy.members.clear();
    for (const SObject& member : source.members) {
        copy.members.push_back(Moved(member, nullptr, dx, dy, nextId, copy.savedId));
    }
    return copy;
}

void SetClass(SObject& object, const char* className)
{
    for (PlaceTool::SValue& value : object.values.values) {
        if (value.name == "class") {
            value.text = className;
        }
    }
}

} // namespace

void AddServicePlaces(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name != "Objects") {
            continue;
        }
        SObject* source = nullptr;
        for (SObject& object : layer.objects) {
            if (object.name == kSourceBench) {
                source = &object;
            }
        }
        if (source == nullptr) {
            throw CGenerationError(kLevelMapFile, "there is no bench to copy");
        }
        const SObject bench = *source;
        uint32_t nextId = kFirstObjectId;
        // The two further benches stand east of the market, the station west of the first bench,
        // all in the camera's first view. The patient lies on the station's left half, the effect
        // glints over its middle.
        layer.objects.push_back(Moved(bench, "BENCH_2", 510.0f, -20.0f, nextId, 0));
        layer.objects.push_back(Moved(bench, "BENCH_3", 510.0f, 80.0f, nextId, 0));
        SObject station = Moved(bench, "AMBULANCE", -330.0f, -40.0f, nextId, 0);
        SetClass(station, "KXObjects::CKXAmbulance");
        station.values.values.push_back(ControlPoint(
            Definition(levelMap, "unit_rest_pos", 4, DEF_SERVICE_REST_POINT), "unit_rest_pos", 0.3f, 0.55f));
        station.values.values.push_back(ControlPoint(
            Definition(levelMap, "glint_pos", 4, DEF_SERVICE_GLINT_POINT), "glint_pos", 0.5f, 0.3f));
        layer.objects.push_back(std::move(station));
        return;
    }
    throw CGenerationError(kLevelMapFile, "there is no layer 'Objects'");
}

void AddBenchSeatLayer(PlaceTool::SLayout& helper, uint32_t& nextLayer, uint32_t& nextObject)
{
    PlaceTool::SLayer layer;
    layer.savedId = nextLayer++;
    layer.name = "Bench";
    // The seat from the bench view's top-left: its middle, a little above the foot.
    SObject seat = PlaceTool::Placed(5, "unit1", nextObject++, 50.0f, 38.0f);
    seat.size[0] = 8;
    seat.size[1] = 8;
    layer.objects.push_back(std::move(seat));
    helper.layers.push_back(std::move(layer));
}

void CheckServicePlaces(const std::string& layoutName, const PlaceSDK::CPlaceDoc& document)
{
    const bool map = layoutName == kLevelMapFile;
    const bool helper = layoutName == "place/KXPosHelper.place";
    if (!map && !helper) {
        return;
    }
    const auto find = [&](const char* layerName, const char* objectName) -> PlaceSDK::CPlaceObject* {
        for (PlaceSDK::CPlaceLayer* layer : document.GetLayers()) {
            if (std::string(layer->m_name.c_str()) != layerName) {
                continue;
            }
            for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
                if (std::string(object->m_name.c_str()) == objectName) {
                    return object;
                }
            }
        }
        return nullptr;
    };
    if (helper) {
        if (find("Bench", "unit1") == nullptr) {
            throw CGenerationError(layoutName, "the layer 'Bench' has no seat 'unit1'");
        }
        return;
    }
    PlaceSDK::CPlaceObject* station = find("Objects", "AMBULANCE");
    if (station == nullptr) {
        throw CGenerationError(layoutName, "has no first-aid station 'AMBULANCE'");
    }
    for (const char* point : {"unit_rest_pos", "glint_pos"}) {
        const PlaceSDK::CCustomPropertyValue* value = station->GetPropertyValues().FindProperty(point);
        if (value == nullptr || value->definition == nullptr || value->definition->type != PlaceSDK::PropertyControlPoint) {
            throw CGenerationError(layoutName, std::string("the station lacks its point '") + point + "'");
        }
    }
}

bool FindServiceShopItem(int32_t id, SServiceShopItem& item)
{
    switch (id) {
    case EShopItems::SHOP_BENCH_1:
        item = {"BENCH_1", 50, false, false};
        return true;
    case EShopItems::SHOP_BENCH_2:
        item = {"BENCH_2", 60, false, false};
        return true;
    case EShopItems::SHOP_BENCH_3:
        item = {"BENCH_3", 70, false, false};
        return true;
    case EShopItems::SHOP_AMBULANCE:
        item = {"AMBULANCE", 120, false, false};
        return true;
    // The price of one treatment, paid each time a villager is admitted.
    case EShopItems::SHOP_MEDICAL:
        item = {nullptr, 15, true, true};
        return true;
    default:
        return false;
    }
}

std::vector<SSoundEntry> GetServiceSoundEntries()
{
    return {{"game", ESoundKind::Effect, "AMBULANCE", "sounds/ambulance.wav"}};
}

std::vector<uint8_t> MakeServiceSound(const std::string& file)
{
    if (file != "sounds/ambulance.wav") {
        return {};
    }
    // A soft two-tone chime that loops while a patient is treated.
    CSynth synth(22050, 1.6);
    synth.AddNote({EWave::Sine, 0.0, 0.7, 660.0, 660.0, 0.4, 0.01, 0.1, 0.6, 0.2});
    synth.AddNote({EWave::Sine, 0.8, 0.7, 550.0, 550.0, 0.4, 0.01, 0.1, 0.6, 0.2});
    synth.Normalise(0.5f);
    return EncodeWavPcm16(synth);
}

} // namespace DemoData
