#pragma once
// The geoid evaluators of the library: a geoid model read from a grid file
// (interpolated bilinearly or by spline) or from a TIN file. Each builds the
// shift definition that reads its file and applies it to heights; the geoid
// evaluator registry keeps one prototype of each under "bilinear", "spline"
// and "tin" and clones the one a model names.

#include <memory>

#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/shift/tin_operation.h"

namespace Rux::geo2
{

class geoid_evaluator_registry;

class geoid_grid : public geoid
{
public:
  std::unique_ptr<geoid> clone() const override { return std::make_unique<geoid_grid>(*this); }
  std::unique_ptr<operation_builder> create_height_model() const override;
  virtual std::unique_ptr<shift> create_shift() const { return std::make_unique<shift_grid>(); }
  virtual void configure_shift(shift& definition) const;
};

class geoid_grid_bilinear : public geoid_grid
{
public:
  std::unique_ptr<geoid> clone() const override { return std::make_unique<geoid_grid_bilinear>(*this); }
  void configure_shift(shift& definition) const override;
};

class geoid_grid_spline : public geoid_grid
{
public:
  std::unique_ptr<geoid> clone() const override { return std::make_unique<geoid_grid_spline>(*this); }
  void configure_shift(shift& definition) const override;
};

class geoid_tin : public geoid
{
public:
  std::unique_ptr<geoid> clone() const override { return std::make_unique<geoid_tin>(*this); }
  std::unique_ptr<operation_builder> create_height_model() const override;
  virtual std::unique_ptr<shift> create_shift() const { return std::make_unique<shift_tin>(); }
  virtual void configure_shift(shift& definition) const;
};

// The kind a geoid's definition works in, from the model's coordinate unit.
void configure_geoid_shift(const geoid& model, shift& definition);

// A TIN stored as a project file is read from the geometry block file beside it: the name's
// ".pro" (any case) becomes ".ylmvom" and the layer name is cleared. False when nothing changed.
bool redirect_pro_model(geoid& model);

// The three standard evaluators, in the order "bilinear", "spline", "tin".
void register_geoid_prototypes(geoid_evaluator_registry& registry);

} // namespace Rux::geo2
