/*
 * Turns a catalogue field number or a stored field name into an output item whose property has the
 * formats, unit and translation rules that the field calls for. A new item runs ConfigureForField
 * with field defaults, then ApplyDefaults, which lays a template's choices over the result and
 * puts back what certain fields depend on. A stored item runs SetFieldFromName, which configures
 * without field defaults. The format setters pass text on to whichever formats exist and do
 * nothing without them, so the field has to be configured first. Copies are deep: a property owns
 * its formats, an item its sub items.
 */
#include "libraries/ascii/output/TaboluItem.h"

#include "libraries/ascii/output/FieldCatalogue.h"
#include "libraries/database/EnumTexts.h"
#include "platform/suite/UnitLibrary.h"

#include <algorithm>
#include <iterator>

namespace
{

// Windows-1252 superscripts two and three, held as UTF-8 in memory.
const char* const kUnitTexts[] = {"",
                                  "Millimeters",
                                  "Centimeters",
                                  "Meters",
                                  "Kilometers",
                                  "Feet",
                                  "US Survey Feet",
                                  "Nautical Miles",
                                  "Knots",
                                  "Meters/Second",
                                  "Feet/Second",
                                  "Kilometers/Hour",
                                  "Miles/Hour",
                                  "Degrees",
                                  "Radians",
                                  "Grads",
                                  "Seconds",
                                  "Degrees/Second",
                                  "Degrees/Minute",
                                  "Radians/Second",
                                  "Radians/Minute",
                                  "RPM",
                                  "Meters/Second\xC2\xB2",
                                  "In Situ (m\xC2\xB3/sec)",
                                  "Solid Dry (Tons/Sec)",
                                  "Bar",
                                  "Pounds/Inch\xC2\xB2",
                                  "Atmosphere",
                                  "Pascal",
                                  "Hectopascal"};
// The index in kUnitTexts is the unit code, which UpdateUnitFactor and ConfigureForField use as
// plain numbers. The assert checks the count only; entries put in another order would still
// compile and pair texts with the wrong factors.
static_assert(std::size(kUnitTexts) == CTaboluProperty::kUnitCount);

// Indexed by status code. Codes 5 and 6 share one text, so a text can't always be turned back into
// its code.
const char* const kPpsStatus[] = {"OK",
                                  "Unknown",
                                  "Counter not running",
                                  "Counter frequency varies",
                                  "Wait for pulses",
                                  "No matching timetag found",
                                  "No matching timetag found",
                                  "Time between pulses is wrong",
                                  "Missing pulse",
                                  "No timetags received",
                                  "No pulses received",
                                  "Wrong timetag interval"};

// Older field names and the names that replaced them; the slant ones also
// ask for the slant range.
const struct
{
    // Compared with case, unlike the catalogue search that follows in SetFieldFromName.
    const char* old;
    const char* current; // null: the name of catalogue field `field`
    // Read only where `current` is null; the zeros in the other rows are filler, not a reference
    // to field 0.
    int field;
    bool slant;
} kRenames[] = {
    {"Position Calc Mode", "Position Solution Mode", 0, false},
    {"Node Result Pos Mode", "Node Result Solution Mode", 0, false},
    {"Line DSOL", "Line Distance Along", 0, false},
    {"Line DEOL", "Line Distance Remain", 0, false},
    {"Line DX", "Line Distance Across", 0, false},
    {"Mainline Bearing", "Mainline SOL Bearing", 0, false},
    {"Height Result Sd", "Height Result Height Sd", 0, false},
    {"Event Abbrevation", "Event Abbreviation", 0, false},
    {"Height Result MSL", "Height Result MWL Model", 0, false},
    {"Height Result MSL Status", "Height Result MWL Model Status", 0, false},
    {"USBL Horizontal Range", "USBL Range", 0, false},
    {"USBL Slant Range", "USBL Range", 0, true},
    {"Layback Horizontal Range", "Layback Range", 0, false},
    {"Layback Slant Range", "Layback Range", 0, true},
    {"Bargetrack Layback Horizontal Range", "Bargetrack Layback Range", 0, false},
    {"Bargetrack Layback Slant Range", "Bargetrack Layback Range", 0, true},
    {"Dredge Result Emergency Hoist Alarm", "Dredge Result Intrusion Alarm", 0, false},
    {"Vertical Datum Name", "Chart Datum Name", 0, false},
    {"Vertical Datum Height Offset", "Chart Datum Height Offset", 0, false},
    {"Node Result Vertical Datum Height", "Node Result Chart Datum Height", 0, false},
    {"KVT Depth", nullptr, 753, false},
    {"Grid Result Sounding Grid", nullptr, 711, false},
    {"SBE Draft Correction", "SBE Draft", 0, false},
};

// Latitudes among the geographic fields; the others are longitudes.
const int kLatitudeFields[] = {62, 92, 94, 162, 197, 221, 248, 322, 357, 563, 570, 574, 617, 654, 732, 748, 761};
// Shown with three decimals. ApplyFieldDefaults sets this and ApplyDefaults sets it again, so both
// follow this one list.
const int kKpFields[] = {421, 566, 628, 631, 650, 736, 755, 770};
const int kTimeSpanFields[] = {111, 121, 122, 123, 135, 157, 435, 677, 706};
// Multiplied by 1000 and shown with one decimal: 0.0123 comes out as 12.3.
const int kPpsClockFields[] = {700, 701, 703, 704, 705};

// A linear search, so the lists need not be sorted; the array length is deduced from the argument.
template <std::size_t N> bool IsIn(const int (&list)[N], int field)
{
    return std::find(std::begin(list), std::end(list), field) != std::end(list);
}

// Gives the copy an object of its own, or null where the source has none, so that no two
// properties share a format.
template <typename T> std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& p)
{
    return p ? std::make_unique<T>(*p) : nullptr;
}

} // namespace

