#pragma once
// One stretch of a planned survey line: a straight line or a minor circular arc
// between two grid points (easting, northing, height in metres), with a start
// and an end KP and two free values. The section keeps its derived geometry
// (length, bearings, centre, KP scale) current and answers position queries
// (along-track distance, cross-track offset, KP) through a one-entry cache.
#include "libraries/core/Archive.h"

#include <cstdint>
#include <vector>

// Record form of a section: 11 doubles, 88 bytes.
struct sSectionRecord
{
    double startEasting = 0.0;
    double startNorthing = 0.0;
    double startHeight = 0.0;
    double endEasting = 0.0;
    double endNorthing = 0.0;
    double endHeight = 0.0;
    double radius = 0.0;
    double startKP = 0.0;
    double endKP = 0.0;
    double value1 = 0.0;
    double value2 = 0.0;
};
static_assert(sizeof(sSectionRecord) == 88);

class CSection : public Rux::ISerializable
{
public:
    enum : int32_t
    {
        OpenStart = 1,
        OpenEnd = 2,
    };
    // A radius counts as an arc only above this sagitta (metres).
    static constexpr double ArcSagitta = 0.05;

    CSection();
    CSection(double se, double sn, double sz, double ee, double en, double ez, double startKP, double endKP,
             double radius, double value1, double value2, bool openStart = false, bool openEnd = false);
    explicit CSection(const sSectionRecord& record, bool openStart = false, bool openEnd = false);
    CSection(const CSection&) = default;
    CSection& operator=(const CSection&) = default;
    ~CSection() override = default;

    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    void save(Rux::IArchive& archive, int32_t flags = 0) const { serialize_to(archive, flags); }
    void load(Rux::IArchive& archive) { serialize_from(archive); }

    void Clear();
    void Set(double se, double sn, double sz, double ee, double en, double ez, double startKP, double endKP,
             double radius);
    void SetEndpoints(double se, double sn, double sz, double ee, double en, double ez);
    void Reverse();
    void MakeOffsetCopy(const CSection& source, double across, double along, bool against);
    void Update();
    void UpdateKPScale(bool withArcRatio);

    void Locate(double e, double n, double z, double refDir);
    double GetOffset(double e, double n, double refDir);
    double GetAlong(double e, double n, double refDir);
    double GetRemaining(double e, double n, double refDir);
    double GetDistanceToStart(double e, double n);
    double GetDistanceToEnd(double e, double n);
    double GetBearingToStart(double e, double n);
    double GetBearingToNextPoint(double e, double n);
    double GetKP(double e, double n);
    double GetHeightDifference(double e, double n, double z);

    // KP placement and further queries
    void GetRecord(sSectionRecord& record) const;
    void SetRadius(double radius);
    void SetEndpointsAndRadius(double se, double sn, double sz, double ee, double en, double ez, double radius);
    bool GetChordMidpoint(double* e, double* n, double* z) const;
    bool GetCentre(double* e, double* n, double* z) const;
    double GetDirectionAt(double e, double n);
    double GetBearingToEnd(double e, double n);
    double GetSignedOffset(double e, double n);
    // 0 on the line or at the point, 1 east, 2 west, 3 north, 4 south.
    int GetSideCode(double e, double n);
    double GetDistance3D(double e, double n, double z) const;
    void GetClosestPoint3D(double e, double n, double z, double& pe, double& pn, double& pz) const;
    // The point at a KP (extended along the end tangents); returns the direction there in radians.
    double GetPointAtKP(double kp, double& e, double& n, double* z = nullptr) const;
    double GetPointAtScaledKP(double value, double& e, double& n, double* z = nullptr) const
    {
        return GetPointAtKP(value * 0.001, e, n, z);
    }
    void GetPointAtKPOffset(double kp, double offset, double& e, double& n, double* z = nullptr) const;
    bool Split(std::vector<CSection>& pieces, double step) const;

    bool operator==(const CSection& other) const;
    bool operator!=(const CSection& other) const { return !(*this == other); }

    // True when the radius makes a real arc (sagitta above 0.05 m).
    bool IsArc() const { return m_radius != 0.0 && m_sagitta > ArcSagitta; }

