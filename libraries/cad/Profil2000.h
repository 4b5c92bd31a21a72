#pragma once
// CProfil2000: river survey data in the Profil2000 column layout (semicolon
// separated, German column names, decimal commas) imported into a
// line-database project. A header line maps the columns; each data line is a
// single point (Typ 1) or a point of a line under construction (Typ 2 first,
// 3 further, 4 last): two points make a cross-section, more a fairway line.
// In geoid mode the cross-sections go to "GEOIDPOINTS", and when the importer
// is destroyed a corridor area around all of them and a left, centre and right
// line along the river are added for the geoid and level models.
//
// One importer serves one file: construct, set m_strSourceFile, pass every
// line to ParseLine, read m_nGeoidSections, destroy. The line under
// construction belongs to the importer, so imports can run side by side on
// different projects. A data line shorter than its mapped columns raises
// std::invalid_argument naming its line; no corridor is built after that.
#include <cstdint>
#include <map>
#include <vector>

#include "libraries/cad/TMProjectFile.h"
#include "platform/mfc/CString.h"

// One data line; texts are cut to their fields.
struct sProfil2000Record
{
    char date[11];
    char name[81];
    double riverKm;
    double easting;
    double northing;
    double depth;
    char section[81];
    double height;
    double rnw;
    double station;
    int32_t bank; // -1 "Links", 1 "Rechts", 0 otherwise
    int32_t code;
    int32_t type; // -1 without a "Typ" column
};

class CProfil2000
{
public:
    // One geoid cross-section: its ends pushed outwards by LinkAcross along
    // the line; (dx, dy) is that push.
    struct CSection
    {
        double startX, startY, startZ;
        double endX, endY, endZ;
        double dx, dy;
    };

    CProfil2000(CTMProjectFile* project, bool geoidMode);
    virtual ~CProfil2000();
    CProfil2000(const CProfil2000&) = delete;
    CProfil2000& operator=(const CProfil2000&) = delete;

    bool ParseLine(CString line);
    void AddRecord(const sProfil2000Record& record);
    void BuildGeoidCorridor();
    void Reset();

    CString m_strSourceFile;
    int m_nHeaderLines = 0;
    int m_nPoints = 0;
    int m_nRouteVertices = 0;
    int m_nSections = 0;
    int m_nGeoidSections = 0;
    int m_nRoutes = 0;

    const std::vector<CSection>& Sections() const { return m_sections; }
    int LinkAcross() const { return m_nLinkAcross; }
    int LinkAlong() const { return m_nLinkAlong; }

private:
    void CreateLine();
    int AddSet(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
               const char* name, int layer, int displayCode, const CString& comment);

    std::map<int, int> m_columns; // column id to field index
    CTMProjectFile* m_project = nullptr;
    int m_nLayerPoints = -1, m_nLayerLines = -1, m_nLayerRoutes = -1, m_nLayerGeoid = -1, m_nLayerSurvey = -1;
    CString m_strLayerPoints, m_strLayerLines, m_strLayerRoutes;
    bool m_bGeoidMode = false;
    std::vector<CSection> m_sections;
    int m_nLinkAcross = 10, m_nLinkAlong = 10, m_nLinkAngle = 160, m_nLinkDist = 1000;
    // The line under construction.
    std::vector<double> m_x, m_y, m_z, m_km;
    sProfil2000Record m_first{};
    int m_nLine = 0;        // lines passed to ParseLine
    bool m_bFailed = false; // a line could not be read: no corridor
};