// The copy constructor also runs through here. A member added to the class needs a line here and
// in Reset, or copies and reused properties will carry a wrong value for it.
CTaboluProperty& CTaboluProperty::operator=(const CTaboluProperty& other)
{
    if (this == &other)
        return *this;
    m_valueType = other.m_valueType;
    m_flags = other.m_flags;
    m_textFormat = CopyOf(other.m_textFormat);
    m_nrFormat = CopyOf(other.m_nrFormat);
    m_geoFormat = CopyOf(other.m_geoFormat);
    m_timeFormat = CopyOf(other.m_timeFormat);
    m_translator = CopyOf(other.m_translator);
    m_view = CopyOf(other.m_view);
    m_unit = other.m_unit;
    m_unitFactor = other.m_unitFactor;
    m_parameter = other.m_parameter;
    m_source = other.m_source;
    m_filename = other.m_filename;
    m_layer = other.m_layer;
    m_attribute = other.m_attribute;
    m_level = other.m_level;
    m_staleAge = other.m_staleAge;
    m_staleText = other.m_staleText;
    m_reserved = other.m_reserved;
    return *this;
}

void CTaboluProperty::Reset()
{
    m_textFormat.reset();
    m_nrFormat.reset();
    m_geoFormat.reset();
    m_timeFormat.reset();
    m_translator.reset();
    m_view.reset();
    m_valueType = -1;
    m_flags = 0;
    m_unit = 0;
    m_unitFactor = 1.0;
    m_parameter = 0;
    m_source = 0;
    m_attribute = 0;
    m_level = 0;
    m_layer = -1;
    m_staleAge = 0.0;
    m_filename.Empty();
    m_staleText.Empty();
    m_reserved = false;
}