    // Stored values
    int32_t GetVersion() const { return m_version; }
    double GetStartEasting() const { return m_se; }
    double GetStartNorthing() const { return m_sn; }
    double GetStartHeight() const { return m_sz; }
    double GetEndEasting() const { return m_ee; }
    double GetEndNorthing() const { return m_en; }
    double GetEndHeight() const { return m_ez; }
    double GetRadius() const { return m_radius; }
    double GetStartKP() const { return m_startKP; }
    double GetEndKP() const { return m_endKP; }
    double GetValue1() const { return m_value1; }
    double GetValue2() const { return m_value2; }
    int32_t GetFlags() const { return m_flags; }
    bool IsOpenStart() const { return (m_flags & OpenStart) != 0; }
    bool IsOpenEnd() const { return (m_flags & OpenEnd) != 0; }
    // The flags change the KP of a located position, so the cache is dropped.
    void SetOpenStart(bool on)
    {
        m_flags = on ? (m_flags | OpenStart) : (m_flags & ~OpenStart);
        m_cacheValid = false;
    }
    void SetOpenEnd(bool on)
    {
        m_flags = on ? (m_flags | OpenEnd) : (m_flags & ~OpenEnd);
        m_cacheValid = false;
    }
    // KP changes keep the geometry; callers recompute the KP scale.
    void SetKPs(double startKP, double endKP)
    {
        m_startKP = startKP;
        m_endKP = endKP;
        m_cacheValid = false;
    }
    void SetValues(double value1, double value2)
    {
        m_value1 = value1;
        m_value2 = value2;
        m_cacheValid = false;
    }

    // Derived values
    double GetDeltaEasting() const { return m_dE; }
    double GetDeltaNorthing() const { return m_dN; }
    double GetDeltaHeight() const { return m_dZ; }
    double GetChord() const { return m_chord; }
    double GetChord3D() const { return m_chord3D; }
    double GetLength() const { return m_length; }
    double GetLength3D() const { return m_length3D; }
    double GetSagitta() const { return m_sagitta; }
    double GetCentreEasting() const { return m_centreE; }
    double GetCentreNorthing() const { return m_centreN; }
    double GetDirection() const { return m_direction; }
    double GetStartBearing() const { return m_startBearing; }
    double GetEndBearing() const { return m_endBearing; }
    double GetKPScale() const { return m_kpScale; }
    double GetArcRatio() const { return m_arcRatio; }
    double GetKPScalePerChord() const { return m_kpScaleChord; }

    // Results of the last Locate
    double GetCachedEasting() const { return m_pE; }
    double GetCachedNorthing() const { return m_pN; }
    double GetLastAlong() const { return m_along; }
    double GetLastOffset() const { return m_offset; }
    double GetLastKP() const { return m_kp; }
    double GetLastDistanceToStart() const { return m_distStart; }
    double GetLastDistanceToEnd() const { return m_distEnd; }
    double GetLastBearingToStart() const { return m_bearingStart; }
    double GetLastBearingToEnd() const { return m_bearingEnd; }
    double GetLastHeightDifference() const { return m_heightDiff; }

private:
    void ClearCache();
    void LocateArc(double e, double n);
    double HeightAt(double along) const;

    // Stored
    int32_t m_version = 3;
    double m_se = 0, m_sn = 0, m_sz = 0, m_ee = 0, m_en = 0, m_ez = 0;
    double m_radius = 0, m_startKP = 0, m_endKP = 0, m_value1 = 0, m_value2 = 0;
    int32_t m_flags = 0;
    // Derived
    double m_dE = 0, m_dN = 0, m_dZ = 0, m_chord = 0, m_chord3D = 0, m_length = 0, m_length3D = 0;
    double m_sagitta = 0, m_centreE = 0, m_centreN = 0, m_direction = 0, m_startBearing = 0, m_endBearing = 0;
    double m_kpScale = 1, m_arcRatio = 1, m_kpScaleChord = 1;
    // Position cache
    double m_pE = 0, m_pN = 0, m_pZ = 0, m_pRef = 0;
    double m_dsE = 0, m_dsN = 0, m_deE = 0, m_deN = 0;
    double m_along = 0, m_offset = 0, m_distStart = 0, m_distEnd = 0, m_bearingStart = 0, m_bearingEnd = 0;
    double m_heightDiff = 0, m_kp = 0;
    // The zeroed cache of a fresh section is no located position.
    bool m_cacheValid = false;
};
