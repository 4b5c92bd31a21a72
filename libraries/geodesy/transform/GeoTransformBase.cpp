/*
 * Loads coordinate definitions from a header record list, a database file or WKT text into a geo2
 * coordinate transform, and answers datum, height and grid questions from them. An init takes a
 * count on the geodetic library, clears the old values, parses into a local manager and adds it to
 * the managers held by the base class. A transform path must then be set up before the height and
 * grid functions have any effect, since they read the target datum from the forward path. Errors
 * in loading and datum searches are written to the error stream, while the height and grid
 * functions turn them into neutral results without a message.
 */
#include "libraries/geodesy/transform/GeoTransformBase.h"

#include <cmath>
#include <exception>
#include <iostream>
#include <set>

#include "libraries/database/HdrList.h"
#include "libraries/geo2/db/vertical_datums.h"
#include "libraries/geo2/db/zlt_decoders.h"
#include "libraries/geo2/db/zlt_parser.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"

namespace
{

namespace g2 = Rux::geo2;

// The kind bit that filter_kind removes unless keep_kind_bit_20 is set.
constexpr uint16_t kKindBit20 = 0x20;
constexpr uint16_t kGeographicEllipsoidal = 0x8212;
constexpr uint16_t kGeographicVertical = 0x8222;

void report(const char* prefix, const std::exception& e)
{
    std::cerr << prefix << e.what() << std::endl;
}

// Runs `body`; on any error writes the prefixed line and gives `failed`.
template <class T, class F> T guarded(const char* prefix, T failed, F&& body)
{
    // T is taken from `failed`, which is why callers that return a pointer cast their nullptr to
    // the full type. Only exceptions derived from std::exception stop here; others pass on to the
    // caller.
    try
    {
        return body();
    }
    catch (const std::exception& e)
    {
        report(prefix, e);
        return failed;
    }
}

} // namespace

CGeoTransformBase::CGeoTransformBase() = default;

// The copy starts without a library count. If it took over library_started, both destructors would
// give back the single count that the source acquired.
CGeoTransformBase::CGeoTransformBase(const CGeoTransformBase& other)
    : g2::coordinate_transform(other), library_started(false), keep_kind_bit_20(other.keep_kind_bit_20)
{}

CGeoTransformBase& CGeoTransformBase::operator=(const CGeoTransformBase& other)
{
    if (this != &other)
        g2::coordinate_transform::operator=(other);
    keep_kind_bit_20 = other.keep_kind_bit_20;
    // The count this object holds stays its own and is given back by its destructor.
    return *this;
}

// An object that was never initialised, or was copied and not initialised since, holds no count
// and gives none back.
CGeoTransformBase::~CGeoTransformBase()
{
    if (library_started)
        stop_library();
}

void CGeoTransformBase::start_library()
{
    // One count per object: a second init keeps the count it holds.
    if (!library_started)
        library_started = AcquireGeodeticLibrary();
}

void CGeoTransformBase::stop_library()
{
    if (library_started)
        ReleaseGeodeticLibrary();
    // Clearing the flag makes a second call do nothing, so each count is given back once.
    library_started = false;
}

// For example, 0x8222 becomes 0x8202 when the bit is not kept, while 0x8212 does not contain it
// and passes unchanged.
uint16_t CGeoTransformBase::filter_kind(uint16_t kind) const
{
    return keep_kind_bit_20 ? kind : uint16_t(kind & ~kKindBit20);
}

// Filters the kinds of both ends before the base class builds the path. The call must name the
// base class, as a plain set_up would call this method again.
bool CGeoTransformBase::set_up(int32_t source_datum, uint16_t source_kind_flags, int32_t target_datum,
                               uint16_t target_kind_flags)
{
    return g2::coordinate_transform::set_up(source_datum, filter_kind(source_kind_flags), target_datum,
                                            filter_kind(target_kind_flags));
}

bool CGeoTransformBase::set_up(const std::string& source_tag, uint16_t source_kind_flags, const std::string& target_tag,
                               uint16_t target_kind_flags)
{
    return g2::coordinate_transform::set_up(source_tag, filter_kind(source_kind_flags), target_tag,
                                            filter_kind(target_kind_flags));
}

// Turns a caller's selector into a datum index: 0 stands for the survey datum, -1 and -2 for WGS
// 84, and other values go through the manager's own lookup. Without a manager the selector comes
// back unchanged, so callers must still check for a manager.
int32_t CGeoTransformBase::resolve_datum(int32_t selector)
{
    g2::coordinate_manager* manager = current_manager();
    if (!manager)
        return selector;
    if (selector == 0)
        return manager->survey_datum_index();
    if (selector == -1 || selector == -2)
        return manager->wgs84_datum_index(true);
    return manager->datum_index(selector);
}

