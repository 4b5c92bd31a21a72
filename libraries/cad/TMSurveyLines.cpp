/*
 * Copies planned lines between survey line sections, project records and flat segment arrays, with
 * sSectionRecord as the form in between. Writing a line turns N sections into a set of N + 1
 * vertices; reading asks the project for segments and turns them back into sections. KPs are
 * divided by 1000 on the way into a project or segment and multiplied by 1000 on the way out. Set
 * members are changed by reading a point, replacing some fields and putting it back, and the
 * radius points are rebuilt after that.
 */
#include "libraries/cad/TMSurveyLines.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "libraries/palette/Palette.h"

namespace
{
// A negative current index counts as no choice and gives section 0. The callers test the result
// for null before they use it.
const CSection* CurrentSection(const CSurveyLine& line)
{
    const int index = line.GetCurrentSectionIndex();
    return line.GetSection(index >= 0 ? index : 0);
}

// KPs become metres here: a startKP of 1.25 gives 1250. SurveyLineToSegments does the reverse, so
// the two must change together.
sSectionRecord FromSegment(const sTMSegment& s)
{
    sSectionRecord r;
    r.startEasting = s.startEasting;
    r.startNorthing = s.startNorthing;
    r.startHeight = s.startHeight;
    r.endEasting = s.endEasting;
    r.endNorthing = s.endNorthing;
    r.endHeight = s.endHeight;
    r.radius = s.radius;
    r.startKP = s.startKP * 1000.0;
    r.endKP = s.endKP * 1000.0;
    r.value1 = s.attr1;
    r.value2 = s.attr2;
    return r;
}

int32_t StoredColour(const CSurveyLine& line)
{
    if (!line.IsYlmFile())
        return line.GetColour();
    // Geometry block files keep RGBA; projects keep palette indices.
    const uint32_t word = static_cast<uint32_t>(line.GetColour());
    // Red sits in the lowest byte and alpha in the highest: the word 0xFF0000FF gives red 1, green
    // 0, blue 0 and alpha 1.
    Rux::color c;
    c.red = static_cast<float>(word & 0xFF) / 255.0f;
    c.green = static_cast<float>((word >> 8) & 0xFF) / 255.0f;
    c.blue = static_cast<float>((word >> 16) & 0xFF) / 255.0f;
    c.alpha = static_cast<float>((word >> 24) & 0xFF) / 255.0f;
    return static_cast<int32_t>(Rux::ega_color_index(c));
}

std::vector<sSectionRecord> Records(const CSurveyLine& line)
{
    std::vector<sSectionRecord> records;
    for (const CSection& s : line.GetSections())
    {
        sSectionRecord r;
        s.GetRecord(r);
        records.push_back(r);
    }
    return records;
}
} // namespace