// Saves the old state, clears the property, creates the formats named by the field's flags, then
// puts back old formats of the same type, the translator and the view. Unit, flags, source, layer,
// attribute and stale settings are not carried over. The result turns false as soon as one of the
// new formats had a counterpart before, which tells the caller not to lay template defaults over
// it.
bool CTaboluProperty::ConfigureForField(int field, bool fieldDefaults)
{
    // Has to be a deep copy taken before Reset, which destroys the format objects that are
    // compared and restored below.
    const CTaboluProperty old(*this);
    Reset();
    const uint32_t flags = GetFieldFlags(field);
    bool result = true;
    if (flags & kFieldText)
    {
        m_textFormat = std::make_unique<CTaboluTextFormat>();
        if (old.m_textFormat)
            result = false;
    }
    if (flags & kFieldNumber)
    {
        m_nrFormat = std::make_unique<CTaboluNrFormat>();
        if (flags & kFieldInteger)
        {
            // Flag, kind and pattern are set together so that they agree on a whole number without
            // decimals.
            m_nrFormat->m_flags |= CTaboluNrFormat::kInteger;
            m_nrFormat->m_kind = CTaboluNrFormat::kDecimals0;
            m_nrFormat->m_pattern = "%d";
        }
        // For the return value, whole-number and decimal formats count as different kinds: going
        // from one to the other leaves the result true.
        if (old.m_nrFormat &&
            (old.m_nrFormat->m_flags & CTaboluNrFormat::kInteger) == (m_nrFormat->m_flags & CTaboluNrFormat::kInteger))
            result = false;
    }
    if (flags & kFieldGeographic)
    {
        m_geoFormat = std::make_unique<CTaboluGeoFormat>();
        // The new format's longitude flag is set or cleared explicitly, so it doesn't depend on
        // what the constructor chose.
        if (IsIn(kLatitudeFields, field))
            m_geoFormat->m_flags &= ~CTaboluGeoFormat::kLongitude;
        else
            m_geoFormat->m_flags |= CTaboluGeoFormat::kLongitude;
        if (old.m_geoFormat)
            result = false;
    }
    if (flags & kFieldTime)
    {
        m_timeFormat = std::make_unique<CTaboluTimeFormat>();
        if (old.m_timeFormat)
            result = false;
    }
    // Must exist before ApplyFieldDefaults runs, because AddTranslation drops its rule when there
    // is no translator.
    m_translator = std::make_unique<CTaboluTranslator>();
    if (fieldDefaults)
        ApplyFieldDefaults(field);
    // Runs with or without field defaults. If a field has several of these bits, the last matching
    // pair wins. A rate-of-turn field gets unit 18, "Degrees/Minute", and so factor 60.
    for (const auto& [bit, unit] : {std::pair{kFieldAngle, 13}, std::pair{kFieldRateOfTurn, 18},
                                    std::pair{kFieldSpeed, 9}, std::pair{kFieldProduction, 23}})
        if (flags & bit)
        {
            m_unit = unit;
            UpdateUnitFactor();
        }
    // A height starts at chart level. A field that is also geographic gets no level bit here.
    if ((flags & kFieldHeight) && !(flags & kFieldGeographic))
        SetExclusive(kLevelMask, kLevelChart);
    // What the user had set for a value of the same kind survives.
    if (old.m_textFormat && m_textFormat)
        *m_textFormat = *old.m_textFormat;
    if (old.m_nrFormat && m_nrFormat)
        *m_nrFormat = *old.m_nrFormat;
    if (old.m_timeFormat && m_timeFormat)
        *m_timeFormat = *old.m_timeFormat;
    if (old.m_geoFormat && m_geoFormat)
        *m_geoFormat = *old.m_geoFormat;
    if (old.m_translator && m_translator)
        *m_translator = *old.m_translator;
    // The view does not depend on the kind of value, so it is kept whatever the new field is.
    if (old.m_view)
        m_view = std::make_unique<CTaboluViewProperty>(*old.m_view);
    return result;
}

