#pragma once
// The front end through which the controller's own code converts coordinates with the geodetic
// library: a coordinate transform that loads its reference system from the geodetic header
// records of an open survey database, from a database file or from WKT, resolves the vertical
// datum definitions the database keeps (chart datum, mean water level) against what it loaded,
// and reduces heights by the separation of its target.
//
// Each init takes one count of the process-wide library start and the destructor gives it back,
// so a transform never ends the library under another user. Failures never reach the caller:
// each operation writes one line to the standard error stream (its method, the parameter in
// parentheses, " - ", the error's text) and answers false, null or -1.
//
// Threads: one thread at a time, as for the coordinate transform it is.
#include <cstdint>
#include <filesystem>
#include <string>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/db/record_index.h"
#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/operations/coordinate_transform.h"

class CHdrList;
struct sHdrFixedNodeRecord;
struct sHdrDgpsSourceRecord;
struct sNodeDef;
struct sShortNodeDef;
struct sPositionHeader;
struct sPositionValues;
struct sGridPositionRecord;
struct sCartesianPositionRecord;
namespace Rux::Results
{
struct sNodeResult;
}

namespace Rux::geo2
{
class geodetic_datum;
class vertical_datum;
class datum_ellipsoid;
class datum_meridian;
} // namespace Rux::geo2

class CGeoTransformBase : public Rux::geo2::coordinate_transform
{
public:
    using vertex3d = Rux::geo2::vertex3d;

    CGeoTransformBase();
    // A copy holds no count of the library start.
    CGeoTransformBase(const CGeoTransformBase& other);
    CGeoTransformBase& operator=(const CGeoTransformBase& other);
    ~CGeoTransformBase() override;

    // Both kinds pass through filter_kind first.
    using Rux::geo2::coordinate_transform::set_up;
    bool set_up(int32_t source_datum, uint16_t source_kind_flags, int32_t target_datum,
                uint16_t target_kind_flags) override;
    bool set_up(const std::string& source_tag, uint16_t source_kind_flags, const std::string& target_tag,
                uint16_t target_kind_flags) override;

    virtual void enable_kind_bit_20() { keep_kind_bit_20 = true; }
    virtual void disable_kind_bit_20() { keep_kind_bit_20 = false; }
    // Called at the end of every init that raised no error.
    virtual void on_initialised() = 0;
    // 0: the survey datum; -1, -2: the WGS 84 datum; else the manager's datum for the selector.
    virtual int32_t resolve_datum(int32_t selector);
    // The kind without bit 0x20 unless the bit is kept.
    virtual uint16_t filter_kind(uint16_t kind) const;

    void start_library();
    void stop_library();

    void init(CHdrList& HdrList, bool keep_bit);
    void init(const std::filesystem::path& database, bool keep_bit);
    void init(const std::string& wkt_string, bool keep_bit);

    // The geodetic records of a header list by record id; the views point into the list.
    static Rux::geo2::db::record_index BuildGeodeticRecordIndex(const CHdrList& HdrList);

    std::string get_wkt_string();

    bool init_coordinate_transform(const sDatumDef& DatumDef);
    bool init_coordinate_manager(const sDatumDef& DatumDef);
    bool init_vertical_datum(const sDatumDef& DatumDef);
    bool check_vertical_datums(const sDatumDef& DatumDef, const sDatumDef& DatumMSL);

    Rux::geo2::geodetic_datum* get_horizontal_datum(const sDatumDef& DatumDef);
    Rux::geo2::vertical_datum* get_vertical_datum(const sDatumDef& DatumDef);
    int get_horizontal_datum_index(const sDatumDef& DatumDef);
    int get_vertical_datum_index(const sDatumDef& DatumDef);

    // The current manager's datum for the selector, else the library's default object.
    const Rux::geo2::geodetic_datum& get_datum(int32_t selector);
    const Rux::geo2::datum_ellipsoid& get_ellipsoid(int32_t selector);
    const Rux::geo2::datum_meridian& get_prime_meridian(int32_t selector);

    double vertical_separation(const vertex3d& point, uint16_t kind);
    double vertical_separation(const vertex3d& point, int32_t selector, uint16_t kind);
    vertex3d reduce_height(const vertex3d& point, uint16_t kind);
    vertex3d reduce_height(const vertex3d& point, int32_t selector, uint16_t kind);
    vertex3d grid_difference(const vertex3d& p1, const vertex3d& p2, uint16_t kind);

