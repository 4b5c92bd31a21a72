#pragma once
// The reference datums of a coordinate manager, a part of the manager (coordinate_manager.h):
// which datum plays WGS 84 (or a GRS 1980 based datum), how it was found (reference_kind), adding
// one tied to the closest datum by a null transformation when the system has none, and the single
// Helmert matrix from the survey datum to WGS 84.

#include <memory>
#include <string>
#include <vector>

namespace Rux::geo2
{

class datum_list;
class geodetic_datum;
class manager_face;
class operation_graph;
class transformation_matrix;

class reference_datums
{
public:
  reference_datums(manager_face& manager, datum_list& datums, operation_graph& graph)
      : manager_(manager), datums_(datums), graph_(graph)
  {}
  reference_datums(const reference_datums&) = delete;
  reference_datums& operator=(const reference_datums&) = delete;

  // Forgets which datum plays WGS 84 and how it was found (the datum list was emptied).
  void reset();
  // How the other manager's reference was found; its index is found again here.
  void copy_kind_from(const reference_datums& other) { kind_ = other.kind_; }

  // The manager's calls of the same names (wgs84_datum_index, ensure_wgs84_datum, ...).
  int wgs84_datum_index(bool allow_itrf);
  int find_wgs84_datum_index(bool allow_itrf) const;
  int grs80_datum_index(bool allow_itrf) const;
  bool ensure_wgs84_datum(bool allow_itrf);
  bool ensure_grs80_datum(bool allow_itrf);
  geodetic_datum* wgs84_datum();
  std::string wgs84_datum_name();
  std::string reference_datum_name(bool reference);
  void set_wgs84_datum(const std::string& name);
  void set_reference(int kind, int index);
  void force_reference(int kind, int index);
  int reference_kind();
  int stored_kind() const { return kind_; }
  int stored_index() const { return index_; }
  bool wgs84_is_defined();
  std::unique_ptr<transformation_matrix> survey_datum_to_wgs84_matrix();

private:
  void note_reference(int kind, int index);
  int create_reference_datum(const geodetic_datum& reference, bool wgs84);
  int choose_tie_candidate(const std::vector<int>& candidates);

  manager_face& manager_;
  datum_list& datums_;
  operation_graph& graph_;
  int wgs84_index_ = -1;
  int kind_ = -1;
  int index_ = -1;
};

} // namespace Rux::geo2
