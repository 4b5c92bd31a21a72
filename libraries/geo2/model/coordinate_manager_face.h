#pragma once
// The coordinate manager as its parts see it. The manager (coordinate_manager.h) is the front its
// callers use; it keeps the components of the system (projection, engineering datum, units,
// model files) and holds its parts, each with its own state: the datum list, the vertical
// datums, the operation graph with the transformation definitions, the reference datums and the
// conversion chain with its one-entry cache. A part reaches the components only through this
// face, which the manager implements and hands to each part when it builds it. A part that needs
// another is given it by reference, in the order datums, vertical datums, graph, reference
// datums, conversion, so that no part leans on one after it; the few calls that go the other way
// (a changed list drops the graph, a dropped graph empties the cache, a build first ensures the
// datum that plays WGS 84) are asked of the manager here, which hands them on.

#include <string>

namespace Rux::geo2
{

class engineering_datum;
class geodetic_datum;
class model_file_register;
class operation_owner;
class projection;
class unit_of_measure;

class manager_face
{
public:
  // The system's name, for the log.
  virtual const std::string& system_name() const = 0;
  // The owner the graph's operations ask for other operations and the error policies.
  virtual operation_owner& graph_owner() = 0;
  virtual geo2::projection& system_projection() = 0;
  virtual const geo2::projection& system_projection() const = 0;
  virtual geo2::engineering_datum& system_engineering_datum() = 0;
  virtual const geo2::engineering_datum& system_engineering_datum() const = 0;
  virtual unit_of_measure& system_linear_unit() = 0;
  virtual const unit_of_measure& system_linear_unit() const = 0;
  virtual unit_of_measure& system_angular_unit() = 0;
  virtual const unit_of_measure& system_angular_unit() const = 0;
  virtual model_file_register& system_model_files() = 0;

  // Adds a datum as the manager's add_geodetic_datum does.
  virtual int add_datum(const geodetic_datum& datum) = 0;
  // A list or component changed: a built graph is dropped and built again before the next use.
  virtual void components_changed() = 0;
  // The graph was dropped: a cached conversion no longer stands.
  virtual void graph_dropped() = 0;
  // Before a build: the datum that plays WGS 84 is found or added.
  virtual void ensure_reference_datum() = 0;

protected:
  ~manager_face() = default;
};

} // namespace Rux::geo2