int32_t WriteSurveyLineRecord(const CSurveyLine& line, CTMProjectFile& project)
{
    project.SetProjectPath(line.GetFileName().c_str());
    const int32_t colour = StoredColour(line);
    // Cut to the limit because the memcpy for a point copies name.size() + 1 bytes, the closing
    // zero included, into the fixed array info.name.
    const std::string name = line.GetLineName().substr(0, Rux::tm::TM_RECORD_NAME_MAX);
    const int type = line.GetLineType();
    if (type == CSurveyLine::Point)
    {
        const CSection* s = CurrentSection(line);
        if (!s)
            return -1;
        sSectionRecord r;
        s->GetRecord(r);
        sTMRecInfo info{};
        std::memcpy(info.name, name.c_str(), name.size() + 1);
        info.layer = -1;
        info.colour = colour;
        sTMPoint point{};
        point.easting = r.startEasting;
        point.northing = r.startNorthing;
        point.height = r.startHeight;
        point.attr.radius1 = r.radius;
        point.attr.attr1 = r.value1;
        point.attr.attr2 = r.value2;
        const int record = project.NewPointRecord(info, point);
        // Zero counts as a failure like a negative number, so callers see one failure value, -1.
        return record > 0 ? record : -1;
    }
    if (type != CSurveyLine::SingleLine && type != CSurveyLine::Route)
        return -1;
    const std::vector<sSectionRecord> records = Records(line);
    if (records.empty())
        return -1;
    // The vertices are the first section's start and then each section's end, so 3 sections give 4
    // vertices. A section that starts elsewhere than the previous one ends has that start position
    // dropped.
    std::vector<double> x{records[0].startEasting}, y{records[0].startNorthing}, z{records[0].startHeight};
    for (const sSectionRecord& r : records)
        x.push_back(r.endEasting), y.push_back(r.endNorthing), z.push_back(r.endHeight);
    const int set = project.NewSet(x.data(), y.data(), z.data(), static_cast<int>(x.size()), name.c_str(), -1, colour);
    if (set <= 0)
        return -1;
    for (size_t k = 0; k < records.size(); ++k)
    {
        const sSectionRecord& r = records[k];
        // Members count from 1, and section k lies between members k + 1 and k + 2: the first
        // section has members 1 and 2.
        const int member = static_cast<int>(k) + 1;
        // Each point is read before it is changed, so the coordinates stored by NewSet stay as
        // they are.
        sTMPoint p{};
        if (project.GetSetPoint(set, p, member))
        {
            p.attr.kp = r.startKP / 1000.0;
            p.attr.radius1 = r.radius;
            p.attr.attr1 = r.value1;
            p.attr.attr2 = r.value2;
            project.PutSetPoint(set, p, member);
        }
        // The end values are written first and the next section's start
        // values over them, so the start values win at inner vertices.
        if (project.GetSetPoint(set, p, member + 1))
        {
            // No radius is set here, since a radius belongs to the start vertex of its section. An
            // endKP of 2500 is stored as 2.5.
            p.attr.kp = r.endKP / 1000.0;
            p.attr.attr1 = r.value1;
            p.attr.attr2 = r.value2;
            project.PutSetPoint(set, p, member + 1);
        }
    }
    // Must follow the loop, because NewSet receives no radii and the members get theirs only
    // there.
    project.UpdateAllRadiusPoints();
    return set;
}

bool UpdateSurveyLineRecord(const CSurveyLine& line, CTMProjectFile& project, int32_t record)
{
    sTMLineInfo info{};
    if (!project.GetLineInfo(record, info))
        return false;
    if (info.lineType == 0)
    {
        sTMRecInfo rec{};
        sTMPoint point{};
        const CSection* s = CurrentSection(line);
        // rec is read here and handed back unchanged below, so the record keeps its own name and
        // colour whatever the line has.
        if (!s || !project.GetPointRecord(record, rec, point))
            return false;
        sSectionRecord r;
        s->GetRecord(r);
        point.easting = r.startEasting;
        point.northing = r.startNorthing;
        point.height = r.startHeight;
        point.attr.radius1 = r.radius;
        point.attr.radius2 = 0.0;
        project.UpdatePointRecord(record, rec, point);
        project.UpdateAllRadiusPoints();
        project.ValidateRecords();
        return true;
    }
    if (info.lineType != 1 && info.lineType != 2)
        return false;
    sTMSegment* raw = nullptr;
    const int n = project.GetRecordPoints(record, &raw);
    // Takes ownership at once, so the early return below frees the array too. Just the count n is
    // used here, not the segments.
    std::unique_ptr<sTMSegment[]> segments(raw);
    const std::vector<sSectionRecord> records = Records(line);
    // Compared before the radius points are removed, so a mismatch leaves the record untouched.
    if (n != static_cast<int>(records.size()))
        return false;
    // Members are addressed without the radius points, which are rebuilt.
    project.RemoveRadiusPoints(record);
    bool written = false;
    for (size_t k = 0; k < records.size(); ++k)
    {
        const sSectionRecord& r = records[k];
        const int member = static_cast<int>(k) + 1;
        sTMPoint p{};
        if (project.GetSetPoint(record, p, member))
        {
            p.easting = r.startEasting;
            p.northing = r.startNorthing;
            p.height = r.startHeight;
            p.attr.kp = r.startKP / 1000.0;
            p.attr.attr1 = r.value1;
            p.attr.radius1 = r.radius;
            // PutSetPoint stands before the || so that it runs for each member; the other way
            // round, it would be skipped after the first success.
            written = project.PutSetPoint(record, p, member) || written;
        }
        // At an inner vertex the next pass replaces this position and KP with the start of its own
        // section; the last member keeps them.
        if (project.GetSetPoint(record, p, member + 1))
        {
            p.easting = r.endEasting;
            p.northing = r.endNorthing;
            p.height = r.endHeight;
            p.attr.kp = r.endKP / 1000.0;
            p.attr.attr1 = r.value2;
            written = project.PutSetPoint(record, p, member + 1) || written;
        }
    }
    if (written)
    {
        project.UpdateAllRadiusPoints();
        project.ValidateRecords();
    }
    return written;
}

