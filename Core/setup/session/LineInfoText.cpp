/*
 * Writes the properties of one survey line as tab-separated text. BuildLineInfoText starts with
 * the file and name details, adds lengths and bearings for anything but a point, and ends with a
 * coordinate table whose shape depends on the line type. The number formats come from
 * LineInfoFormats by way of the options: Number trims single values, while RowFormat puts the same
 * formats into a table row so that the columns keep their width. A user level above 0 adds flags
 * and scale factors.
 */
#include "Core/setup/session/LineInfoText.h"

#include "Core/session/SurveyLineTransformation.h"
#include "libraries/palette/Palette.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/base/VgaColours.h"
#include "libraries/util/Paths.h"

#include <cmath>

// Number formats are built at run time from the project's decimals (never
// from outside input), as the texts' column widths need.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace Rux::SessionSetup
{
namespace
{
// Trimming removes the padding of formats such as "%9.2lf", which would leave gaps in running
// text.
CString Number(const CString& format, double value)
{
    CString text;
    text.Format(format.GetString(), value);
    text.Trim();
    return text;
}

// A row's pattern with every "%s" replaced by the format of its field, so
// that the numbers are printed untrimmed and keep their column widths.
CString RowFormat(const char* pattern, const std::vector<const CString*>& formats)
{
    // With "%9.2lf" for both fields, "%s\t%s" becomes "%9.2lf\t%9.2lf". The result is itself a
    // format, so the caller must pass one double for each field, in the same order.
    std::string out;
    std::size_t field = 0;
    for (const char* p = pattern; *p; ++p)
    {
        if (p[0] == '%' && p[1] == 's' && field < formats.size())
        {
            out += formats[field++]->GetString();
            ++p;
        }
        else
            out += *p;
    }
    return CString(out.c_str());
}

const char* TypeName(int type)
{
    switch (type)
    {
    case 0: return "Point";
    case 1: return "Single Line";
    case 2: return "Route";
    default: return "Unknown";
    }
}

// Other lines hold a palette index already. For a YLM line the colour is a packed value: its four
// bytes, lowest first, become channels from 0 to 1, and ega_color_index turns them into an index
// that GetVGAColorName can name.
CString ColourName(const CSurveyLine& line)
{
    unsigned index = static_cast<unsigned>(line.GetColour());
    if (line.IsYlmFile())
    {
        const auto c = static_cast<std::uint32_t>(line.GetColour());
        const auto channel = [c](int shift) { return static_cast<float>((c >> shift) & 0xFF) / 255.0f; };
        const Rux::color rgba{channel(0), channel(8), channel(16), channel(24)};
        index = Rux::ega_color_index(rgba);
    }
    return GetVGAColorName(index);
}

// The bearing of the straight line from the start of the first section to the end of the last,
// whatever bends lie between. It is 0 when there are no sections or both ends coincide.
double GridBearing(const CSurveyLine& line)
{
    const auto& sections = line.GetSections();
    if (sections.empty())
        return 0.0;
    const double de = sections.back().GetEndEasting() - sections.front().GetStartEasting();
    const double dn = sections.back().GetEndNorthing() - sections.front().GetStartNorthing();
    if (de == 0.0 && dn == 0.0)
        return 0.0;
    // Easting goes first into atan2, so 0 is north and angles grow clockwise. Due west, with de =
    // -100 and dn = 0, gives -90, which becomes 270 below.
    double bearing = std::atan2(de, dn) * 180.0 / M_PI;
    if (bearing < 0.0)
        bearing += 360.0;
    return bearing;
}

// KP change per unit of length: from 0 to 1002 over a length of 1000 it is 1.002, and it is
// negative when the KP falls along the section. A zero length gives 1.0, which avoids the
// division.
double SectionKpScale(const CSection& s)
{
    return s.GetLength() == 0.0 ? 1.0 : (s.GetEndKP() - s.GetStartKP()) / s.GetLength();
}
} // namespace

// For 4 decimals coord is "%9.4lf" and kp "%9.7lf". Up to 3 decimals, kp and scale keep the
// defaults of sLineInfoFormats.
sLineInfoFormats LineInfoFormats(int decimals)
{
    sLineInfoFormats f;
    f.coord.Format("%%9.%dlf", decimals);
    if (decimals > 3)
    {
        // Route KPs are divided by 1000 before printing, so three more decimals keep the same
        // resolution as the coordinates.
        f.kp.Format("%%9.%dlf", decimals + 3);
        f.scale = "%12.9lf";
    }
    return f;
}

CString LineInfoTitle(int lineType)
{
    CString title;
    title.Format("%s Properties", TypeName(lineType));
    return title;
}

// The parts are appended in display order, with s as scratch text for one row at a time. The
// transformation may be null; the rows with true length and bearing are then left out.
CString BuildLineInfoText(CSurveyLine& line, const sLineInfoOptions& o)
{
    const sLineInfoFormats& f = o.formats;
    const bool advanced = o.advancedUserLevel > 0;
    const int type = line.GetLineType();
    const CString path(line.GetFileName().c_str());
    CString text;
    CString s;
    s.Format("Folder:  \t%s\r\n", GetFolderFromPath(path).GetString());
    text += s;
    s.Format("File:    \t%s\r\n", GetFileNameFromPath(path).GetString());
    text += s;
    s.Format("Type:    \t%s\r\n", TypeName(type));
    text += s;
    s.Format("Color:   \t%s\r\n", ColourName(line).GetString());
    text += s;
    s.Format("Record:  \t%d\r\n", line.GetRecordNumber());
    text += s;
    s.Format("Name:    \t%s\r\n", line.GetLineName().c_str());
    text += s;
    const int flags = line.GetFlags();
    if (advanced)
    {
        // The flags are shown as a hex value followed by words; 0x105 gives "0x105
        // (Show)(Increasing KP)(Surveyed)". Show and KP direction are named in both states, the
        // others only when set.
        CString words;
        words.Format("0x%x ", static_cast<unsigned>(flags));
        words += (flags & 0x1) ? "(Show)" : "(Hidden)";
        if (flags & 0x2)
            words += "(Reversed)";
        words += (flags & 0x4) ? "(Increasing KP)" : "(Decreasing KP)";
        if (flags & 0x100)
            words += "(Surveyed)";
        if (flags & 0x2000)
            words += "(User KP)";
        if (flags & 0x1000)
            words += "(Grid KP)";
        if (flags & 0x4000)
            words += "(True KP)";
        s.Format("\r\nFlags:   \t%s\r\n", words.GetString());
        text += s;
    }
    text += "\r\n";

    const char* reversed = (flags & 0x2) ? "(Reversed)" : "";
    const std::string& d = o.degreeText;
    // A point has no extent, so it gets no length, bearing or scale factor.
    if (type != CSurveyLine::Point)
    {
        const double gridLength = line.GetTotalLength();
        s.Format("Length:  \t%s  (%s) \r\n", Number(f.coord, gridLength).GetString(), "Grid");
        text += s;
        s.Format("Bearing: \t%s%s (%s) %s\r\n", Number(f.coord, GridBearing(line)).GetString(), d.c_str(), "Grid",
                 reversed);
        text += s;
        // The same two figures again, this time from the transformation and marked "True" to tell
        // them from the grid values above.
        if (o.transformation)
        {
            s.Format("Length:  \t%s  (%s) \r\n",
                     Number(f.coord, o.transformation->GetTrueLength(&line, CSurveyLine::WholeLine)).GetString(),
                     "True");
            text += s;
            s.Format("Bearing: \t%s%s (%s) %s\r\n",
                     Number(f.coord, o.transformation->GetTrueDirection(&line, CSurveyLine::WholeLine)).GetString(),
                     d.c_str(), "True", reversed);
            text += s;
        }
        if (advanced)
        {
            s.Format("ScaleFactor: \t%s %s\r\n", Number(f.scale, line.GetLineKPScale()).GetString(),
                     (flags & 0x2000) ? "(User)" : "(Grid)");
            text += s;
        }
    }

    const auto& sections = line.GetSections();
    const int current = line.GetCurrentSectionIndex();
    // The current section if its index is valid, otherwise the first, or null when the line has
    // none. Points and single lines show only this section; with null, just their column headings
    // appear.
    const CSection* section = current >= 0 && current < static_cast<int>(sections.size()) ? &sections[current]
                              : sections.empty()                                          ? nullptr
                                                                                          : &sections.front();
    const CString& c = f.coord;
    if (type == CSurveyLine::Point)
    {
        text += "\r\nEasting  \tNorthing \t   Height \t   Radius \r\n";
        if (section)
        {
            s.Format(RowFormat("%s\t%s\t%s\t%s\r\n", {&c, &c, &c, &c}).GetString(), section->GetStartEasting(),
                     section->GetStartNorthing(), section->GetStartHeight(), section->GetRadius());
            text += s;
        }
    }
    else if (type == CSurveyLine::SingleLine)
    {
        // A radius of 0 means a straight section, so the row is shown only for a curved one.
        if (section && section->GetRadius() != 0.0)
        {
            s.Format("Radius:  \t%s\r\n", Number(c, section->GetRadius()).GetString());
            text += s;
        }
        text += "\r\nEasting  \tNorthing\t   Height\t       MP\t   Length\t  Azimuth\r\n";
        if (section)
        {
            // The advanced row has a seventh field, the KP scale. Pattern, format list and
            // arguments must be changed together, since a mismatch between them would make Format
            // read wrong values.
            if (advanced)
                s.Format(RowFormat("%s\t%s\t%s\t%s\t%s\t%s\t%s\r\n", {&c, &c, &c, &c, &c, &c, &f.scale}).GetString(),
                         section->GetStartEasting(), section->GetStartNorthing(), section->GetStartHeight(),
                         section->GetStartKP(), section->GetLength(), section->GetDirection(),
                         SectionKpScale(*section));
            else
                s.Format(RowFormat("%s\t%s\t%s\t%s\t%s\t%s\r\n", {&c, &c, &c, &c, &c, &c}).GetString(),
                         section->GetStartEasting(), section->GetStartNorthing(), section->GetStartHeight(),
                         section->GetStartKP(), section->GetLength(), section->GetDirection());
            text += s;
            // The end point closes the table; length and azimuth belong to the section as a whole,
            // so dashes fill those columns.
            s.Format(RowFormat("%s\t%s\t%s\t%s\t---------\t---------\r\n", {&c, &c, &c, &c}).GetString(),
                     section->GetEndEasting(), section->GetEndNorthing(), section->GetEndHeight(), section->GetEndKP());
            text += s;
        }
    }
    else if (type == CSurveyLine::Route)
    {
        s.Format("\r\nSections:\t%d\r\n\r\n", static_cast<int>(sections.size()));
        text += s;
        text += "Easting  \tNorthing\t   Height\t       KP\t   Radius\t   Length\t  Azimuth\r\n";
        // The format is the same for each section, so it is built once before the loop. The
        // advanced one adds the centre, the KP scale and the true length after the seven common
        // fields.
        const CString row = advanced ? RowFormat("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\r\n",
                                                 {&c, &c, &c, &f.kp, &c, &c, &c, &c, &c, &f.scale, &f.kp})
                                     : RowFormat("%s\t%s\t%s\t%s\t%s\t%s\t%s\r\n", {&c, &c, &c, &f.kp, &c, &c, &c});
        for (const CSection& sec : sections)
        {
            if (advanced)
            {
                // Without a transformation the value is 0.0, so the row still has an argument for
                // its last field.
                const double trueLength = o.transformation ? o.transformation->GetTrueSectionLength(sec) : 0.0;
                s.Format(row.GetString(), sec.GetStartEasting(), sec.GetStartNorthing(), sec.GetStartHeight(),
                         sec.GetStartKP() / 1000.0, sec.GetRadius(), sec.GetLength(), sec.GetDirection(),
                         sec.GetCentreEasting(), sec.GetCentreNorthing(), SectionKpScale(sec), trueLength);
            }
            else
                s.Format(row.GetString(), sec.GetStartEasting(), sec.GetStartNorthing(), sec.GetStartHeight(),
                         sec.GetStartKP() / 1000.0, sec.GetRadius(), sec.GetLength(), sec.GetDirection());
            text += s;
        }
        // Each row above gives only the start of its section, so the end of the route needs a row
        // of its own.
        if (!sections.empty())
        {
            const CSection& last = sections.back();
            s.Format(RowFormat("%s\t%s\t%s\t%s\t---------\t---------\t---------\r\n", {&c, &c, &c, &f.kp}).GetString(),
                     last.GetEndEasting(), last.GetEndNorthing(), last.GetEndHeight(), last.GetEndKP() / 1000.0);
            text += s;
        }
    }
    return text;
}
} // namespace Rux::SessionSetup