    // Record positions (RecordPositions.cpp). A record that does not define a
    // point gives the empty coordinate, and its transforms give (0, 0, 0).
    using coordinate = Rux::geo2::coordinate;
    using sNodeResult = Rux::Results::sNodeResult;
    coordinate ToCoordinate(const sHdrFixedNodeRecord& record);
    coordinate ToCoordinate(const sHdrDgpsSourceRecord& record);
    coordinate ToCoordinate(const sNodeDef& record);
    coordinate ToCoordinate(const sShortNodeDef& record);
    // The header's datum and height kind go into the values first when the header is defined.
    coordinate ToCoordinate(const sPositionHeader& header, sPositionValues& values);
    coordinate ToCoordinate(const sGridPositionRecord& record);
    coordinate ToCoordinate(const sCartesianPositionRecord& record);
    coordinate ToCoordinate(const sNodeResult& record);

    // To (selector, kind); grid positions and node results answer from what they
    // store when they hold the asked form.
    vertex3d TransformRecord(const sHdrFixedNodeRecord& record, int32_t selector, uint16_t kind);
    vertex3d TransformRecord(const sHdrDgpsSourceRecord& record, int32_t selector, uint16_t kind);
    vertex3d TransformRecord(const sNodeDef& record, int32_t selector, uint16_t kind);
    vertex3d TransformRecord(const sShortNodeDef& record, int32_t selector, uint16_t kind);
    vertex3d TransformRecord(const sPositionHeader& header, sPositionValues& values, int32_t selector, uint16_t kind);
    vertex3d TransformRecord(const sGridPositionRecord& record, int32_t selector, uint16_t kind);
    vertex3d TransformRecord(const sCartesianPositionRecord& record, int32_t selector, uint16_t kind);
    vertex3d TransformRecord(const sNodeResult& record, int32_t selector, uint16_t kind);
    // To a CRS or datum given by name.
    vertex3d TransformRecordByName(const sHdrFixedNodeRecord& record, const std::string& name, uint16_t kind);
    vertex3d TransformRecordByName(const sHdrDgpsSourceRecord& record, const std::string& name, uint16_t kind);
    vertex3d TransformRecordByName(const sNodeDef& record, const std::string& name, uint16_t kind);
    vertex3d TransformRecordByName(const sShortNodeDef& record, const std::string& name, uint16_t kind);
    vertex3d TransformRecordByName(const sPositionHeader& header, sPositionValues& values, const std::string& name,
                                   uint16_t kind);
    vertex3d TransformRecordByName(const sGridPositionRecord& record, const std::string& name, uint16_t kind);
    vertex3d TransformRecordByName(const sCartesianPositionRecord& record, const std::string& name, uint16_t kind);
    vertex3d TransformRecordByName(const sNodeResult& record, const std::string& name, uint16_t kind);
    // The values' first value, second value and height become the transformed point.
    bool TransformPositionInPlace(const sPositionHeader& header, sPositionValues& values, int32_t selector,
                                  uint16_t kind);
    // Fills the other representation of a fixed node: a geographic node gets its
    // grid position, any other its latitude and longitude.
    bool UpdateFixedNodePosition(sHdrFixedNodeRecord& record);
    // The height becomes the two stored height terms plus the vertical separation.
    bool ReduceFixedNodeHeight(sHdrFixedNodeRecord& record);
    // a - b on the survey grid; zero for the same node.
    vertex3d NodeDefDifference(const sNodeDef& a, const sNodeDef& b);

    bool library_started = false;
    bool keep_kind_bit_20 = false;

private:
    void begin_init();
    void adopt(const Rux::geo2::coordinate_manager& manager, bool keep_bit);
    bool has_no_definition() const;
    bool has_valid_definition() const;
    coordinate RecordCoordinate(int32_t selector, uint16_t kind, const vertex3d& point, bool defined);
    vertex3d TransformCoordinate(const coordinate& c, int32_t selector, uint16_t kind);
    vertex3d TransformCoordinateByName(const coordinate& c, const std::string& name, uint16_t kind);
};