bool ReadSurveyLineRecord(CTMProjectFile& project, int32_t record, CSurveyLine& line)
{
    // Cleared before the lookup, so a record that is not found leaves no old sections behind.
    line.Clear();
    sTMLineInfo info{};
    if (!project.GetLineInfo(record, info))
        return false;
    sLineInfo init;
    init.fileName = info.fileName;
    init.lineName = info.lineName;
    init.lineType = info.lineType;
    init.recordNumber = info.record;
    init.colour = info.colour;
    line.Init(init);
    if (info.lineType == 0)
    {
        sTMRecInfo rec{};
        sTMPoint point{};
        if (project.GetPointRecord(record, rec, point))
            line.SetPoint(point.easting, point.northing, point.height, point.attr.attr1, point.attr.attr2,
                          point.attr.radius1);
    }
    else
    {
        sTMSegment* raw = nullptr;
        const int n = project.GetRecordPoints(record, &raw);
        std::unique_ptr<sTMSegment[]> segments(raw);
        std::vector<sSectionRecord> records;
        // The pointer is tested as well as the count, so a null array gives an empty list instead
        // of a crash.
        for (int i = 0; i < n && segments; ++i)
            records.push_back(FromSegment(segments[i]));
        line.SetSections(&records);
    }
    return line.GetSectionCount() > 0;
}

bool SurveyLineToSegments(const CSurveyLine& line, sTMSegment* segments, int count)
{
    // A count below the number of sections is allowed and copies just the first ones; a larger one
    // would ask for sections that do not exist.
    if (!segments || count <= 0 || count > line.GetSectionCount())
        return false;
    for (int k = 0; k < count; ++k)
    {
        sSectionRecord r;
        line.GetSection(k)->GetRecord(r);
        // Filled field by field through a reference, because assigning a whole new segment would
        // wipe the fields that must stay.
        sTMSegment& s = segments[k];
        s.startEasting = r.startEasting;
        s.startNorthing = r.startNorthing;
        s.startHeight = r.startHeight;
        s.endEasting = r.endEasting;
        s.endNorthing = r.endNorthing;
        s.endHeight = r.endHeight;
        s.startKP = r.startKP / 1000.0;
        s.endKP = r.endKP / 1000.0;
        s.radius = r.radius;
        s.attr1 = r.value1;
        s.attr2 = r.value2;
    }
    return true;
}

bool SegmentsToSurveyLine(const sTMSegment* segments, int count, CSurveyLine& line)
{
    if (!segments || count <= 0)
        return false;
    sLineInfo init;
    // One segment makes type 1 and more make type 2, the two types that UpdateSurveyLineRecord
    // handles as sets.
    init.lineType = count == 1 ? 1 : 2;
    init.recordNumber = -1;
    init.colour = 14;
    line.Init(init);
    std::vector<sSectionRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back(FromSegment(segments[i]));
    line.SetSections(&records);
    // Compares what SetSections kept with what it was given: if 5 segments leave 4 sections the
    // result is false, although the line has already been changed.
    return line.GetSectionCount() == count;
}
