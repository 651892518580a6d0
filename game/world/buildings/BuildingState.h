#pragma once

// What the level's villager capacity asks of a house: whether it is built.
// Stand-in: the buildings complete this with their construction, upgrades and save record.
class IBuildingState {
public:
    static constexpr int kBuilt = 2;

    virtual ~IBuildingState() = default;
    virtual int GetBuildingState() const = 0;
    virtual float GetRemainingConstruction() const = 0;

    // Built: state 2, or nothing left to construct.
    bool IsBuilt() const { return GetBuildingState() == kBuilt || GetRemainingConstruction() == 0.0f; }
};