// Runs at the start of each init, inside its try block. As the old values are cleared before
// parsing, a load that fails leaves the object without its earlier definitions.
void CGeoTransformBase::begin_init()
{
    start_library();
    clear_values();
}

void CGeoTransformBase::adopt(const g2::coordinate_manager& manager, bool keep_bit)
{
    // A negative result means that the manager was not added; selecting -1 then drops the current
    // selection.
    if (add_manager(manager) < 0)
        select(-1);
    keep_kind_bit_20 = keep_bit;
}

// Groups the geodetic records by record id, in list order within each id. Null entries and ids
// outside the set are skipped, and a record without data gets size 0 so that no length is given
// for absent bytes.
g2::db::record_index CGeoTransformBase::BuildGeodeticRecordIndex(const CHdrList& HdrList)
{
    static const std::set<int32_t> geodetic{11, 12,  13,  15,  16,  17,  18,  19,  20,  21,  22,
                                            23, 139, 153, 188, 206, 228, 236, 237, 246, 247, 272};
    g2::db::record_index index;
    for (const sHdrEntry* e : HdrList.Entries())
        if (e && e->RecId != 0 && geodetic.count(e->RecId))
            index[e->RecId].push_back({e->data(), e->data() ? size_t(e->Size) : 0});
    return index;
}

// Returns nothing, so a caller learns of a failure from the object's state or the error stream.
// The index is built before the parser's manager is filled from it, and on_initialised runs last,
// when the manager and the bit setting are in place; an exception skips it.
void CGeoTransformBase::init(CHdrList& HdrList, bool keep_bit)
{
    try
    {
        begin_init();
        const g2::db::record_index index = BuildGeodeticRecordIndex(HdrList);
        g2::db::zlt_parser parser;
        g2::db::init(index, &parser.manager(), true);
        adopt(parser.manager(), keep_bit);
        on_initialised();
    }
    catch (const std::exception& e)
    {
        report("CGeoTransformBase::init (CHdrList& HdrList) - ", e);
    }
}

void CGeoTransformBase::init(const std::filesystem::path& database, bool keep_bit)
{
    try
    {
        begin_init();
        // The parser reads the database in its constructor, so a failure there goes straight to
        // the handler and adopt is not reached.
        const g2::db::zlt_parser parser(database, true);
        adopt(parser.manager(), keep_bit);
        on_initialised();
    }
    catch (const std::exception& e)
    {
        report("CGeoTransformBase::init (boost::filesystem::path& database) - ", e);
    }
}

void CGeoTransformBase::init(const std::string& wkt_string, bool keep_bit)
{
    try
    {
        begin_init();
        g2::wkt::wkt_reader reader;
        g2::coordinate_manager manager;
        // Text that the reader rejects adds no manager, yet the bit setting is stored and
        // on_initialised still runs. An exception skips both.
        if (reader.read(wkt_string, manager, true))
            add_manager(manager);
        keep_kind_bit_20 = keep_bit;
        on_initialised();
    }
    catch (const std::exception& e)
    {
        report("CGeoTransformBase::init (std::string& wkt_string) - ", e);
    }
}

// Gives an empty string without a manager. Errors from the writer are not caught here and reach
// the caller.
std::string CGeoTransformBase::get_wkt_string()
{
    g2::coordinate_manager* manager = current_manager();
    if (!manager)
        return {};
    g2::wkt::wkt_writer writer(1);
    return writer.crs_text(*manager, false);
}

// Sets up the path from the horizontal datum that matches the definition to the manager's survey
// datum. False can mean no manager, no matching datum, a refused set-up or an exception.
bool CGeoTransformBase::init_coordinate_transform(const sDatumDef& DatumDef)
{
    return guarded("CGeoTransformBase::init_coordinate_transform (sDatumDef& DatumDef) - ", false, [&] {
        g2::coordinate_manager* manager = current_manager();
        if (!manager)
            return false;
        const g2::geodetic_datum* horizontal = g2::db::find_horizontal_datum(DatumDef, manager);
        if (!horizontal)
            return false;
        // A copy of the name, so the argument does not depend on the datum object while set_up
        // runs.
        const std::string source = horizontal->name;
        return set_up(source, kGeographicEllipsoidal, manager->survey_datum_name(), kGeographicVertical);
    });
}

// Starts again from manager 0 rather than the current one, so vertical datums given to a later
// manager are not carried into the new one.
bool CGeoTransformBase::init_coordinate_manager(const sDatumDef& DatumDef)
{
    return guarded("CGeoTransformBase::init_coordinate_manager (sDatumDef& DatumDef) - ", false, [&] {
        if (!current_manager())
            return false;
        const g2::coordinate_manager* first = managers().coordinate_manager_at(0);
        if (!first)
        {
            select(-1);
            return false;
        }
        // Copied before add_manager is called, because adding to the collection could move or
        // change the element that `first` points to.
        const g2::coordinate_manager copy = *first;
        add_manager(copy);
        // This call has its own guard, so an error inside it is reported under that method's
        // prefix and arrives here as false.
        return init_vertical_datum(DatumDef);
    });
}