// Expects the formats and translator to have been created already and the other members to be
// freshly reset. The blocks are independent tests on the field number, so one field can match more
// than one.
void CTaboluProperty::ApplyFieldDefaults(int field)
{
    // A null pattern changes the kind and leaves the pattern as it was. The three helpers do
    // nothing when the format is absent, so a field without that format is harmless here.
    auto numberKind = [this](int kind, const char* pattern) {
        if (!m_nrFormat)
            return;
        m_nrFormat->m_kind = kind;
        if (pattern)
            m_nrFormat->m_pattern = pattern;
    };
    auto appendOperator = [this](int code, double operand) {
        if (!m_nrFormat)
            return;
        CTaboluNrFormat::COperator op;
        op.m_code = code;
        op.m_operand = operand;
        m_nrFormat->AppendOperator(op);
    };
    auto timeKind = [this](int kind) {
        if (m_timeFormat)
            m_timeFormat->m_kind = kind;
    };
    if (IsIn(kKpFields, field))
        numberKind(CTaboluNrFormat::kDecimals3, "%.3lf");
    if (field == 40 || field == 41)
        numberKind(CTaboluNrFormat::kDecimals0, "%.0lf");
    if (field == 42 || field == 43 || field == 45 || field == 46 || field == 609 || field == 637 || field == 674)
        m_parameter = 9;
    if (field == 330)
        m_parameter = 13;
    if (field == 72)
        timeKind(6);
    if (IsIn(kTimeSpanFields, field))
        timeKind(10);
    // Makes one rule for each entry of kPpsStatus, codes 0 to 11. A status added to that table
    // needs a higher limit here too.
    if (field == 73)
        for (int code = 0; code <= 11; ++code)
            AddTranslation(code, GetPpsStatusText(code));
    if (field == 74)
    {
        const char* const states[] = {"Idle", "Recording", "Paused", "Idle", "Replaying", "Paused"};
        for (int code = 0; code < 6; ++code)
            AddTranslation(code, states[code]);
    }
    // Three divisions by 1024 amount to one by 1073741824: 2147483648 goes through 2097152 and
    // 2048 to 2.
    if (field == 130)
        for (int i = 0; i < 3; ++i)
            appendOperator(CTaboluNrFormat::COperator::kDiv, 1024);
    if (field == 131 || field == 132)
        numberKind(CTaboluNrFormat::kDecimals0, nullptr);
    if (field == 136)
    {
        AddTranslation("0", "OK");
        AddTranslation("1", "ON BATTERY");
        AddTranslation("*", "ON LOW BATTERY");
    }
    if (field == 186)
    {
        const char* const modes[] = {"UNIT", "CALIBRATED", "PROFILE", "OBSERVATION"};
        for (int code = 0; code < 4; ++code)
            AddTranslation(code, modes[code]);
    }
    if (field == 451 || field == 453 || field == 455 || field == 457 || field == 459)
    {
        AddTranslation("0", "0");
        AddTranslation("1", "1");
    }
    if (field == 475)
    {
        for (int code = 0; code <= 12; ++code)
            AddTranslation(code, GetOutputChoiceText(code));
        AddTranslation("*", GetOutputChoiceText(-1));
    }
    if (field == 672)
    {
        // These rules also pass s52 and rgb values; the "*" rule leaves both at their default of
        // -1.
        AddTranslation("0", "OK", 4, 0x8000);
        AddTranslation("1", "Warning", 22, 3245053);
        AddTranslation("2", "Alarm", 2, 255);
        AddTranslation("3", "Error", 2, 255);
        AddTranslation("*", "Unknown");
    }
    if (IsIn(kPpsClockFields, field))
    {
        appendOperator(CTaboluNrFormat::COperator::kMul, 1000);
        numberKind(CTaboluNrFormat::kDecimals1, nullptr);
    }
    if (field == 708)
        m_source = 1;
    if (field == 710)
    {
        const char* const states[] = {"OK",
                                      "NO ACTIVE DESIGN FILE",
                                      "NO SOURCE FILE SELECTED",
                                      "SELECTED SOURCE FILE NOT FOUND",
                                      "NO LAYER SELECTED",
                                      "SELECTED LAYER NOT FOUND",
                                      "NO NODE POSITION",
                                      "POSITION OUTSIDE DESIGN",
                                      "ABOVE DESIGN",
                                      "ON DESIGN",
                                      "BELOW DESIGN"};
        for (int code = 0; code <= 10; ++code)
            AddTranslation(code, states[code]);
        AddTranslation("*", "unknown status");
    }
    if ((field == 716 || field == 717) && (m_attribute < 0 || m_attribute > 2))
        m_attribute = 0;
    // Reset has just put m_attribute at 0, which is not one of the three accepted values, so a
    // newly configured field 718 starts at 3.
    if (field == 718 && m_attribute != 3 && m_attribute != 4 && m_attribute != 8)
        m_attribute = 3;
    // For a new item, ApplyDefaults can still replace this north bit if the field's flags contain
    // kFieldNorthDefault.
    if (field == 720)
    {
        m_source = 3;
        m_flags |= kNorthTrue;
    }
}

