#pragma once
// CSurveyLineTransformation: measures survey lines in the project's terms:
// lengths as grid or true (ellipsoidal) distances, directions as grid bearings
// or true azimuths, following the project's distance and bearing references.
// It rebuilds the KPs of lines along the chosen distance. The geodetic work is
// done by a helper behind ITransformationHelper: the document installs one
// over its datum engine (ChartDatumTransformationHelper); GridTransformationHelper
// answers in the plane of the grid (no convergence) and rebuilds KPs only for
// a project set to grid distances.
#include <memory>
#include <string_view>

#include "Core/session/TransformationHelper.h"
#include "libraries/geometry/SurveyLine.h"

class CTMProjectFile;
class CDatumTrafo;

class CProjectSettings;

class CSurveyLineTransformation
{
public:
    CSurveyLineTransformation() = default;
    // SetChartDatum, its result not kept.
    CSurveyLineTransformation(CDatumTrafo* engine, CProjectSettings* settings);
    virtual ~CSurveyLineTransformation();
    CSurveyLineTransformation(const CSurveyLineTransformation&) = delete;
    CSurveyLineTransformation& operator=(const CSurveyLineTransformation&) = delete;

    // Installs a helper (owned) and the project settings (borrowed when given,
    // otherwise created, loaded and owned); returns the helper's IsValid.
    bool SetHelper(std::unique_ptr<ITransformationHelper> helper, CProjectSettings* settings);
    // SetHelper with a helper over the datum engine (borrowed).
    bool SetChartDatum(CDatumTrafo* engine, CProjectSettings* settings);
    // SetHelper with a helper over the reference system described by the WKT text.
    bool SetGeo2Transformation(std::string_view wkt, CProjectSettings* settings);
    bool IsReady() const;
    bool EnsureProjectSettings();
    bool HasDistanceReferenceChanged(bool update);
    bool HasBearingReferenceChanged(bool update);
    bool IsTrueDistance(bool update);
    bool IsTrueBearing(bool update);

    bool RecomputeKP(CSurveyLine* line, bool force);
    double GetTrueSectionLength(const CSection& section) const;
    double GetGridLength(CSurveyLine* line, int selector) const;
    double GetTrueLength(CSurveyLine* line, int selector) const;
    double GetLineMeasure(CSurveyLine* line, int selector);
    double GetLineDirection(CSurveyLine* line, int selector);
    double GetGridDirection(CSurveyLine* line, int selector) const;
    double GetTrueDirection(CSurveyLine* line, int selector) const;
    double GetDirectionAt(CSurveyLine* line, double easting, double northing);
    double GetLineMeasureAt(CSurveyLine* line, double easting, double northing);
    double GetSectionGridLength(const CSection& section) const { return section.GetLength(); }
    double GetSectionGridDirection(const CSection& section) const { return section.GetDirection(); }
    double GetSectionTrueDirection(const CSection& section) const;

    // Section records of a line-database project file: an unused first
    // value, start E N Z, end E N Z, start and end KP (km), radius, value1,
    // value2.
    using SectionRecord = double[12];
    double GetRecordGridLength(const SectionRecord& record) const;
    double GetRecordTrueLength(const SectionRecord& record) const;
    double GetRecordGridDirection(const SectionRecord& record) const;
    double GetRecordTrueDirection(const SectionRecord& record) const;
    // Rebuilds the KPs of the line the records make up. Records of zero
    // length give no section; every rebuilt KP goes back to the record its
    // section came from. False when nothing was rebuilt; the records are then
    // unchanged.
    bool RecomputeKPForRecords(SectionRecord* records, int count, bool force);
    // The same rebuild for a SET or POINT record of a line-database project:
    // the record is read as a survey line, its KPs rebuilt as above and
    // written back. False when nothing was rebuilt; the record is then
    // unchanged.
    bool RecomputeKPForEngineRecord(CTMProjectFile& project, int record, bool force);

    // Replaces (longitude, latitude, height) by the grid point when the helper
    // can convert it; otherwise the point stays and false is returned.
    bool ConvertGeographicToGrid(sGridPoint& point) const;

    const ITransformationHelper* GetHelper() const { return m_helper.get(); }

private:
    bool HelperValid() const { return m_helper && m_helper->IsValid(); }
    // Rebuilds the KPs along grid (trueDistance false) or true lengths.
    void RebuildKP(CSurveyLine& line, bool trueDistance) const;
    bool RebuildByReference(CSurveyLine& line, bool force);
    double TrueDirectionOf(const CSection& section) const;

    std::unique_ptr<ITransformationHelper> m_helper;
    CProjectSettings* m_settings = nullptr;
    bool m_ownsSettings = false;
    int m_distanceSeen = 2;
    int m_bearingSeen = 2;
};
