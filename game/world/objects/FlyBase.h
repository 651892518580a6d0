#pragma once

// A sprite that flies over the level: the level updates every flyer once a step and draws them
// above the controls; a flyer that has arrived answers false and is deleted.
// Stand-in: the flying objects complete this with the flight along the layout's spline.
class CKXFlyBase {
public:
    virtual ~CKXFlyBase() = default;
    // False once the flight is over.
    virtual bool Update(float dt) = 0;
    virtual void Draw() = 0;
};