// Copies only what the field's flags allow, and only into formats the target already has; it
// creates none. Unit, level, heading source and translator of the target stay as ConfigureForField
// left them. Where a field needs a fixed kind, that is set after the copy, since the template's
// format would otherwise replace it.
void CTaboluProperty::ApplyDefaults(CTaboluProperty& target, int field) const
{
    const uint32_t flags = GetFieldFlags(field);
    // Works in both directions: a bit that is clear in the template is cleared in the target too.
    auto copyBit = [&](uint32_t bit) { target.m_flags = (target.m_flags & ~bit) | (m_flags & bit); };
    if (flags & kFieldCmODefault)
        copyBit(kApplyCmO);
    if (flags & kFieldDeskewDefault)
        copyBit(kDeskew);
    if (flags & kFieldNorthDefault)
        copyBit(kNorthTrue);
    if (target.m_textFormat && m_textFormat && !(flags & kFieldKeepsTextFormat))
        *target.m_textFormat = *m_textFormat;
    if (target.m_nrFormat)
    {
        // Integer fields are left out so that a template pattern such as "%.2lf" can't replace
        // their "%d".
        if (m_nrFormat && !(flags & kFieldInteger))
        {
            // Assigning the format would overwrite the operators too. They belong to the field,
            // such as the three divisions of field 130, so they are moved out first and put back
            // afterwards.
            std::vector<CTaboluNrFormat::COperator> operators = std::move(target.m_nrFormat->m_operators);
            *target.m_nrFormat = *m_nrFormat;
            target.m_nrFormat->m_operators = std::move(operators);
        }
        CTaboluNrFormat& nr = *target.m_nrFormat;
        if (IsIn(kKpFields, field))
        {
            nr.m_kind = CTaboluNrFormat::kDecimals3;
            nr.m_pattern = "%.3lf";
        }
        // Sets the kind only; the pattern stays the one copied from the template. The factor of
        // 1000 is among the operators kept above.
        if (IsIn(kPpsClockFields, field))
            nr.m_kind = CTaboluNrFormat::kDecimals1;
        if (field == 40 || field == 41)
        {
            nr.m_kind = CTaboluNrFormat::kDecimals0;
            nr.m_pattern = "%.0lf";
        }
        if (field == 131 || field == 132)
        {
            nr.m_kind = CTaboluNrFormat::kDecimals0;
            // Comes after copyBit, so these two fields end up with true north whatever the
            // template says.
            target.m_flags |= kNorthTrue;
        }
    }
    if (target.m_geoFormat && m_geoFormat)
    {
        // Copied member by member because m_flags holds the latitude or longitude choice made for
        // this field, which a whole assignment would overwrite.
        target.m_geoFormat->m_kind = m_geoFormat->m_kind;
        target.m_geoFormat->m_pattern = m_geoFormat->m_pattern;
    }
    if (target.m_timeFormat)
    {
        if (m_timeFormat)
            *target.m_timeFormat = *m_timeFormat;
        // Outside the test on m_timeFormat, so the fixed kinds hold even if the template has no
        // time format.
        if (field == 72)
            target.m_timeFormat->m_kind = 6;
        if (IsIn(kTimeSpanFields, field))
            target.m_timeFormat->m_kind = 10;
    }
    if (target.m_view && !(flags & kFieldKeepsStaleAge))
        target.m_staleAge = 0.0;
}