bool CGeoTransformBase::init_vertical_datum(const sDatumDef& DatumDef)
{
    return guarded("CGeoTransformBase::init_vertical_datum (sDatumDef& DatumDef) - ", false, [&] {
        g2::coordinate_manager* manager = current_manager();
        if (!manager)
            return false;
        // The old datums and the selected name go first. If no vertical datum can be made from the
        // definition, the name stays empty instead of pointing to a removed datum, and the
        // operations are still rebuilt to match.
        g2::db::clear_vertical_datums(manager);
        manager->set_item_name(g2::item_kind::vertical_datum, "");
        if (const g2::vertical_datum* v = g2::db::make_vertical_datum(DatumDef, manager))
            manager->set_item_name(g2::item_kind::vertical_datum, g2::db::trim_right(v->name));
        manager->build_operations();
        return is_valid();
    });
}

// An exception also gives false, so false does not prove that the two references differ.
bool CGeoTransformBase::check_vertical_datums(const sDatumDef& DatumDef, const sDatumDef& DatumMSL)
{
    return guarded("CGeoTransformBase::check_vertical_datums (sDatumDef& DatumMSL) - ", false,
                   [&] { return g2::db::same_vertical_reference(DatumDef, DatumMSL, current_manager()); });
}

// Null stands both for a datum that was not found and for an error; only the error writes a line.
g2::geodetic_datum* CGeoTransformBase::get_horizontal_datum(const sDatumDef& DatumDef)
{
    return guarded("CGeoTransformBase::get_horizontal_datum (sDatumDef& DatumDef) - ",
                   static_cast<g2::geodetic_datum*>(nullptr),
                   [&] { return g2::db::find_horizontal_datum(DatumDef, current_manager()); });
}

g2::vertical_datum* CGeoTransformBase::get_vertical_datum(const sDatumDef& DatumDef)
{
    return guarded("CGeoTransformBase::get_vertical_datum (sDatumDef& DatumDef) - ",
                   static_cast<g2::vertical_datum*>(nullptr),
                   [&] { return g2::db::find_vertical_datum(DatumDef, current_manager()); });
}

// Searches the managers in order and returns the position of the first that has a match, so the
// lowest index wins. The current selection is not changed, and -1 covers both no match and an
// error.
int CGeoTransformBase::get_horizontal_datum_index(const sDatumDef& DatumDef)
{
    return guarded("CGeoTransformBase::get_horizontal_datum_index (sDatumDef& DatumDef) - ", -1, [&] {
        const int count = managers().size();
        for (int i = 0; i < count; ++i)
            if (g2::coordinate_manager* m = managers().coordinate_manager_at(i))
                if (g2::db::find_horizontal_datum(DatumDef, m))
                    return i;
        return -1;
    });
}

// The same search for the vertical datum; it can stop at a different manager than the horizontal
// one does.
int CGeoTransformBase::get_vertical_datum_index(const sDatumDef& DatumDef)
{
    return guarded("CGeoTransformBase::get_vertical_datum_index (sDatumDef& DatumDef) - ", -1, [&] {
        const int count = managers().size();
        for (int i = 0; i < count; ++i)
            if (g2::coordinate_manager* m = managers().coordinate_manager_at(i))
                if (g2::db::find_vertical_datum(DatumDef, m))
                    return i;
        return -1;
    });
}

const g2::geodetic_datum& CGeoTransformBase::get_datum(int32_t selector)
{
    // Shared by all objects and returned when there is no manager, the index is negative or the
    // datum is not found. The caller therefore gets a valid reference in each of these cases.
    static const g2::geodetic_datum fallback;
    const int32_t index = resolve_datum(selector);
    g2::coordinate_manager* manager = current_manager();
    const g2::geodetic_datum* d = manager && index >= 0 ? manager->get_datum(index) : nullptr;
    return d ? *d : fallback;
}

// Without a matching datum this is the ellipsoid of the shared default datum, so the result can be
// used without a null check but may describe no real ellipsoid.
const g2::datum_ellipsoid& CGeoTransformBase::get_ellipsoid(int32_t selector)
{
    return get_datum(selector).ellipsoid;
}

const g2::datum_meridian& CGeoTransformBase::get_prime_meridian(int32_t selector)
{
    return get_datum(selector).meridian;
}

