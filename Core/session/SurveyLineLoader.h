#pragma once
// CSurveyLineLoader: fills a survey line from the record in which the
// controller document keeps the line the operator works on. A point becomes a
// point line, a single line one section, and a route either the sections of
// its line-database project file or, without the file, the straight line
// between its end points.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSurveyLine;

// The controller document's record of its current line.
struct sLineReference
{
    char FileName[260];
    char LineName[88];
    int32_t LineType;
    double StartEasting;
    double StartNorthing;
    double EndEasting;
    double EndNorthing;
    double Value1;
    double Value2;
    double Radius;
    double StartKPkm;
    double EndKPkm;
    int32_t Colour;
    int32_t RecordNumber;
};

class CSurveyLineLoader
{
public:
    // A section record of a line-database project file: an unused first
    // value, start E N Z, end E N Z, start and end KP (km), radius, value1,
    // value2.
    using SectionRecord = std::array<double, 12>;
    // Reads the sections of one record of a project file; false when the file
    // cannot be opened.
    using SectionReader =
        std::function<bool(const std::string& path, int32_t record, std::vector<SectionRecord>& sections)>;

    enum Status : int32_t
    {
        NotLoaded = 0,
        Loaded = 1,
        LoadedFromEndPoints = 2,
    };

    // The reader over a line-database project: the segments of a set record
    // (GetRecordPoints), KPs in kilometres.
    static SectionReader ProjectSectionReader();

    CSurveyLineLoader(CSurveyLine& line, const sLineReference& reference, bool readProjectFile, bool pointAsLine,
                      const SectionReader& reader = {});
    virtual ~CSurveyLineLoader() = default;

    int32_t GetStatus() const { return m_status; }

private:
    int32_t m_status = NotLoaded;
    CSurveyLine* m_line;
};
