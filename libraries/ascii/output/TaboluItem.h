#pragma once
// One item of an output template: a field of the catalogue, the objects its
// value belongs to (node, system, observation, computation, anchor ...), and
// the value property that says how the value is converted and shown: unit,
// height level, heading source, and the optional text, number, geographic and
// time formats, the translator and the cell view. An item may own sub items.
// Configuring a property for a field gives it the formats and defaults that
// the field's catalogue flags ask for and keeps what the user had set for a
// field of the same kind.
#include "libraries/ascii/output/TaboluFormats.h"
#include "libraries/ascii/output/TaboluNrFormat.h"
#include "libraries/ascii/output/TaboluTranslator.h"
#include "libraries/ascii/output/TaboluViewProperty.h"
#include "platform/mfc/CString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CTaboluProperty
{
public:
    enum Flag : uint32_t
    {
        kDeskew = 0x1,
        kLevelWgs84 = 0x2,
        kNorthTrue = 0x4,
        kApplyCmO = 0x8,
        kRotationXyz = 0x10,
        kLevelChart = 0x20,
        kLevelActualWater = 0x40,
        kLevelMeanWater = 0x80,
        kLevelGeoid = 0x100,
        kSlantRange = 0x200,
        kHeadingCog = 0x400,
        kHeadingMru = 0x800,
        kHeadingLine = 0x1000,
        kHeadingFixed = 0x2000,
    };
    static constexpr uint32_t kLevelMask =
        kLevelWgs84 | kLevelChart | kLevelActualWater | kLevelMeanWater | kLevelGeoid;
    static constexpr uint32_t kHeadingMask = kHeadingCog | kHeadingMru | kHeadingLine | kHeadingFixed;
    static constexpr int kUnitCount = 30;

    CTaboluProperty() { Reset(); }
    virtual ~CTaboluProperty() = default;
    CTaboluProperty(const CTaboluProperty& other) { *this = other; }
    CTaboluProperty& operator=(const CTaboluProperty& other);

    void Reset();
    // Rebuilds the property for a field; true when the defaults of a new value
    // kind should be applied over it.
    bool ConfigureForField(int field, bool fieldDefaults);
    // Called on a template's defaults property for a new item's property.
    void ApplyDefaults(CTaboluProperty& target, int field) const;

    void SetUnitFromText(const CString& text);
    void SetLevelFromText(const CString& text);
    void SetOrientationFromText(const CString& text);
    void UpdateUnitFactor();
    void SetNorthReferenceFromText(const CString& text);
    static CString GetNorthReferenceText(bool trueNorth);
    // The unit text; empty for 0, -1 and unknown codes.
    static CString GetUnitText(int code);
    static CString GetPpsStatusText(int code);

    void AddTranslation(const CString& input, const CString& output, int s52 = -1, int rgb = -1);
    void AddTranslation(int input, const CString& output, int s52 = -1, int rgb = -1);

    // What an item's stored keys hand to the formats the property has.
    void SetFormatKindFromText(const CString& text);
    void SetFormatSpecifier(const CString& text);
    void SetAccuracy(int accuracy);
    void SetTimeOffset(const CString& text);
    void SetZoneFromText(const CString& text);

    int32_t m_valueType = -1;
    uint32_t m_flags = 0;
    std::unique_ptr<CTaboluTextFormat> m_textFormat;
    std::unique_ptr<CTaboluNrFormat> m_nrFormat;
    std::unique_ptr<CTaboluGeoFormat> m_geoFormat;
    std::unique_ptr<CTaboluTimeFormat> m_timeFormat;
    std::unique_ptr<CTaboluTranslator> m_translator;
    std::unique_ptr<CTaboluViewProperty> m_view;
    int32_t m_unit = 0;
    double m_unitFactor = 1.0;
    int32_t m_parameter = 0;
    int32_t m_source = 0;
    CString m_filename;
    int32_t m_layer = -1;
    int32_t m_attribute = 0;
    int32_t m_level = 0;
    double m_staleAge = 0.0;
    CString m_staleText;
    bool m_reserved = false;

private:
    void SetExclusive(uint32_t mask, uint32_t bit);
    void ApplyFieldDefaults(int field);
};

class CTaboluItem
{
public:
    // The reference ids in their field order; stored as "ObjId1" ... "SourceId".
    enum RefId
    {
        kObjId1,
        kObjId2,
        kNodeId1,
        kNodeId2,
        kSysId1,
        kSysId2,
        kObsId1,
        kObsId2,
        kAdjId1,
        kAdjId2,
        kHeadId,
        kStrategyId,
        kAnchorId,
        kReservedId,
        kMonitorId,
        kSourceId,
        kRefIdCount
    };

    explicit CTaboluItem(int field = -1, const CTaboluProperty* defaults = nullptr);
    virtual ~CTaboluItem() = default;
    CTaboluItem(const CTaboluItem& other) { *this = other; }
    CTaboluItem& operator=(const CTaboluItem& other);

    void Reset();
    // The stored field name, older names included.
    void SetFieldFromName(const CString& name);
    // The item's Comment text, formatted and translated.
    void SetFixedText(const CString& text);

    int32_t m_id = -1;
    int32_t m_reserved1 = 0;
    int32_t m_order = 0;
    int32_t m_uid = 0;
    int32_t m_index = 0;
    std::array<int32_t, kRefIdCount> m_ids{};
    CString m_idsText;
    CTaboluProperty m_property;
    CString m_fixedText;
    int32_t m_parent = -1;
    std::vector<std::unique_ptr<CTaboluItem>> m_subItems;
    CString m_reserved2;
    CString m_noData;
};
