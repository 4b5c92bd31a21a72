#include "libraries/geodesy/datum/DatumNames.h"

#include <cmath>
#include <cstring>

#include "libraries/database/HeightModel.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/datum/DatumShiftMethods.h"
#include "libraries/geodesy/datum/ShiftGrids.h"
#include "libraries/geodesy/datum/DatumShift.h"
#include "libraries/geodesy/datum/ShiftList.h"
#include "libraries/geodesy/geoid/HeightModels.h"
#include "platform/suite/ResourceStrings.h"

namespace
{

std::string Text(unsigned id)
{
    return CRuxResourceStrings::GetString(id);
}

// A record's text field up to its first zero, without trailing blanks.
std::string Field(const char* p, std::size_t n)
{
    std::string s(p, strnlen(p, n));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// The part before the first "(", so that a name never carries two suffixes.
std::string BeforeParenthesis(const std::string& name)
{
    std::string s = name.substr(0, name.find('('));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string WithModelSuffix(const std::string& name, const sHdrEllipsoidRecord& e, int flags)
{
    if (name.empty() || !(flags & kNameWithModelSuffix) || !IsDatumAttachedShiftType(e.shiftMethod))
        return name;
    const std::string suffix = GetShiftName(e.shiftReference, e.shiftMethod, false).GetString();
    return suffix.empty() ? name : BeforeParenthesis(name) + " (" + suffix + ")";
}

std::string CorrectionSuffix(const std::string& name, int code, int type, int flags)
{
    if (name.empty() || !(flags & kNameWithModelSuffix) || !IsCorrectionGridShiftType(type))
        return name;
    const std::string suffix = GetShiftName(code, type, false).GetString();
    return suffix.empty() ? name : name + " (" + suffix + ")";
}

bool Loaded(const CDatumTrafo& engine)
{
    return engine.GetDefinitionState() > 0;
}

// Sets a listing row; the length of the trimmed value.
int Row(CString& label, CString& value, unsigned labelId, CString text)
{
    label = Text(labelId).c_str();
    value = text;
    value.Trim();
    return value.GetLength();
}

// The listings' value formats.
enum class Fmt
{
    Length,   // "%.3lf"
    Flat,     // "%.7lf"
    Factor,   // "%.14lf"
    Shift,    // "%+.6lf"
    Rotation, // "%+.8lf \""
    Scale,    // "%+.10lf ppm"
    Epoch,    // "%.4lf"
};

CString Printf(Fmt f, double v)
{
    CString s;
    switch (f)
    {
    case Fmt::Length: s.Format("%.3lf", v); break;
    case Fmt::Flat: s.Format("%.7lf", v); break;
    case Fmt::Factor: s.Format("%.14lf", v); break;
    case Fmt::Shift: s.Format("%+.6lf", v); break;
    case Fmt::Rotation: s.Format("%+.8lf \"", v); break;
    case Fmt::Scale: s.Format("%+.10lf ppm", v); break;
    case Fmt::Epoch: s.Format("%.4lf", v); break;
    }
    return s;
}

CString OrNotUsed(const CString& s)
{
    return s.IsEmpty() ? CString(Text(kStrNotUsed).c_str()) : s;
}

} // namespace

std::string FormatNameWithSuffix(const std::string& name, const std::string& suffix, int style)
{
    if (suffix.empty())
        return name;
    const char* brackets = style == 2 ? "<>" : style == 3 ? "[]" : "()";
    return name + " " + brackets[0] + suffix + brackets[1];
}

std::string FormatDatumName(const sHdrEllipsoidRecord* entry, int flags)
{
    if (!entry)
        return {};
    return WithModelSuffix(Field(entry->datumName, sizeof entry->datumName), *entry, flags);
}

std::string FormatSpheroidName(const sHdrEllipsoidRecord* entry, int flags)
{
    if (!entry)
        return {};
    return WithModelSuffix(Field(entry->ellipsoidName, sizeof entry->ellipsoidName), *entry, flags);
}

std::string FormatTransformationName(const sHdrDatumShiftRecord* shift, const sHdrEllipsoidRecord* source,
                                     const sHdrEllipsoidRecord* target, int flags)
{
    const std::string a = FormatDatumName(source, flags & kNameWithModelSuffix);
    const std::string b = FormatDatumName(target, flags & kNameWithModelSuffix);
    if (a.empty() || b.empty())
        return {};
    std::string name = a + " to " + b;
    if (shift && (flags & kNameWithShiftSuffix) && IsTwoDatumShiftType(shift->shiftMethod))
    {
        const std::string suffix = GetShiftName(shift->shiftCode, shift->shiftMethod, false).GetString();
        if (!suffix.empty())
            name = BeforeParenthesis(name) + " <" + suffix + ">";
    }
    return name;
}

std::string FormatProjectionRecordName(const sHdrProjectionRecord* projection, int flags)
{
    if (!projection)
        return {};
    return CorrectionSuffix(Field(projection->name, sizeof projection->name), projection->correctionGrid,
                            projection->correctionGridMethod, flags);
}

std::string GetProjectionTypeName(int type)
{
    static const unsigned kIds[28] = {42446, 42472, 42473, 42470, 42471, 42451, 42452, 42458, 42447, 42460,
                                      42468, 42459, 42469, 42450, 42462, 42461, 42448, 42466, 42463, 42464,
                                      42455, 42456, 42457, 42453, 42449, 42465, 42467, 42844};
    if (type >= 0 && type < 28)
        return Text(kIds[type]);
    switch (type)
    {
    case 999: return Text(42474);
    case 1000: return Text(42454);
    case 1001: return Text(42841);
    case 1002: return Text(42842);
    case 1003: return Text(42843);
    default: return {};
    }
}

std::string FormatProjectionTypeName(int type, int correctionCode, int correctionType, int flags)
{
    return CorrectionSuffix(GetProjectionTypeName(type), correctionCode, correctionType, flags);
}

std::string CDatumTrafo::GetDatumName(const sDatumTrafoDef* def, int slot)
{
    std::string name;
    if (def && slot >= 0 && slot < kDatumSlots)
        name = FormatDatumName(&def->datums[slot], kNameWithModelSuffix);
    return name.empty() ? Text(kStrSurveyDatum) : name;
}

std::string CDatumTrafo::GetSpheroidName(const sDatumTrafoDef* def, int slot)
{
    std::string name;
    if (def && slot >= 0 && slot < kDatumSlots)
        name = FormatSpheroidName(&def->datums[slot], 0);
    return name.empty() ? Text(kStrUndefined) : name;
}

std::string CDatumTrafo::GetTransformationName(const sDatumTrafoDef* def, int index)
{
    std::string name;
    if (def && index >= 0 && index < kDatumShiftSlots)
    {
        const sHdrDatumShiftRecord& s = def->shifts[index];
        const auto entry = [&](int number) {
            return number >= 1 && number <= kDatumSlots ? &def->datums[number - 1] : nullptr;
        };
        name = FormatTransformationName(&s, entry(s.sourceDatum), entry(s.targetDatum), 0);
    }
    return name.empty() ? Text(kStrUndefined) : name;
}

std::string CDatumTrafo::GetProjectionName(const sDatumTrafoDef* def, const char* extra)
{
    if (!def || def->projectionType == 0)
        return Text(kStrUndefined);
    return FormatNameWithSuffix(GetProjectionTypeName(def->projectionType), extra ? extra : "", 1);
}

std::string CDatumTrafo::GetGridName(const sDatumTrafoDef* def, const char* extra)
{
    if (!def || def->projectionType == 0)
        return Text(kStrUndefined);
    return FormatNameWithSuffix(Field(def->projectionName, sizeof def->projectionName), extra ? extra : "", 1);
}

bool CDatumTrafo::GetUtmZone(int& zone) const
{
    zone = 0;
    const CProjection* p = PrimaryProjection();
    if (!p || (m_def.projectionType != 1 && m_def.projectionType != 2))
        return false;
    zone = p->UtmZone();
    return m_def.localGridKind <= 0;
}

std::string GetVerticalModelName(const sDatumTrafoDef* def)
{
    if (def)
    {
        const sDatumDef& m = def->verticalModels[0];
        if (m.level_model > 1000)
            return GetHeightModelName(m.level_model, false);
        if (m.geoid_model > 0)
            return GetHeightModelName(m.geoid_model, false);
    }
    return Text(kStrSurveyHeightDatum);
}

std::string GetDefinitionGeoidModelName(const sDatumTrafoDef* def)
{
    return GetHeightModelName(def ? def->verticalModels[0].geoid_model : 0, false);
}

std::string GetDefinitionLevelModelName(const sDatumTrafoDef* def)
{
    return GetHeightModelName(def ? def->verticalModels[0].level_model : 1000, false);
}

std::string GetHeightModelIdName(int packedId, bool firstName)
{
    const auto name = [&](int number) {
        return firstName ? GetHeightModelName(number, false) : GetHeightModelDatumName(number);
    };
    const int level = GetLevelModelId(packedId);
    if (level > 1000)
        return name(level);
    const int geoid = GetGeoidModelId(packedId);
    return geoid <= 0 ? Text(kStrSurveyHeightDatum) : name(geoid);
}

int CountDatums(const sHdrEllipsoidRecord* table)
{
    int n = 0;
    while (table && n < kDatumSlots && table[n].number != 0)
        ++n;
    return n;
}

int CountDatums(const sHdrDatumShiftRecord* shifts)
{
    int n = 0;
    while (shifts && n < kDatumShiftSlots && shifts[n].sourceDatum != 0 && shifts[n].targetDatum != 0)
        ++n;
    return n;
}

bool HasVerticalModel(const sDatumDef* m)
{
    return m && ((m->geoid_model >= 2 && m->geoid_model <= 998) || (m->level_model >= 1001 && m->level_model <= 1998) ||
                 std::fabs(m->fixed_offset) > 0.001);
}

bool HasVerticalModel(const sHdrChartDatumRecord* record)
{
    return record && HasVerticalModel(&record->datumDefs[0]);
}

bool HasVerticalModel(const sDatumTrafoDef* def)
{
    return def && HasVerticalModel(&def->verticalModels[0]);
}

int GetDatumParameterCount(const CDatumTrafo& engine)
{
    return Loaded(engine) ? 6 : 0;
}

int GetDatumParameter(const CDatumTrafo& engine, int slot, int row, CString& label, CString& value)
{
    label = Text(kStrUndefined).c_str();
    value.Empty();
    if (!Loaded(engine) || slot < 0 || slot >= kDatumSlots)
        return 0;
    const sDatumTrafoDef& def = engine.Definition();
    const sHdrEllipsoidRecord& e = def.datums[slot];
    switch (row)
    {
    case 0:
        return Row(label, value, kStrDatum,
                   slot == 0   ? Text(kStrSurveyDatum).c_str()
                   : slot == 1 ? Text(kStrSecondDatum).c_str()
                               : "");
    case 1: return Row(label, value, kStrDatumName, CDatumTrafo::GetDatumName(&def, slot).c_str());
    case 2: return Row(label, value, kStrSpheroidName, CDatumTrafo::GetSpheroidName(&def, slot).c_str());
    case 3: return Row(label, value, kStrSemiMajorAxis, Printf(Fmt::Length, e.semiMajorAxis));
    case 4: {
        const double b =
            e.inverseFlattening > 0.0 ? e.semiMajorAxis * (1.0 - 1.0 / e.inverseFlattening) : e.semiMajorAxis;
        return Row(label, value, kStrSemiMinorAxis, Printf(Fmt::Length, b));
    }
    case 5: return Row(label, value, kStrInverseFlattening, Printf(Fmt::Flat, e.inverseFlattening));
    case 6: return Row(label, value, kStrConversionFactor, Printf(Fmt::Factor, e.metresPerUnit));
    case 7:
        return Row(label, value, e.shiftMethod == kHdrPrimeMeridianShift ? kStrPrimeMeridian : kStrDatumOption,
                   OrNotUsed(GetShiftDescription(e.shiftReference)));
    default: return 0;
    }
}

int GetShiftParameterCount(const CDatumTrafo& engine)
{
    if (engine.GetDefinitionState() < 2)
        return 0;
    return engine.Shift() && engine.Shift()->PointDomain() == 1 ? 10 : 9;
}

namespace
{

int ShiftRow(const CDatumTrafo& engine, int index, int row, CString& label, CString& value, bool epochs)
{
    label = Text(kStrUndefined).c_str();
    value.Empty();
    if (engine.GetDefinitionState() < 2 || index < 1 || index > 3)
        return 0;
    const sDatumTrafoDef& def = engine.Definition();
    const sHdrDatumShiftRecord& s = epochs ? def.epochs[index - 1] : def.shifts[index - 1];
    switch (row)
    {
    case 0: return Row(label, value, kStrDatumshift, Text(kStrDatumshift).c_str());
    case 1: return Row(label, value, kStrFromDatumToDatum, CDatumTrafo::GetTransformationName(&def, index - 1).c_str());
    case 2:
    case 3:
    case 4: {
        static const unsigned kLabels[3] = {kStrXShift, kStrYShift, kStrZShift};
        return Row(label, value, kLabels[row - 2], Printf(Fmt::Shift, s.translation[row - 2]));
    }
    case 5:
    case 6:
    case 7: {
        static const unsigned kLabels[3] = {kStrXRotation, kStrYRotation, kStrZRotation};
        return Row(label, value, kLabels[row - 5], Printf(Fmt::Rotation, s.rotation[row - 5]));
    }
    case 8: return Row(label, value, kStrScaleCorrection, Printf(Fmt::Scale, s.scale));
    case 9:
        return Row(label, value, kStrRotationConvention,
                   Text(s.flags == 1 ? kStrCoordinateFrameRotation : kStrPositionVectorRotation).c_str());
    case 10: return Row(label, value, kStrDatumshiftOption, OrNotUsed(GetShiftDescription(s.shiftCode)));
    default: break;
    }
    if (row < 11 || row > 14)
        return 0;
    if (!epochs)
    {
        const sHdrDatumShiftExtensionRecord& x = def.shiftExtensions[index - 1];
        if (row == 11)
            return Row(label, value, kStrRotationCenterPoint,
                       Text(x.rotationPointSet == 1   ? kStrDefined
                            : x.rotationPointSet == 0 ? kStrNotDefined
                                                      : kStrUndefined)
                           .c_str());
        static const unsigned kLabels[3] = {kStrXRotationPoint, kStrYRotationPoint, kStrZRotationPoint};
        return Row(label, value, kLabels[row - 12], Printf(Fmt::Shift, x.rotationPoint[row - 12]));
    }
    const sHdrDatumEpochExtensionRecord& x = def.epochExtensions[index - 1];
    if (row == 11)
    {
        const unsigned id = x.epochKind == 0   ? kStrNotDefined
                            : x.epochKind == 1 ? kStrFixedEpoch
                            : x.epochKind == 2 ? kStrDynamicEpoch
                                               : kStrUndefined;
        return Row(label, value, kStrReferenceEpoch, Text(id).c_str());
    }
    static const unsigned kLabels[3] = {kStrReferenceEpoch, kStrFixedEpoch, kStrDynamicEpoch};
    const double v[3] = {x.referenceEpoch, x.epochOfKind1, x.epochOfKind2};
    return Row(label, value, kLabels[row - 12], Printf(Fmt::Epoch, v[row - 12]));
}

// The datum's own model (datum-attached types) or the shift entry's method.
CString ShiftPart(const CDatumTrafo& engine, int slot, int shiftIndex, bool model)
{
    CString text;
    if (Loaded(engine))
    {
        const sDatumTrafoDef& def = engine.Definition();
        if (shiftIndex < 0 || engine.GetDefinitionState() < 2)
        {
            if (slot >= 0 && slot < kDatumSlots && IsDatumAttachedShiftType(def.datums[slot].shiftMethod))
            {
                const sHdrEllipsoidRecord& e = def.datums[slot];
                text = model ? GetShiftDescription(e.shiftReference) : GetShiftTypeName(e.shiftMethod);
            }
        }
        else if (shiftIndex < kDatumShiftSlots)
        {
            const sHdrDatumShiftRecord& s = def.shifts[shiftIndex];
            text = OrNotUsed(model ? GetShiftDescription(s.shiftCode) : GetShiftTypeName(s.shiftMethod));
        }
    }
    return text.IsEmpty() ? CString(Text(kStrNone).c_str()) : text;
}

} // namespace

int GetShiftParameter(const CDatumTrafo& engine, int index, int row, CString& label, CString& value)
{
    return ShiftRow(engine, index, row, label, value, false);
}

int GetShiftEpochParameter(const CDatumTrafo& engine, int index, int row, CString& label, CString& value)
{
    return ShiftRow(engine, index, row, label, value, true);
}

int GetProjectionParameterCount(const sDatumTrafoDef* def)
{
    if (!def)
        return 0;
    switch (def->projectionType)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 11:
    case 14:
    case 17:
    case 18: return 6;
    case 5:
    case 20: return 7;
    case 6:
    case 9:
    case 12:
    case 13:
    case 15:
    case 16:
    case 19:
    case 21:
    case 22: return 8;
    case 10: return def->parameters[5] == 0.0 ? 6 : 7;
    default: return 0;
    }
}

CString GetShiftModelName(const CDatumTrafo& engine, int slot, int shiftIndex)
{
    return ShiftPart(engine, slot, shiftIndex, true);
}

CString GetShiftMethodName(const CDatumTrafo& engine, int slot, int shiftIndex)
{
    return ShiftPart(engine, slot, shiftIndex, false);
}

bool IsShiftMethodApplicable(const CDatumTrafo& engine, int selector, int shiftIndex, eShiftMethodTest test, int level)
{
    if (!Loaded(engine) || shiftIndex < 0 || shiftIndex >= kDatumShiftSlots)
        return false;
    // A slot counts only when it is loaded; the special selectors resolve to one.
    const int slot = selector >= 0 ? selector : engine.ResolveDatum(selector);
    const CEllipsoid* e = slot == engine.PrimarySlot()     ? engine.PrimaryEllipsoid()
                          : slot == engine.SecondarySlot() ? engine.SecondaryEllipsoid()
                                                           : nullptr;
    if (!e)
        return false;
    const int type = engine.Definition().shifts[shiftIndex].shiftMethod;
    const bool grs80Named = e->IsGRS80() > 1;
    using T = eShiftMethodTest;
    switch (test)
    {
    case T::TimeDependentHelmert: return type == 20 || type == 30;
    case T::SevenParameter: return type == 0 || type == 20;
    case T::TenParameter: return type == 10 || type == 30;
    case T::NorthSea: return type == 1 && (e->IsInternational1924() > 1 || e->IsWGS84() > 0);
    case T::RdnapTrans4: return type == 4 && (grs80Named || e->IsBessel1841() > 1);
    case T::RdnapTrans5: return type == 5 && (grs80Named || e->IsBessel1841() > 1);
    case T::RdnapTrans8: return type == 8 && (grs80Named || e->IsBessel1841() > 1);
    case T::RdnapTrans9: return type == 9 && (grs80Named || e->IsBessel1841() > 1);
    case T::Ostn: return (type == 6 || type == 16) && (grs80Named || e->IsAiry1830() > 1);
    case T::OsiOsni: return type == 7 && (grs80Named || e->IsAiry1849() > 1);
    case T::Harn: return e->IsGRS80() > 0 && e->GetGridShift() && e->GetGridShift()->Kind() == 3;
    case T::Nadcon: {
        if (!(e->IsClarke1866() > 1 || e->IsGRS80() > 0))
            return false;
        const auto* nadcon = dynamic_cast<const CNadConShift*>(engine.Shift());
        return nadcon && nadcon->Grid() && nadcon->Grid()->Kind() == 2;
    }
    case T::PrimeMeridian: return type == 8900;
    case T::Wgs84Level: return e->IsWGS84() >= level;
    case T::Grs80Level: return e->IsGRS80() >= level;
    }
    return false;
}
