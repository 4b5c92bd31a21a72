#pragma once
// The planned survey line of the session: a point, a single line or a route of
// straight and arc sections, with its identity in its line database, flags and
// the search state that makes repeated position queries cheap. A value type,
// storable through Rux::IArchive (and so through MFC archives by the wrapper).
#include "libraries/core/Archive.h"
#include "libraries/geometry/RealPolygon.h"
#include <algorithm>

#include "libraries/geometry/Section.h"

#include <cstdint>
#include <string>
#include <vector>

struct sLineIdentity
{
    std::string fileName;
    std::string lineName;
    int32_t recordNumber = 0;
    int32_t colour = 0;
};

struct sLineInfo
{
    std::string fileName;
    std::string lineName;
    int32_t lineType = 1;
    int32_t recordNumber = 0;
    int32_t colour = 0;
};

class CSurveyLine : public Rux::ISerializable
{
public:
    enum LineType : int32_t
    {
        Point = 0,
        SingleLine = 1,
        Route = 2,
    };
    enum Flags : int32_t
    {
        FlagShow = 1,
        FlagReversed = 2,
        FlagIncreasingKP = 4,
        FlagSearchAll = 8,
        FlagSurveyed = 256,
        FlagGridKP = 4096,
        FlagUserKP = 8192,
        FlagTrueKP = 16384,
    };
    enum Selector : int
    {
        First = 0,
        Current = 1,
        Last = 2,
        WholeLine = 3,
    };

    CSurveyLine();
    explicit CSurveyLine(const sLineInfo& info);
    CSurveyLine(const CSurveyLine&) = default;
    CSurveyLine& operator=(const CSurveyLine&) = default;
    ~CSurveyLine() override = default;

    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    void save(Rux::IArchive& archive, int32_t flags = 0) const { serialize_to(archive, flags); }
    void load(Rux::IArchive& archive) { serialize_from(archive); }

    // Construction and content
    void Clear();
    void Init(const sLineInfo& info);
    void SetInfo(const sLineIdentity& identity);
    void SetPoint(double e, double n, double z, double value1, double value2, double radius = 0.0);
    void SetSection(double se, double sn, double sz, double ee, double en, double ez, double startKP, double endKP,
                    double radius, double value1, double value2);
    void SetSections(const std::vector<sSectionRecord>* records);
    void AppendVertex(double e, double n, double z, double kp, double value1, double value2);
    void AppendVertex(double e, double n, double z, double value1, double value2)
    {
        AppendVertex(e, n, z, 0.0, value1, value2);
    }
    void ExtendEnd(double length);
    void ExpandPoint(double length);
    bool RemoveSections(int index, int count, bool shiftKP);
    bool Reverse(bool mirrorCurrent);
    void UpdateKP();
    void SetKPScaleFlags(double scale);
    void UpdateLineType();
    void ClearSections();
    CSection* GetSection(int index);
    const CSection* GetSection(int index) const;
    CSection* GetSelectedSection(int selector);
    void ToPolygon(CRealPolygon& polygon, bool close) const;
    bool IsYlmFile() const;
    bool operator!=(const CSurveyLine& other) const;
    bool operator==(const CSurveyLine& other) const { return !(*this != other); }