// Keeps at most one bit of a group set; a bit of 0 leaves the group empty. With flags 0x24,
// kLevelMask (0x1E2) and kLevelWgs84 (0x2), the chart bit goes, north stays and the result is
// 0x06.
void CTaboluProperty::SetExclusive(uint32_t mask, uint32_t bit)
{
    m_flags = (m_flags & ~mask) | bit;
}

// Ignores case. Empty or unknown text leaves unit 0 with factor 1.0, because both are reset before
// the search.
void CTaboluProperty::SetUnitFromText(const CString& text)
{
    m_unit = 0;
    UpdateUnitFactor();
    for (int code = 1; code < kUnitCount; ++code)
        if (text.CompareNoCase(kUnitTexts[code]) == 0)
        {
            m_unit = code;
            UpdateUnitFactor();
            return;
        }
}

// Two words, "Vertical" and "Chart", select the same level. Any text not listed clears all level
// bits instead of keeping the former level.
void CTaboluProperty::SetLevelFromText(const CString& text)
{
    uint32_t bit = 0;
    if (text.CompareNoCase("WGS84") == 0)
        bit = kLevelWgs84;
    else if (text.CompareNoCase("Vertical") == 0 || text.CompareNoCase("Chart") == 0)
        bit = kLevelChart;
    else if (text.CompareNoCase("Actual Water Level") == 0)
        bit = kLevelActualWater;
    else if (text.CompareNoCase("Mean Water Level") == 0)
        bit = kLevelMeanWater;
    else if (text.CompareNoCase("Geoid Model Level") == 0)
        bit = kLevelGeoid;
    SetExclusive(kLevelMask, bit);
}

// Works like SetLevelFromText on the heading bits: unlisted text leaves no heading source set.
void CTaboluProperty::SetOrientationFromText(const CString& text)
{
    uint32_t bit = 0;
    if (text.CompareNoCase("COG") == 0)
        bit = kHeadingCog;
    else if (text.CompareNoCase("Hdg+MRU") == 0)
        bit = kHeadingMru;
    else if (text.CompareNoCase("Line") == 0)
        bit = kHeadingLine;
    else if (text.CompareNoCase("Fixed") == 0)
        bit = kHeadingFixed;
    SetExclusive(kHeadingMask, bit);
}

// Has to be called after each change of m_unit, since m_unitFactor is stored and not worked out on
// use. The factor is what one unit of the program's own measure comes to in the chosen unit.
// Angles start from degrees and turn rates from degrees per second, which is why codes 13 and 17
// need no case and get 1.0.
void CTaboluProperty::UpdateUnitFactor()
{
    switch (m_unit)
    {
    case 1: m_unitFactor = UnitsToMeters(1.0) * 1000.0; break;
    case 2: m_unitFactor = UnitsToMeters(1.0) * 100.0; break;
    case 3:
    case 9:
    case 22: m_unitFactor = UnitsToMeters(1.0); break;
    case 4: m_unitFactor = UnitsToMeters(1.0) / 1000.0; break;
    case 5:
    case 10: m_unitFactor = UnitsToFeet(1.0); break;
    case 6: m_unitFactor = UnitsToFeetUS(1.0); break;
    case 7: m_unitFactor = UnitsToMeters(1.0) / 1852.0; break;
    case 8: m_unitFactor = UnitsToKnots(1.0); break;
    case 11: m_unitFactor = UnitsToKph(1.0); break;
    case 12: m_unitFactor = UnitsToMph(1.0); break;
    case 14:
    case 19: m_unitFactor = DegreesToRadians(1.0); break;
    // A full circle is 400 grads, so 90 degrees become 100.
    case 15: m_unitFactor = 400.0 / 360.0; break;
    case 16: m_unitFactor = 3600.0; break;
    case 18: m_unitFactor = 60.0; break;
    case 20: m_unitFactor = DegreesToRadians(1.0) * 60.0; break;
    // One degree per second is 60 degrees per minute, or 60/360 of a turn: 6 degrees per second
    // make 1 RPM.
    case 21: m_unitFactor = 1.0 / 6.0; break;
    default: m_unitFactor = 1.0; break;
    }
}