bool CGeoTransformBase::has_no_definition() const
{
    // Datum 0 at both ends and no unit words; a path never set up (or cleared by an init) holds
    // -1 at both ends and counts the same.
    const g2::transform_path& p = forward_path();
    const bool unset = (p.source.datum_index == 0 && p.target.datum_index == 0) ||
                       (p.source.datum_index == -1 && p.target.datum_index == -1);
    return unset && p.source_units == 0 && p.target_units == 0;
}

// Datum 0 at both ends passes this test as well, which is why the height functions also ask
// has_no_definition. A path from -1 to 3 fails here although has_no_definition is false for it.
bool CGeoTransformBase::has_valid_definition() const
{
    const g2::transform_path& p = forward_path();
    return p.source.datum_index >= 0 && p.target.datum_index >= 0;
}

// Gives the height difference at the point for the path's target datum. The result 0.0 can be a
// true zero, an unset path, a missing value or an error.
double CGeoTransformBase::vertical_separation(const vertex3d& point, uint16_t kind)
{
    g2::coordinate_manager* manager = current_manager();
    if (has_no_definition() || !has_valid_definition() || !manager)
        return 0.0;
    try
    {
        // The name stored in the path is preferred; the index is used to look one up when that
        // name is empty.
        const std::string datum = forward_path().target.datum_name.empty()
                                      ? manager->datum_name(forward_path().target.datum_index)
                                      : forward_path().target.datum_name;
        const double d = manager->height_difference(point, datum, kind, true);
        // NaN is replaced because it would spread through any sum the caller makes with the
        // result.
        return std::isnan(d) ? 0.0 : d;
    }
    catch (const std::exception&)
    {
        return 0.0;
    }
}

// Takes the datum from the selector instead of the path, but a valid path is still required:
// without one the result is 0.0 even for a known datum.
double CGeoTransformBase::vertical_separation(const vertex3d& point, int32_t selector, uint16_t kind)
{
    g2::coordinate_manager* manager = current_manager();
    if (has_no_definition() || !has_valid_definition() || !manager)
        return 0.0;
    try
    {
        const double d = manager->height_difference(point, manager->datum_name(resolve_datum(selector)), kind, true);
        return std::isnan(d) ? 0.0 : d;
    }
    catch (const std::exception&)
    {
        return 0.0;
    }
}

CGeoTransformBase::vertex3d CGeoTransformBase::reduce_height(const vertex3d& point, uint16_t kind)
{
    g2::coordinate_manager* manager = current_manager();
    if (has_no_definition() || !has_valid_definition() || !manager)
        return point;
    try
    {
        const std::string datum = manager->datum_name(forward_path().target.datum_index);
        const double d = manager->height_difference(point, datum, kind, false);
        if (std::isnan(d))
            return point;
        return {point.x, point.y, point.z - d};
    }
    catch (const std::exception&)
    {
        return point;
    }
}

// Works as the overload above, with the datum chosen by the selector; 0 reduces to the survey
// datum.
CGeoTransformBase::vertex3d CGeoTransformBase::reduce_height(const vertex3d& point, int32_t selector, uint16_t kind)
{
    g2::coordinate_manager* manager = current_manager();
    if (has_no_definition() || !has_valid_definition() || !manager)
        return point;
    try
    {
        const double d = manager->height_difference(point, manager->datum_name(resolve_datum(selector)), kind, false);
        if (std::isnan(d))
            return point;
        return {point.x, point.y, point.z - d};
    }
    catch (const std::exception&)
    {
        return point;
    }
}

CGeoTransformBase::vertex3d CGeoTransformBase::grid_difference(const vertex3d& p1, const vertex3d& p2, uint16_t kind)
{
    // This plain difference is the answer when the path has no definition, or when `kind` has a
    // bit of 0x0C set and the points need no conversion. A kind of 0x04 takes this way, 0x10 does
    // not.
    const vertex3d plain{p1.x - p2.x, p1.y - p2.y, p1.z - p2.z};
    if (has_no_definition() || (kind & 0x0C))
        return plain;
    g2::coordinate_manager* manager = current_manager();
    if (!has_valid_definition() || !manager)
        return {};
    const uint16_t target_kind = forward_path().target.kind;
    // Without either of these bits the target is no kind to convert to, so the result is a default
    // vertex, not the plain difference.
    if (!(target_kind & 0x0C))
        return {};
    try
    {
        const int32_t datum = forward_path().target.datum_index;
        // Both points are converted before subtracting, as the difference of unconverted
        // coordinates is not the difference wanted. The same datum stands at both ends, so the
        // conversion changes the kind of coordinates and not the datum.
        const vertex3d a = transform(p1, datum, kind, datum, target_kind);
        const vertex3d b = transform(p2, datum, kind, datum, target_kind);
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    catch (const std::exception&)
    {
        return {};
    }
}