    // Members
    int32_t GetVersion() const { return m_version; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetLineName() const { return m_lineName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    void SetLineName(const std::string& name) { m_lineName = name; }
    int32_t GetLineType() const { return m_lineType; }
    int32_t GetRecordNumber() const { return m_recordNumber; }
    void SetRecordNumber(int32_t n) { m_recordNumber = n; }
    int32_t GetColour() const { return m_colour; }
    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    bool HasFlag(int32_t flag) const { return (m_flags & flag) == flag; }
    void SetFlag(int32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    const std::vector<CSection>& GetSections() const { return m_sections; }
    double GetSearchWindow() const { return m_searchWindow; }
    void SetSearchWindow(double w) { m_searchWindow = w; }
    bool GetSearchAllOnMiss() const { return m_searchAllOnMiss; }
    void SetSearchAllOnMiss(bool on) { m_searchAllOnMiss = on; }
    int GetCurrentSectionIndex() const { return m_currentSection; }
    // -1 searches every section; other values are kept within the sections.
    void SetCurrentSectionIndex(int index)
    {
        m_currentSection = std::clamp(index, -1, static_cast<int>(m_sections.size()) - 1);
    }

    // Accessors by selector
    double GetStartEasting(int selector);
    double GetStartNorthing(int selector);
    double GetStartHeight(int selector);
    double GetEndEasting(int selector);
    double GetEndNorthing(int selector);
    double GetEndHeight(int selector);
    double GetStartKP(int selector);
    double GetEndKP(int selector);
    double GetStartKPkm(int selector) { return GetStartKP(selector) * 0.001; }
    double GetEndKPkm(int selector) { return GetEndKP(selector) * 0.001; }
    double GetSectionAttribute1(int selector);
    double GetSectionAttribute2(int selector);
    double GetRadius(int selector);
    double GetStartBearing(int selector);
    double GetLength(int selector);
    double GetKPScale(int selector);

    // Whole line
    double GetTotalLength() const;
    double GetLineKPScale() const;
    double GetLineBearing() const;
    double GetCurrentDirection() const;

    // Queries at a position
    int FindSection(double e, double n);
    int SearchSections(int from, int to);
    double GetOffset(double e, double n, double refDir = 0.0);
    double GetKP(double e, double n);
    double GetAlongFromStart(double e, double n, double refDir = 0.0);
    double GetAlongToEnd(double e, double n, double refDir = 0.0);
    double GetDistanceFromStart(double e, double n);
    double GetDistanceToEnd(double e, double n);
    double GetDistanceToStartPoint(double e, double n) const;
    double GetDistanceToStartPointFound(double e, double n);
    double GetDistanceToEndPoint(double e, double n) const;
    double GetBearingToStartPoint(double e, double n) const;
    double GetBearingToNextPoint(double e, double n);
    double GetHeightDifference(double e, double n, double z);
    bool GetSectionGeometry(int index, double* start, double* end, double* startKP, double* endKP, double* value1,
                            double* value2) const;
    bool GetSectionMidpoint(int index, double* point, double* kp, double* value1, double* value2) const;
    bool GetSpeedAndTimeToGo(double e, double n, double speed, double course, double& vAlong, double& vAcross,
                             double& time, int target);
    void ReleaseSearchIfFar(double e, double n, double limit);
    int MakeBargeTrack(const CSurveyLine* source, double across, double along, double e, double n, double spare,
                       double course);
    bool Densify(CSurveyLine& target, double stepDegrees) const;

    // KP placement and further queries
    void ResetSections();
    bool IsEqual(const CSurveyLine& other, bool headerOnly) const;
    void SetKPRange(double startKP, double endKP);
    void SetStartKP(double kp);
    bool GetSectionRecord(int index, sSectionRecord& record) const;
    double GetLength3D(int selector);
    double GetTotalLength3D() const;
    double GetEndBearing(int selector);
    bool IsArc(int selector);
    double GetCurrentHeading() const;
    bool GetPointAtKP(double kp, double offset, double& e, double& n, double* z = nullptr);
    int GetPositionFromChainage(double chainage, double second, double& e, double& n);
    int GetChainageAndOffset(double e, double n, double& first, double& second);
    int GetChainageAndOffset(double e, double n, double& first, double& second, std::string& firstLabel,
                             std::string& secondLabel);
    void GetChainageLabels(std::string& firstLabel, std::string& secondLabel) const;
    static void GetChainageLabelsForType(int lineType, std::string& firstLabel, std::string& secondLabel,
                                         bool plain = false);
    double GetNearestPoint3D(double e, double n, double z, double& pe, double& pn, double& pz) const;
    bool SplitByLength(CSurveyLine& target, double step) const;

    // Values of the section found for a position
    CSection* GetSectionAt(double e, double n);
    double GetLengthAt(double e, double n);
    double GetLength3DAt(double e, double n);
    double GetStartBearingAt(double e, double n);
    double GetEndBearingAt(double e, double n);
    double GetStartEastingAt(double e, double n);
    double GetStartNorthingAt(double e, double n);
    double GetStartHeightAt(double e, double n);
    double GetEndEastingAt(double e, double n);
    double GetEndNorthingAt(double e, double n);
    double GetEndHeightAt(double e, double n);
    double GetStartKPAt(double e, double n);
    double GetEndKPAt(double e, double n);
    double GetStartKPkmAt(double e, double n) { return GetStartKPAt(e, n) * 0.001; }
    double GetEndKPkmAt(double e, double n) { return GetEndKPAt(e, n) * 0.001; }
    bool IsArcAt(double e, double n);
    double GetDirectionAt(double e, double n);
    double GetHeadingAt(double e, double n);
    double GetDistanceToSectionStart(double e, double n);
    double GetDistanceToSectionEnd(double e, double n) const;
    double GetBearingToEndPoint(double e, double n) const;
    double GetSignedOffset(double e, double n);
    int GetSideCode(double e, double n);

private:
    CSection* Selected(int selector);
    double SumLengths(int from, int to) const;

    int32_t m_version = 5;
    std::string m_fileName;
    std::string m_lineName;
    int32_t m_lineType = 1;
    int32_t m_recordNumber = 0;
    int32_t m_colour = 0;
    int32_t m_flags = FlagShow | FlagIncreasingKP | FlagSearchAll;
    std::vector<CSection> m_sections;
    double m_searchWindow = 10.0;
    double m_cachedE = 0.0;
    double m_cachedN = 0.0;
    int32_t m_currentSection = -1;
    bool m_searchAllOnMiss = false;
};