// Any text other than "True" means grid north, empty text included, so both texts from
// GetNorthReferenceText read back correctly.
void CTaboluProperty::SetNorthReferenceFromText(const CString& text)
{
    if (text.CompareNoCase("True") == 0)
        m_flags |= kNorthTrue;
    else
        m_flags &= ~kNorthTrue;
}

CString CTaboluProperty::GetNorthReferenceText(bool trueNorth)
{
    return trueNorth ? "True" : "Grid";
}

CString CTaboluProperty::GetUnitText(int code)
{
    if (code <= 0 || code >= kUnitCount)
        return CString();
    return kUnitTexts[code];
}

CString CTaboluProperty::GetPpsStatusText(int code)
{
    if (code < 0 || code >= static_cast<int>(std::size(kPpsStatus)))
        return "Unknown";
    return kPpsStatus[code];
}

void CTaboluProperty::AddTranslation(const CString& input, const CString& output, int s52, int rgb)
{
    if (m_translator)
        m_translator->AddRuleFromValues(0, input, output, s52, rgb);
}

// Turns the code into decimal text, 7 into "7", and passes it to the text version.
void CTaboluProperty::AddTranslation(int input, const CString& output, int s52, int rgb)
{
    CString text;
    text.Format("%d", input);
    AddTranslation(text, output, s52, rgb);
}

// Only the first format present gets the text, in the order number, geographic, time, text.
// SetFormatSpecifier uses the same order; the two must agree, or the kind and pattern of a
// property with several formats would land in different ones.
void CTaboluProperty::SetFormatKindFromText(const CString& text)
{
    if (m_nrFormat)
        m_nrFormat->SetKindFromText(text);
    else if (m_geoFormat)
        m_geoFormat->SetKindFromText(text);
    else if (m_timeFormat)
        m_timeFormat->SetKindFromText(text);
    else if (m_textFormat)
        m_textFormat->SetKindFromText(text);
}

void CTaboluProperty::SetFormatSpecifier(const CString& text)
{
    if (m_nrFormat)
        m_nrFormat->SetPattern(text);
    else if (m_geoFormat)
        m_geoFormat->SetPattern(text);
    else if (m_timeFormat)
        m_timeFormat->SetPattern(text);
    else if (m_textFormat)
        m_textFormat->SetPattern(text);
}

// Like the two setters after it, this concerns the time format alone and has no effect on other
// values.
void CTaboluProperty::SetAccuracy(int accuracy)
{
    if (m_timeFormat)
        m_timeFormat->SetAccuracy(accuracy);
}

void CTaboluProperty::SetTimeOffset(const CString& text)
{
    if (m_timeFormat)
        m_timeFormat->SetTimeOffset(text);
}

void CTaboluProperty::SetZoneFromText(const CString& text)
{
    if (m_timeFormat)
        m_timeFormat->SetZoneFromText(text);
}

// Field -1 gives a blank item. For any other field, Reset has left no formats behind, so
// ConfigureForField returns true and the template defaults are applied whenever they are given.
CTaboluItem::CTaboluItem(int field, const CTaboluProperty* defaults)
{
    Reset();
    if (field == -1)
        return;
    m_id = field;
    if (m_property.ConfigureForField(field, true) && defaults)
        defaults->ApplyDefaults(m_property, field);
}

