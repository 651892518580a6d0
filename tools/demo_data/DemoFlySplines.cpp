#include "tools/demo_data/DemoFlySplines.h"

#include <initializer_list>

namespace DemoData {

namespace {

// A point of an open path with the ends of its two handles.
struct SPathPoint {
    float x;
    float y;
    float inX;
    float inY;
    float outX;
    float outY;
};

PlaceTool::SObject Path(const char* name, uint32_t id, std::initializer_list<SPathPoint> points)
{
    PlaceTool::SObject path = PlaceTool::Placed(2, name, id, 0, 0);
    path.shape.closed = false;
    for (const SPathPoint& point : points) {
        PlaceTool::SSplinePoint stored;
        stored.position[0] = point.x;
        stored.position[1] = point.y;
        stored.in[0] = point.inX;
        stored.in[1] = point.inY;
        stored.out[0] = point.outX;
        stored.out[1] = point.outY;
        // Free handles: the layout keeps them as given.
        stored.inKind = 0;
        stored.outKind = 0;
        path.shape.points.push_back(stored);
    }
    return path;
}

} // namespace

PlaceTool::SLayer MakeFlySplinesLayer(uint32_t layerId, uint32_t& nextObjectId)
{
    PlaceTool::SLayer layer;
    layer.savedId = layerId;
    layer.name = "Splines";
    // A rising arch: its middle point is the top, where a flight's control point lies.
    layer.objects.push_back(Path("FlySpline2", nextObjectId++,
                                 {{0, 0, 0, 0, 60, -140},
                                  {300, -200, 160, -200, 440, -200},
                                  {600, 0, 540, -140, 600, 0}}));
    // A high hop that lands steeply.
    layer.objects.push_back(Path("FlySpline3", nextObjectId++,
                                 {{0, 0, 0, 0, 20, -180},
                                  {200, -260, 100, -260, 300, -260},
                                  {450, -180, 380, -250, 520, -110},
                                  {600, 0, 580, -60, 600, 0}}));
    // Two points: the flight is carried onto its ends by turning and scaling alone.
    layer.objects.push_back(Path("FlySourceToDest", nextObjectId++,
                                 {{0, 0, 0, 0, 120, -90}, {400, 0, 280, -90, 400, 0}}));
    return layer;
}

} // namespace DemoData
