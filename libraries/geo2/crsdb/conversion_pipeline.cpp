// How a conversion is prepared: a direct pipeline of operations when the two systems allow one,
// else both coordinate managers readied to meet on a hub datum.
#include "libraries/geo2/crsdb/code_predicates.h"
#include "libraries/geo2/crsdb/crs_conversion.h"
#include "libraries/geo2/epsg/bounding_box.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/operations/matrix_operation.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/transformations/helmert_chain.h"
#include "libraries/geo2/wkt/wkt_reader.h"

#include <cmath>

namespace Rux::geo2
{

namespace
{

// Serves both as "no area chosen yet" and as the area code under which a search uses the box last
// given to set_user_area.
constexpr int64_t no_area = epsg_dataset::user_area_code;
constexpr int64_t world_area = 1262;
constexpr double radians_per_degree = 0.017453292519943295;

wkt::wkt_object parse_transformation(epsg_dataset* dataset, int64_t code)
{
  std::string notes;
  return wkt::wkt_object(dataset->transformation_wkt(code, epsg_dataset::transform_form, notes));
}

// Takes either the TRANSFORM node itself, as datum_step_from_node passes it, or a parsed document
// that holds one as a child.
const wkt::wkt_object* first_transform(const wkt::wkt_object& tree)
{
  if (tree.keyword == "TRANSFORM")
    return &tree;
  return tree.child("TRANSFORM");
}

// An endpoint already on the hub needs no transformation of its own, so the parameters in its WKT
// do not count.
bool is_time_dependent(const crs_endpoint& e)
{
  return !e.at_hub && (e.find_named_param("time_dependent_coordinate_frame") ||
                       e.find_named_param("time_dependent_position_vector"));
}

} // namespace

bool crs_endpoint::find_named_param(const std::string& name) const
{
  return wkt && static_cast<const wkt::wkt_object&>(*wkt).find_named("PARAM_MT", name) != nullptr;
}

void crs_conversion::set_transformation_options(transformation* t, int32_t first, int32_t second)
{
  if (t)
    t->set_options(first, second);
}

// A missing endpoint or missing codes count as code 0, so two unknown systems compare as equal.
// With wgs84_compatible_equal set, 4326 and 4258 are no different either; without it they are.
bool crs_conversion::datums_differ() const
{
  const int64_t gs = source && source->codes ? source->codes->geographic_code : 0;
  const int64_t gt = target && target->codes ? target->codes->geographic_code : 0;
  return gs != gt && !(wgs84_compatible_equal && is_wgs84_compatible_code(gs) && is_wgs84_compatible_code(gt));
}

bool crs_conversion::manager_is_plain(coordinate_manager* manager) const
{
  return manager && !manager->get_shift_grid() && !manager->local_grid();
}

bool crs_conversion::supports_direct_pipeline(coordinate_manager* manager) const
{
  if (!manager)
    return false;
  // One transformation of another kind is enough to refuse. A definition that carries no
  // transformation does not stand in the way.
  for (int i = 0; i < manager->transformation_count(); ++i)
  {
    const transformation_definition* d = manager->transformation_at(i);
    const transformation* t = d ? d->get_transformation() : nullptr;
    if (t && t->transformation_kind != transformation_kind::null &&
        t->transformation_kind != transformation_kind::matrix && t->transformation_kind != transformation_kind::grid)
      return false;
  }
  // The source's projection decides, whichever manager is asked about.
  if (source && source->manager)
  {
    if (const map_projection* p = source->manager->get_map_projection())
    {
      const int32_t method = p->method_code();
      if (method == 9818 || method == 9806)
        return false;
    }
  }
  return manager->local_grid() == nullptr;
}

// The datums read along with the transformation go into scratch, and make_datum_pipeline later
// takes them from there as datums 0 and 1. The caller therefore passes the same manager to both
// calls.
std::unique_ptr<transformation> crs_conversion::read_transformation(const wkt::wkt_object& tree,
                                                                    coordinate_manager& scratch)
{
  const wkt::wkt_object* node = first_transform(tree);
  if (!node)
    return nullptr;
  wkt::wkt_reader reader;
  transformation_definition definition;
  if (!reader.read_transformation_definition(*node, definition, scratch) || !definition.get_transformation())
    return nullptr;
  // The definition dies with this call, so the caller gets a clone that it owns.
  return definition.get_transformation()->clone();
}

// Turns one transformation into the datum step. A matrix ends up in datum_pipeline and a grid in
// grid_operation. The old datum_pipeline is dropped even when the call fails, while grid_operation
// changes only when a new grid is ready. Datum 0 of the manager is where the transformation starts
// and datum 1 is where it ends.
bool crs_conversion::make_datum_pipeline(transformation* t, coordinate_manager* manager, bool forward, double pm_source,
                                         double pm_target)
{
  datum_pipeline.reset();
  if (!t || !manager || !manager_is_plain(manager))
    return false;
  geodetic_datum* a = manager->get_datum(0);
  geodetic_datum* b = manager->get_datum(1);
  if (t->transformation_kind == transformation_kind::grid)
  {
    // A grid is built in its forward direction only; a backward request fails here and leaves the
    // caller to look for something else.
    if (!forward || !a || !b)
      return false;
    // The grid runs through a manager of its own that holds the two datums and the grid.
    auto grid = std::make_unique<coordinate_manager>();
    grid->add_survey_datum(*a);
    grid->add_geodetic_datum(*b);
    if (grid->add_transformation(a->name, b->name, t, true) < 0)
      return false;
    // The operations are built from what the manager holds, so both datums and the grid have to be
    // in it by now.
    grid->build_operations();
    grid_operation = std::make_unique<crs_grid_shift>(std::move(grid), a->name, b->name);
    if (source)
      source->hub_kind = hub_coordinate_kind;
    return true;
  }
  if (t->transformation_kind != transformation_kind::matrix)
    return false;
  std::unique_ptr<transform> op = t->create_transform();
  if (!op || !a || !b)
    return false;
  const geodetic_datum* from = a;
  const geodetic_datum* to = b;
  if (!forward)
  {
    // The inverse runs from datum 1 to datum 0, so the ellipsoids have to change places with it.
    // The prime meridians do not: pm_source belongs to the conversion's source in both directions.
    op = op->inverse();
    if (!op)
      return false;
    std::swap(from, to);
  }
  // The meridians come in degrees and the chain takes radians: 2.5 degrees goes in as about
  // 0.04363. Equal meridians need no rotation, so the shorter chain is used.
  if (pm_source != pm_target)
    datum_pipeline = geodetic_chain(prime_meridian(pm_source * radians_per_degree), from->ellipsoid, *op, to->ellipsoid,
                                    prime_meridian(pm_target * radians_per_degree));
  else
    datum_pipeline = geodetic_chain(from->ellipsoid, *op, to->ellipsoid);
  return datum_pipeline != nullptr;
}

// Builds the datum step from a transformation that an endpoint's own WKT carries. Forward leads
// from the endpoint's datum to the hub, so a source is passed with true and a target with false.
bool crs_conversion::datum_step_from_node(const wkt::wkt_object* node, crs_endpoint* endpoint, bool& grid, bool forward)
{
  if (!node || !endpoint)
    return false;
  const double pm_s = source ? source->prime_meridian : 0.0;
  const double pm_t = target ? target->prime_meridian : 0.0;
  if (node->keyword == "TRANSFORM")
  {
    coordinate_manager scratch;
    std::unique_ptr<transformation> t = read_transformation(*node, scratch);
    if (!t)
      return false;
    set_transformation_options(t.get(), 0, 1);
    const bool result = make_datum_pipeline(t.get(), &scratch, forward, pm_s, pm_t);
    // Set even when no pipeline came out, for example for a grid wanted backwards, so that the
    // caller knows a grid was involved.
    grid = t->transformation_kind == transformation_kind::grid;
    return result;
  }
  if (node->keyword == "TOWGS84")
  {
    wkt::wkt_reader reader;
    std::unique_ptr<transformation> t;
    if (!reader.read_towgs84(*node, t) || !t || !endpoint->manager)
      return false;
    // TOWGS84 holds only parameters and names no datums. The two are looked up in the endpoint's
    // manager and added in the order own, hub, which makes them datums 0 and 1 for
    // make_datum_pipeline.
    geodetic_datum* own = endpoint->manager->find_geodetic_datum(endpoint->datum_name);
    geodetic_datum* hub = endpoint->manager->find_geodetic_datum(endpoint->hub_name);
    if (!own || !hub || own == hub)
      return false;
    coordinate_manager scratch;
    scratch.add_survey_datum(*own);
    scratch.add_geodetic_datum(*hub);
    set_transformation_options(t.get(), 0, 1);
    grid = false;
    return make_datum_pipeline(t.get(), &scratch, forward, pm_s, pm_t);
  }
  return false;
}

// The sign of the code gives the direction: a positive code runs the transformation forward, a
// negative one runs the same transformation backwards. Source and target must both be set.
void crs_conversion::use_epsg_transformation(int64_t code)
{
  if (code == 0 || !dataset)
    return;
  transformation_wkt = std::make_unique<wkt::wkt_object>(parse_transformation(dataset, std::llabs(code)));
  coordinate_manager scratch;
  std::unique_ptr<transformation> t = read_transformation(*transformation_wkt, scratch);
  if (!t)
    return;
  set_transformation_options(t.get(), 0, 1);
  const bool keep_grid = grid_operation != nullptr;
  // The grid is set aside because make_datum_pipeline may put another in its place. If the new
  // transformation is a matrix, the old grid comes back and the two stand side by side.
  std::unique_ptr<crs_grid_shift> grid = std::move(grid_operation);
  make_datum_pipeline(t.get(), &scratch, code > 0, source->prime_meridian, target->prime_meridian);
  if (keep_grid && !grid_operation)
    grid_operation = std::move(grid);
}

void crs_conversion::replace_datum_transformation(const std::string& text, bool forward)
{
  direct = true;
  // Only an existing datum step is replaced; a conversion that had none stays without one.
  if (!datum_pipeline)
    return;
  datum_pipeline.reset();
  const wkt::wkt_object tree(text);
  coordinate_manager scratch;
  std::unique_ptr<transformation> t = read_transformation(tree, scratch);
  if (!t)
    return;
  set_transformation_options(t.get(), 0, 1);
  std::unique_ptr<transform> op = t->create_transform();
  if (op && !forward)
    op = op->inverse();
  // Just the operation goes in, without the ellipsoid and prime meridian steps that
  // make_datum_pipeline puts round it.
  if (op)
    datum_pipeline = std::make_unique<combine>(*op);
}

int64_t crs_conversion::find_transformation_for_box(const area_of_use_degrees* box, int64_t s, int64_t t)
{
  if (!box || !dataset)
    return 0;
  // The search below names no_area, which makes it use this box, so the box has to be set first.
  // Note the order west, east, south, north.
  dataset->set_user_area(box->west, box->east, box->south, box->north);
  std::string version;
  return dataset->find_transformation_with_coverage(s, t, no_area, 1, version, 0.75);
}

// Tries to reduce the conversion to source projection, one datum step and target projection. It
// first rules out systems that need more, then settles the area for the searches, then looks for
// the datum step from the most specific source to the most general. True with an empty
// datum_pipeline and no grid means that no datum step is needed.
bool crs_conversion::build_direct(int64_t code, int32_t mode, bool forward)
{
  direct = false;
  if (!source || !target || !source->valid || !target->valid)
    return false;
  if (source->combined_code == 1 || target->combined_code == 1)
  {
    source->at_hub = true;
    target->at_hub = true;
    direct = true;
    grid_status_ = 4;
    return true;
  }
  if (source->has_transformations || target->has_transformations || source->compound || target->compound ||
      !supports_direct_pipeline(source->manager) || !supports_direct_pipeline(target->manager))
    return false;
  if (!dataset || !source->codes || !target->codes)
    return false;

  int64_t area = no_area;
  bool area_from_projection = false;
  if (source->projected && source->manager)
  {
    if (const map_projection* p = source->manager->get_map_projection())
    {
      // Source coordinates have to come out of their projection first, so its inverse is kept; the
      // target needs the forward direction.
      source_inverse = p->inverse();
      area = source->codes->area_code;
      area_from_projection = true;
    }
  }
  if (target->projected && target->manager)
  {
    if (const map_projection* p = target->manager->get_map_projection())
    {
      target_forward = p->clone();
      // When both systems are projected, the target's area replaces the source's set above.
      area = target->codes->area_code;
      area_from_projection = true;
    }
  }
  if (area == no_area)
  {
    const int64_t sa = source->codes->area_code;
    const int64_t ta = target->codes->area_code;
    // A worldwide area says nothing about where the data lies, so the other system's area is used.
    // If both are worldwide, the result is worldwide too.
    if (sa == world_area)
      area = ta;
    else if (ta == world_area)
      area = sa;
    else
    {
      area_of_use_degrees a(-180, 180, -90, 90);
      area_of_use_degrees b(-180, 180, -90, 90);
      if (dataset->find_area(sa, a) && dataset->find_area(ta, b))
      {
        bounding_box ba(a);
        bounding_box bb(b);
        if (!boxes_overlap(ba, bb))
        {
          // Boxes on either side of the 180th meridian can describe the same place with longitudes
          // a full turn apart. A box from 170 to 190 becomes -190 to -170 and then meets one from
          // -180 to -175.
          for (bounding_box* box : {&ba, &bb})
          {
            if (box->max_x > 180.0)
            {
              box->min_x -= 360.0;
              box->max_x -= 360.0;
            }
          }
        }
        const bounding_box i = box_intersection(ba, bb);
        // Boxes that only touch have an intersection of area 0 and are not used. The variable area
        // stays no_area here, so the searches below run on the box set now.
        if (boxes_overlap(ba, bb) && box_area(i) > 0.0)
          dataset->set_user_area(std::min(i.min_x, i.max_x), std::max(i.min_x, i.max_x), std::min(i.min_y, i.max_y),
                                 std::max(i.min_y, i.max_y));
      }
    }
  }

  const double pm_s = source->prime_meridian;
  const double pm_t = target->prime_meridian;
  bool grid = false;
  // One EPSG transformation as the datum step.
  const auto code_step = [&](int64_t c, bool fwd) {
    transformation_wkt = std::make_unique<wkt::wkt_object>(parse_transformation(dataset, c));
    coordinate_manager scratch;
    std::unique_ptr<transformation> t = read_transformation(*transformation_wkt, scratch);
    if (!t)
      return;
    set_transformation_options(t.get(), 0, 1);
    direct = make_datum_pipeline(t.get(), &scratch, fwd, pm_s, pm_t);
    // Noted even if the pipeline failed, so that the last stage looks for an alternative to the
    // grid.
    if (t->transformation_kind == transformation_kind::grid)
      grid = true;
  };

  const int64_t gs = source->codes->geographic_code;
  const int64_t gt = target->codes->geographic_code;
  std::string version;
  if (code != 0)
  {
    std::string notes;
    // A code without any text ends the attempt at once instead of falling back to a search.
    if (dataset->transformation_wkt(code, epsg_dataset::transform_form, notes).empty())
      return false;
    code_step(code, forward);
  }
  else
  {
    bool own_s_clear = true;
    bool own_t_clear = true;
    const wkt::wkt_object* own_s = source->own_transformation(own_s_clear);
    const wkt::wkt_object* own_t = target->own_transformation(own_t_clear);
    if (gs == gt || (wgs84_compatible_equal && is_wgs84_compatible_code(gs) && is_wgs84_compatible_code(gt)))
    {
      // The datums count as equal and neither side brings its own transformation, so the
      // projections alone do the conversion.
      if (!own_s && !own_t)
      {
        direct = true;
        return true;
      }
    }
    int64_t second = 0;
    const int64_t first = default_two_step(dataset, gs, gt, area, second);
    if (first != 0)
      code_step(first, true);
    else
    {
      // An area chosen from the two areas of use (not from a projection) gives way to the target's.
      const int64_t reverse_area = !area_from_projection && area != no_area ? target->codes->area_code : area;
      const int64_t reverse = default_two_step(dataset, gt, gs, reverse_area, second);
      bool searched = false;
      if (reverse == 0)
      {
        // A single datum step can hold the transformation of one side only, so exactly one side
        // must have one. The source's leads to the hub; the target's is run backwards from it.
        if (own_s_clear && own_t_clear && ((own_s != nullptr) != (own_t != nullptr)))
        {
          if (own_s)
            datum_step_from_node(own_s, source.get(), grid, true);
          else
            datum_step_from_node(own_t, target.get(), grid, false);
          direct = datum_pipeline != nullptr || grid_operation != nullptr;
          if (direct)
            return true;
          // Mode 4 ends here rather than going on to search the dataset.
          if (mode == 4)
            return false;
        }
        if (const int64_t t = dataset->find_transformation(gs, gt, area, 0, version))
        {
          code_step(t, true);
          searched = true;
        }
      }
      if (!searched)
      {
        // A default that exists only from target to source rules out the direct route.
        if (reverse != 0)
          return false;
        if (const int64_t t = dataset->find_transformation(gt, gs, area, 0, version))
        {
          transformation_wkt = std::make_unique<wkt::wkt_object>(parse_transformation(dataset, t));
          coordinate_manager scratch;
          std::unique_ptr<transformation> tr = read_transformation(*transformation_wkt, scratch);
          // This transformation has to run backwards, which make_datum_pipeline does for matrices
          // but refuses for grids.
          if (tr && tr->transformation_kind == transformation_kind::matrix)
          {
            set_transformation_options(tr.get(), 0, 1);
            direct = make_datum_pipeline(tr.get(), &scratch, false, pm_s, pm_t);
          }
          else
            transformation_wkt.reset();
        }
      }
    }
  }

  if (!direct)
  {
    bool own_s_clear = true;
    bool own_t_clear = true;
    const wkt::wkt_object* own_s = source->own_transformation(own_s_clear);
    const wkt::wkt_object* own_t = target->own_transformation(own_t_clear);
    if (own_s_clear && own_t_clear)
    {
      // Two transformations would have to meet on a hub, which one datum step cannot express.
      if (own_s && own_t)
        return false;
      bool g = false;
      if (own_s)
        direct = datum_step_from_node(own_s, source.get(), g, true);
      else if (own_t)
        direct = datum_step_from_node(own_t, target.get(), g, false);
      grid = grid || g;
    }
    if (!direct)
    {
      // With one side on the hub, the other is taken to coincide with it. Seven zeros shift
      // nothing, but the step still passes from one ellipsoid to the other.
      const wkt::wkt_object zero("TOWGS84[0,0,0,0,0,0,0]");
      const wkt::wkt_object* node = zero.child_at(0);
      bool g = false;
      if (source->at_hub)
        direct = datum_step_from_node(node, target.get(), g, false);
      else if (target->at_hub)
        direct = datum_step_from_node(node, source.get(), g, true);
      grid = false;
    }
  }

  // A grid gets a companion where the dataset has one: use_epsg_transformation keeps the grid and
  // may add a matrix beside it. If nothing leads to a WGS 84 compatible target such as 4258, a
  // transformation to 4326 is taken in its place.
  if (grid)
  {
    if (const int64_t c = dataset->find_transformation(gs, gt, area, 0, version))
      use_epsg_transformation(c);
    else if (is_wgs84_compatible_code(gt))
    {
      if (const int64_t w = dataset->find_transformation(gs, 4326, area, 0, version))
        use_epsg_transformation(w);
    }
  }
  return direct;
}

bool crs_conversion::prepare_manager_route()
{
  if (!source || !target)
    return false;
  bool result = false;
  if (source->manager && target->manager)
  {
    for (crs_endpoint* e : {source.get(), target.get()})
    {
      // An endpoint on the hub has nowhere to go, so it gets no default transformations.
      if (!e->at_hub)
        e->add_default_transformations(geoid_models);
    }
    // If the source's manager already knows the target's datum, that datum becomes the hub and the
    // target needs no step at all. The branch below does the same the other way round, so the
    // target wins when both would do.
    if ((target->kind & 0xF) == 2 && source->manager->find_geodetic_datum_index(target->datum_name) >= 0)
    {
      source->hub_name = target->datum_name;
      target->hub_name = target->datum_name;
      target->hub_kind = target->kind;
      target->at_hub = true;
      target->valid = true;
    }
    else if ((source->kind & 0xF) == 2 && target->manager->find_geodetic_datum_index(source->datum_name) >= 0)
    {
      source->hub_name = source->datum_name;
      target->hub_name = source->datum_name;
      source->hub_kind = source->kind;
      source->at_hub = true;
      source->valid = true;
    }
    result = source->manager->is_valid() && target->manager->is_valid();
  }
  // Has to come after the hub is chosen, because an endpoint that was just put on the hub no
  // longer counts.
  time_dependent = is_time_dependent(*source) || is_time_dependent(*target);
  return result;
}

} // namespace Rux::geo2
