#pragma once
// A small chain of 3D point transforms: a shift, an attitude rotation and a
// combined chain that runs its steps in order and can run an inverse chain.
// Callers place an outline given in a local frame into the survey frame by
// chaining an attitude step and a shift step.
#include <memory>
#include <vector>

#include "libraries/geodesy/chart/RotMat3D.h"

namespace Rux::GeoOld
{
class CTransform
{
public:
    virtual ~CTransform() = default;
    // Toggles the inverted state; returns the new state.
    virtual bool Invert() = 0;
    virtual sPoint3D& Apply(sPoint3D& out, sPoint3D in) const = 0;
    // A new copy owned by the caller.
    virtual std::unique_ptr<CTransform> Clone() const = 0;
};

class CShiftTransform : public CTransform
{
public:
    bool Invert() override { return inverted = !inverted; }
    // in + (dx, dy, dz), or minus it when inverted.
    sPoint3D& Apply(sPoint3D& out, sPoint3D in) const override;
    std::unique_ptr<CTransform> Clone() const override { return std::make_unique<CShiftTransform>(*this); }

    bool inverted = false;
    double dx = 0.0, dy = 0.0, dz = 0.0;
};

class CAttitudeTransform : public CTransform
{
public:
    bool Invert() override { return inverted = !inverted; }
    // The order-0 attitude matrix (degrees) applied; an inverted step passes
    // points through unchanged, as the chains built in the system rely on.
    sPoint3D& Apply(sPoint3D& out, sPoint3D in) const override;
    std::unique_ptr<CTransform> Clone() const override { return std::make_unique<CAttitudeTransform>(*this); }

    bool inverted = false;
    double roll = 0.0, pitch = 0.0, heading = 0.0; // degrees
};

class CCombinedTransform : public CTransform
{
public:
    CCombinedTransform() = default;
    CCombinedTransform(const CCombinedTransform& other);
    CCombinedTransform& operator=(const CCombinedTransform& other);

    bool Invert() override { return inverted = !inverted; }
    // The steps of the forward list in order (the inverse list when inverted).
    sPoint3D& Apply(sPoint3D& out, sPoint3D in) const override;
    std::unique_ptr<CTransform> Clone() const override { return std::make_unique<CCombinedTransform>(*this); }

    // Appends a copy of step; with alsoInverse an inverted copy goes to the
    // front of the inverse list, so that list undoes the chain.
    void Add(const CTransform& step, bool alsoInverse);

    std::vector<std::unique_ptr<CTransform>> forward;
    std::vector<std::unique_ptr<CTransform>> inverse;
    bool inverted = false;
};
} // namespace Rux::GeoOld
