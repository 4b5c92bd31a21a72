#pragma once
// CGeoidLine: the evaluator of a corridor model. Pipeline, cable and river
// jobs carry their geoid or water-level model as heights on cross lines along
// the route; the model keeps those cross lines as point sets on the layer
// "GEOIDPOINTS" of a line-database project, the route's centre line and edges
// as sets on "SURVEYLINES", and the project's engine links the points into a
// surface whose elevation is the model value. Provider files of several text
// layouts are read record by record into cross lines and up to three survey
// lines (left edge, centre, right edge); a boundary set a little outside the
// edges closes the surface. Look-ups answer -999 outside the surface.
//
// An import builds its working project in a private temporary folder that is
// removed with the project, so imports never meet in the working directory.
#include <cstdint>
#include <memory>
#include <string>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/geodesy/geoid/GeoidData.h"
#include "libraries/geometry/SurveyLine.h"

// Corridor formats of the evaluator's format code.
enum : int32_t
{
    kLineFormatNone = -1,
    kLineFormatText = 30,
    kLineFormatPro = 31,
    kLineFormatRux = 32,
    kLineFormatGeoid = 33,
    kLineFormatSz = 34,
    kLineFormatCsv = 35,
};

// Record kinds of the corridor's SET records.
enum : int
{
    kCorridorFirstEdge = 0,
    kCorridorCentre = 1,
    kCorridorSecondEdge = 2,
    kCorridorCrossLine = 4,
    kCorridorBoundary = 5,
};

class CGeoidLine : public CGeoidFile
{
public:
    explicit CGeoidLine(const char* path = nullptr);
    // A new evaluator with the other's settings, a project and the other's number of lines.
    CGeoidLine(const char* path, const CGeoidLine& settings);
    ~CGeoidLine() override;

    bool Create(GeoidFileError* error, unsigned extraFlags) override;
    bool Read(GeoidFileError* error, unsigned extraFlags) override;
    void Abort() override { Close(); }
    void Close() override;
    bool IsOpen() const override;

    // Project and lines.
    bool CreateProject();
    void ReleaseProject();
    bool InitLines(int n);
    bool SwapLines(int a, int b);
    bool HasLine() const;
    int CentreLineStatus() const { return HasLine() ? 0 : -1; }
    int FindCentreLine() const;
    int SetCurrentSection(int index);
    bool FinishLines();
    int BuildCentreLine();
    bool AddLinePoint(int line, const sTMSegment& segment, int which);
    CSurveyLine* Line(int index);

    // Records in the project.
    bool NewCrossLine(sTMRecInfo& info, const sTMSegment& segment);
    bool AppendCrossLinePoint(sTMRecInfo& info, sTMSegment& segment, int which);
    bool CloseSet(const sTMRecInfo& info);
    int CountLayerSets(int layer);
    int LayerForKind(int kind) const;
    static int ColourForKind(int kind);
    int WriteLines();
    int WriteBoundary(double width, double extension);
    bool BuildSurface(int linked, int angle, int distance, bool force);

    // Files.
    static int FormatFromExtension(const std::string& path);
    bool ReadProject(const std::string& path, bool report);
    bool SaveProject(const std::string& path, bool report);
    bool CheckFile(const std::string& path, bool report);
    bool DeleteFile(const std::string& path, bool report);

    // Text record readers: one text line into the segment of the current
    // cross line. Every number is bounded by the line; a line that holds
    // none gives false and leaves the segment shifted only.
    static bool ParseLineRecord(const char* text, sTMSegment& segment);
    static bool ParseGeoidRecord(const char* text, sTMSegment& segment, int* lineNumber = nullptr);
    static bool ParseSzRecord(const char* text, sTMSegment& segment, sTMRecInfo& info);

    // offset + factor * surface elevation - subtrahend, or -999.
    double GetHeight(double easting, double northing, double subtrahend);
    double GetHeight(double, double, double, double, double, double) { return 0.0; }
    double GetHeight(double, double, double, double, double, double, double) { return -999.0; }

    // The file title of the model ("route" of "D:\Jobs\route.pro").
    std::string FileTitle() const;
    // The folder of the working project; empty without one.
    const std::string& WorkFolder() const { return m_workFolder; }

    int32_t m_lineCount = 0;
    int32_t m_surface = -1;
    int32_t m_linesLayer = -1;
    int32_t m_pointsLayer = -1;
    std::unique_ptr<CTMProjectFile> m_project;
    std::unique_ptr<CSurveyLine[]> m_lines;

private:
    void FreeLines();
    void RemoveWorkFolder();
    // The segment of a section of a line, KPs in kilometres.
    static sTMSegment SectionSegment(const CSection& s);

    std::string m_workFolder;
};