// Copies the whole tree of sub items, as the copy constructor used for each of them comes back
// here. m_uid and m_parent are copied unchanged, so the copy carries the source's values.
CTaboluItem& CTaboluItem::operator=(const CTaboluItem& other)
{
    if (this == &other)
        return *this;
    m_id = other.m_id;
    m_reserved1 = other.m_reserved1;
    m_order = other.m_order;
    m_uid = other.m_uid;
    m_index = other.m_index;
    m_ids = other.m_ids;
    m_idsText = other.m_idsText;
    m_property = other.m_property;
    m_fixedText = other.m_fixedText;
    m_parent = other.m_parent;
    m_reserved2 = other.m_reserved2;
    m_noData = other.m_noData;
    // Built aside first: the source may be one of this item's own sub items.
    std::vector<std::unique_ptr<CTaboluItem>> copies;
    // Entries must not be null, as each one is dereferenced.
    for (const auto& sub : other.m_subItems)
        copies.push_back(std::make_unique<CTaboluItem>(*sub));
    // Destroys the former sub items. If `other` was one of them it is gone after this line, so
    // nothing may read it from here on.
    m_subItems = std::move(copies);
    return *this;
}

void CTaboluItem::Reset()
{
    m_id = -1;
    m_reserved1 = 0;
    m_order = 0;
    m_uid = 0;
    m_index = 0;
    // Most ids start at 0, but the four set below start at -1, so one fill can't replace these
    // lines.
    m_ids.fill(0);
    m_ids[kNodeId1] = -1;
    m_ids[kAdjId1] = -1;
    m_ids[kAdjId2] = -1;
    m_ids[kStrategyId] = -1;
    m_idsText.Empty();
    m_property.Reset();
    m_fixedText.Empty();
    m_parent = -1;
    m_subItems.clear();
    m_reserved2.Empty();
    m_noData.Empty();
}

// Looks the name up once in kRenames, then in the catalogue without regard to case, where the
// first match wins. "USBL Slant Range" becomes "USBL Range" with the slant flag. An empty or
// unknown name leaves m_id at -1.
void CTaboluItem::SetFieldFromName(const CString& stored)
{
    CString name = stored;
    bool slant = false;
    for (const auto& r : kRenames)
        if (name == r.old)
        {
            name = r.current ? CString(r.current) : GetFieldName(r.field);
            slant = r.slant;
            break;
        }
    m_id = -1;
    if (!name.IsEmpty())
        for (int i = 0; i < kFieldCount; ++i)
            if (name.CompareNoCase(GetFieldName(i)) == 0)
            {
                m_id = i;
                break;
            }
    m_property.ConfigureForField(m_id, false);
    // Must follow ConfigureForField, which clears m_flags.
    if (slant)
        m_property.m_flags |= CTaboluProperty::kSlantRange;
}

// Does nothing if the property has no text format; the former fixed text then stays.
void CTaboluItem::SetFixedText(const CString& text)
{
    if (!m_property.m_textFormat)
        return;
    CString value = text;
    if ((GetFieldFlags(m_id) & kFieldFilePath) && !(m_property.m_textFormat->m_flags & CTaboluTextFormat::kFullPath))
    {
        // Paths from vessels carry either separator.
        const int slash = std::max(value.ReverseFind('\\'), value.ReverseFind('/'));
        // Cuts after the last separator of either sort: in "C:\data/a.txt" they stand at 2 and 7,
        // so Mid(8) gives "a.txt". With neither present both searches give -1 and the text stays
        // whole.
        if (slash >= 0)
            value = value.Mid(slash + 1);
    }
    m_property.m_valueType = 4;
    m_fixedText = m_property.m_textFormat->Apply(value);
    // Translation comes after formatting, so the rules see the formatted text. The view passed
    // along may be null.
    if (m_property.m_translator && !m_property.m_translator->Rules().empty())
        m_property.m_translator->Translate(m_fixedText, m_property.m_view.get(), m_property.m_valueType);
}
