/*
 * Turns the controller's line record into a survey line, with all the work done in the constructor
 * and the outcome left in the status. Point and single lines are built from the record alone. A
 * route takes its sections through the reader passed in, and falls back to one section between its
 * end points. ProjectSectionReader supplies such a reader over a project file, and both sides
 * share the twelve-value section layout.
 */
#include "Core/session/SurveyLineLoader.h"

#include "libraries/cad/TMProjectFile.h"

#include <cstring>
#include <filesystem>

#include "libraries/geometry/SurveyLine.h"

namespace
{
// The record's name fields may fill their array without a terminating zero, so the length is
// capped at the field size.
std::string Bounded(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}
} // namespace

CSurveyLineLoader::CSurveyLineLoader(CSurveyLine& line, const sLineReference& ref, bool readProjectFile,
                                     bool pointAsLine, const SectionReader& reader)
    : m_line(&line)
{
    // The line is emptied even if nothing can be loaded: an unknown line type leaves it with its
    // names and the status NotLoaded.
    m_line->Clear();
    sLineInfo info;
    info.fileName = Bounded(ref.FileName, sizeof ref.FileName);
    info.lineName = Bounded(ref.LineName, sizeof ref.LineName);
    info.lineType = ref.LineType;
    info.recordNumber = ref.RecordNumber;
    info.colour = ref.Colour;
    m_line->Init(info);
    switch (ref.LineType)
    {
    case CSurveyLine::Point:
        m_line->SetPoint(ref.StartEasting, ref.StartNorthing, 0.0, ref.Value1, ref.Value2, 0.0);
        if (pointAsLine)
            m_line->ExpandPoint(0.01);
        m_status = Loaded;
        break;
    case CSurveyLine::SingleLine:
        m_line->SetSection(ref.StartEasting, ref.StartNorthing, 0.0, ref.EndEasting, ref.EndNorthing, 0.0,
                           ref.StartKPkm * 1000.0, ref.EndKPkm * 1000.0, ref.Radius, ref.Value1, ref.Value2);
        m_status = Loaded;
        break;
    case CSurveyLine::Route: {
        std::error_code ec;
        std::vector<SectionRecord> records;
        // The order matters: calling an empty reader would throw, so it is tested first, and the
        // error code keeps the existence check from throwing.
        if (readProjectFile && reader && std::filesystem::exists(info.fileName, ec) &&
            reader(info.fileName, ref.RecordNumber, records))
        {
            std::vector<sSectionRecord> sections;
            for (const SectionRecord& r : records)
            {
                sSectionRecord s;
                s.startEasting = r[1];
                s.startNorthing = r[2];
                s.startHeight = r[3];
                s.endEasting = r[4];
                s.endNorthing = r[5];
                s.endHeight = r[6];
                // KPs arrive in kilometres and the line takes metres: 1.25 becomes 1250.
                s.startKP = r[7] * 1000.0;
                s.endKP = r[8] * 1000.0;
                s.radius = r[9];
                s.value1 = r[10];
                s.value2 = r[11];
                sections.push_back(s);
            }
            m_line->SetSections(&sections);
            m_status = Loaded;
        }
        if (m_status != Loaded)
        {
            m_line->SetSection(ref.StartEasting, ref.StartNorthing, 0.0, ref.EndEasting, ref.EndNorthing, 0.0,
                               ref.StartKPkm * 1000.0, ref.EndKPkm * 1000.0, ref.Radius, ref.Value1, ref.Value2);
            m_status = LoadedFromEndPoints;
        }
        // Here the end points are what the caller asked for, so the status becomes Loaded.
        // LoadedFromEndPoints remains only when the project file was wanted but gave no sections.
        if (!readProjectFile)
        {
            m_line->ExtendEnd(0.01);
            m_status = Loaded;
        }
        break;
    }
    default: break;
    }
}

CSurveyLineLoader::SectionReader CSurveyLineLoader::ProjectSectionReader()
{
    return [](const std::string& path, int32_t record, std::vector<SectionRecord>& sections) {
        CTMProjectFile project(path.c_str(), TRUE, TRUE, TRUE);
        if (project.m_nStatus != 0)
            return false;
        sTMSegment* segments = nullptr;
        const int n = project.GetRecordPoints(record, &segments);
        // A segment is the section record as it stands: its first eight bytes
        // (record and index) are the value the loader does not read.
        static_assert(sizeof(sTMSegment) == sizeof(SectionRecord));
        for (int i = 0; i < n; ++i)
        {
            SectionRecord section{};
            std::memcpy(section.data(), &segments[i], sizeof section);
            // These bytes hold two integers, which mean nothing when read as a double.
            section[0] = 0.0;
            sections.push_back(section);
        }
        // The array filled in by GetRecordPoints is released here, after its segments are copied.
        delete[] segments;
        return true;
    };
}
