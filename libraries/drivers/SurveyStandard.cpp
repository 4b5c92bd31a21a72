/*
 * Works out the accuracy limits that a survey standard sets at a given depth, and the names and
 * choice values of its orders. Two constant tables, kOrders and kLimits, are keyed by standard and
 * order. A limit query lets GetOrderForDepth settle the order, finds its row in kLimits, turns the
 * depth into metres, applies the row's formula and divides the result by the unit factor.
 * SetStandard has to come first: until then the standard is 0, which has no rows, and the limits
 * come out as 0.
 */
#include "libraries/drivers/SurveyStandard.h"

#include <algorithm>
#include <cmath>

namespace
{
// The depth band feeds only GetOrderMinDepth and GetOrderMaxDepth. GetOrderForDepth switches at
// thresholds of its own, so a changed band has to be changed there as well.
struct OrderRow
{
    int32_t standard;
    int32_t order;
    const char* name;
    double maxDepth;
    double minDepth;
};

// The orders of each standard with the depth band they apply to (metres).
constexpr OrderRow kOrders[] = {
    {1, 1, "IHO S-44 Special Order", 15000, 0},
    {1, 2, "IHO S-44 Order 1", 100, 0},
    {1, 3, "IHO S-44 Order 2", 200, 0},
    {1, 4, "IHO S-44 Order 3", 15000, 200},
    {2, 2, "IMCA First Order", 200, 0},
    {2, 3, "IMCA Second Order", 500, 0},
    {2, 4, "IMCA Third Order", 750, 0},
    {2, 5, "IMCA Fourth Order", 15000, 0},
    {3, 6, "<User Defined Limits>", 0, 0},
    {4, 2, "NL Norm A", 30000, 0},
    {4, 3, "NL Norm B", 30000, 0},
    {5, 1, "IHO S-44 5e Special Order", 15000, 0},
    {5, 2, "IHO S-44 5e Order 1a", 100, 0},
    {5, 3, "IHO S-44 5e Order 1b", 100, 0},
    {5, 4, "IHO S-44 5e Order 2", 15000, 100},
};

enum class Detect
{
    None,
    One,        // 1 m everywhere
    TwoThenTen, // 2 m while d < 40, else 10 % of d
    TenPercent, // 10 % of d
};

// The number after "Or" is a floor in metres, not a cap: the larger of the two values is the
// spacing.
enum class Spacing
{
    None,
    Max3dOr25,
    Max35dOr200,
    Max4dOr800,
    FourD,
};

// Lengths are in metres whatever unit the caller uses; the getters convert on the way in and out.
struct LimitRow
{
    int32_t standard;
    int32_t order;
    double hConst, hPerDepth; // horizontal TPE: hConst + hPerDepth * d
    double hDeepStart;        // hPerDepth applies only beyond this depth (0: always)
    double a, b;              // vertical TPE: sqrt(a^2 + (b d)^2)
    double feature[3];        // categories 1, 2, 3-4
    Detect detect;
    Spacing spacing;
};

// Standard 3 has no row, so its limit queries give 0. Each other pair in kOrders has one row here,
// and a new order needs a row in both tables.
constexpr LimitRow kLimits[] = {
    {1, 1, 2, 0, 0, 0.25, 0.0075, {2, 10, 10}, Detect::One, Spacing::None},
    {1, 2, 5, 0.05, 0, 0.5, 0.013, {2, 10, 20}, Detect::TwoThenTen, Spacing::Max3dOr25},
    {1, 3, 20, 0.05, 0, 1.0, 0.023, {5, 20, 20}, Detect::TwoThenTen, Spacing::Max35dOr200},
    {1, 4, 150, 0.05, 0, 1.0, 0.023, {5, 20, 20}, Detect::TenPercent, Spacing::Max4dOr800},
    {2, 2, 2, 0.02, 0, 0.25, 0.0075, {0, 0, 0}, Detect::None, Spacing::None},
    {2, 3, 5, 0.05, 0, 0.375, 0.01125, {0, 0, 0}, Detect::None, Spacing::None},
    {2, 4, 10, 0.05, 0, 0.5, 0.015, {0, 0, 0}, Detect::None, Spacing::None},
    {2, 5, 50, 0.05, 200, 0.625, 0.01875, {0, 0, 0}, Detect::None, Spacing::None},
    {4, 2, 0.35, 0.01, 0, 0.1, 0.0075, {2, 5, 5}, Detect::One, Spacing::None},
    {4, 3, 0.35, 0.01, 0, 0.15, 0.0075, {2, 5, 5}, Detect::One, Spacing::Max3dOr25},
    {5, 1, 2, 0, 0, 0.25, 0.0075, {2, 10, 10}, Detect::One, Spacing::None},
    {5, 2, 5, 0.05, 0, 0.5, 0.013, {2, 10, 20}, Detect::TwoThenTen, Spacing::None},
    {5, 3, 5, 0.05, 0, 0.5, 0.013, {2, 10, 20}, Detect::TwoThenTen, Spacing::Max3dOr25},
    {5, 4, 20, 0.1, 0, 1.0, 0.023, {5, 20, 20}, Detect::TwoThenTen, Spacing::FourD},
};

const OrderRow* FindOrder(int32_t standard, int32_t order)
{
    for (const OrderRow& row : kOrders)
        if (row.standard == standard && row.order == order)
            return &row;
    return nullptr;
}

// Null for a pair without limits, such as order 0 or the user-defined order 6; the getters turn
// that into 0.
const LimitRow* FindLimits(int32_t standard, int32_t order)
{
    for (const LimitRow& row : kLimits)
        if (row.standard == standard && row.order == order)
            return &row;
    return nullptr;
}

bool KnownStandard(int32_t standard)
{
    return standard >= 1 && standard <= 5;
}

// Order 2 can serve as the fallback because each standard except the user-defined one has it; that
// one has only order 6.
int32_t DefaultOrder(int32_t standard)
{
    if (!KnownStandard(standard))
        return 0;
    return standard == CSurveyStandard::StandardUser ? 6 : 2;
}
} // namespace

bool CSurveyStandard::SetStandard(int32_t standard, int32_t order, double unitFactor)
{
    // Zero means "keep the present factor". It also keeps zero out of the divisions by
    // m_unitFactor further down.
    if (unitFactor != 0.0)
        m_unitFactor = unitFactor;
    // Only the upper bounds lead to a refusal, which leaves the stored standard and order as they
    // were. A standard of 0 or below clears the choice instead and counts as success.
    if (standard > 5 || order > 6)
        return false;
    if (!KnownStandard(standard))
    {
        m_standard = 0;
        m_order = 0;
        return true;
    }
    m_standard = standard;
    // An order the standard lacks is replaced, not refused: SetStandard(1, 6, 1.0) stores order 2
    // and returns true, so a caller has to read GetOrder to learn what was kept.
    m_order = FindOrder(standard, order) ? order : DefaultOrder(standard);
    return true;
}

int32_t CSurveyStandard::GetStandard(int32_t standard) const
{
    const int32_t s = Std(standard);
    return KnownStandard(s) ? s : 0;
}

// A negative order stands for the stored one, but it is checked against the standard asked for.
// With IMCA order 5 stored, GetValidOrder(-1, 1) gives 2, since standard 1 has no order 5.
int32_t CSurveyStandard::GetValidOrder(int32_t order, int32_t standard) const
{
    const int32_t s = Std(standard);
    const int32_t o = order < 0 ? m_order : order;
    if (!KnownStandard(s))
        return 0;
    return FindOrder(s, o) ? o : DefaultOrder(s);
}

// Works on the stored standard and ignores the sign of the depth. The order passed in is not
// validated: an unknown one comes back unchanged and then finds no limits row.
int32_t CSurveyStandard::GetOrderForDepth(double depth, int32_t order) const
{
    const int32_t o = order < 0 ? m_order : order;
    const double d = std::fabs(depth);
    // The thresholds below are metres divided by the factor, so they compare directly with the
    // caller's depth. With feet (0.3048), 200 m becomes about 656.
    const double f = m_unitFactor;
    switch (m_standard)
    {
    case StandardIho4:
        // Order 1 lies outside this range and so holds at any depth. The deeper threshold is
        // tested first because 250 m would pass both tests. Below 100 m the given order stays.
        if (o >= 2 && o <= 4)
        {
            if (d >= 200 / f)
                return 4;
            if (d >= 100 / f)
                return 3;
        }
        return o;
    case StandardImca:
        // Here the depth alone decides from 200 m on: order 2 at 600 m becomes 4, and so does
        // order 5. Shallower than that, the given order stands.
        if (o >= 2 && o <= 5)
        {
            if (d >= 750 / f)
                return 5;
            if (d >= 500 / f)
                return 4;
            if (d >= 200 / f)
                return 3;
        }
        return o;
    case StandardUser:
    case StandardNl: return o;
    case StandardIho5:
        // Deep water moves orders 2 and 3 to 4. In shallow water a 4 turns into 3, not 2, as the
        // next test shows.
        if (o == 2 || o == 3)
            return d >= 100 / f ? 4 : o;
        if (o == 4)
            return d <= 100 / f ? 3 : 4;
        return o;
    default: return 0;
    }
}

// Example in feet, standard 1 order 2, depth 200: 60.96 m gives 5 + 3.048 = 8.048 m, returned as
// about 26.4 ft.
double CSurveyStandard::GetHorizontalLimit(double depth, int32_t order) const
{
    const LimitRow* row = FindLimits(m_standard, GetOrderForDepth(depth, order));
    if (!row)
        return 0.0;
    const double d = std::fabs(depth) * m_unitFactor; // the table's metres
    // Once past hDeepStart the share is taken from the full depth, not from the excess. IMCA order
    // 5 gives 50 m at a depth of 100 m, and 50 + 50 = 100 m at 1000 m.
    const double perDepth = d > row->hDeepStart ? row->hPerDepth * d : 0.0;
    return (row->hConst + perDepth) / m_unitFactor;
}

double CSurveyStandard::GetVerticalLimit(double depth, int32_t order) const
{
    const LimitRow* row = FindLimits(m_standard, GetOrderForDepth(depth, order));
    if (!row)
        return 0.0;
    const double d = std::fabs(depth) * m_unitFactor;
    // The fixed and the depth-dependent part add as squares. Standard 1 order 2 at 60 m: sqrt(0.25
    // + 0.78^2), about 0.93 m.
    return std::sqrt(row->a * row->a + (row->b * d) * (row->b * d)) / m_unitFactor;
}

double CSurveyStandard::GetFeaturePositionLimit(int category, double depth, int32_t order) const
{
    const LimitRow* row = FindLimits(m_standard, GetOrderForDepth(depth, order));
    if (!row || category < 1 || category > 4)
        return 0.0;
    // Categories 3 and 4 share the last column. The IMCA rows hold zeros, so 0 can also come back
    // for a valid category.
    return row->feature[std::min(category, 3) - 1] / m_unitFactor;
}

double CSurveyStandard::GetFeatureDetectionSize(double depth, int32_t order) const
{
    const LimitRow* row = FindLimits(m_standard, GetOrderForDepth(depth, order));
    if (!row)
        return 0.0;
    const double d = std::fabs(depth) * m_unitFactor;
    switch (row->detect)
    {
    case Detect::One: return 1.0 / m_unitFactor;
    // The size jumps at the switch: just under 40 m it is 2 m, at 40 m it is 4 m.
    case Detect::TwoThenTen: return (d < 40 ? 2.0 : 0.1 * d) / m_unitFactor;
    case Detect::TenPercent: return 0.1 * d / m_unitFactor;
    default: return 0.0;
    }
}

double CSurveyStandard::GetMaxLineSpacing(double depth, int32_t order) const
{
    const LimitRow* row = FindLimits(m_standard, GetOrderForDepth(depth, order));
    if (!row)
        return 0.0;
    const double d = std::fabs(depth) * m_unitFactor;
    switch (row->spacing)
    {
    // At 5 m the floor wins and gives 25 m; at 20 m the depth wins and gives 60 m.
    case Spacing::Max3dOr25: return std::max(3 * d, 25.0) / m_unitFactor;
    case Spacing::Max35dOr200: return std::max(3.5 * d, 200.0) / m_unitFactor;
    case Spacing::Max4dOr800: return std::max(4 * d, 800.0) / m_unitFactor;
    case Spacing::FourD: return 4 * d / m_unitFactor;
    default: return 0.0;
    }
}

double CSurveyStandard::GetOrderMaxDepth(int32_t order) const
{
    // No switching by depth here: an order the standard lacks reports the band of its default
    // order.
    const OrderRow* row = FindOrder(m_standard, GetValidOrder(order));
    return row ? row->maxDepth / m_unitFactor : 0.0;
}

double CSurveyStandard::GetOrderMinDepth(int32_t order) const
{
    const OrderRow* row = FindOrder(m_standard, GetValidOrder(order));
    return row ? row->minDepth / m_unitFactor : 0.0;
}

CString CSurveyStandard::GetStandardShortName(int32_t standard) const
{
    // Indexed by standard number minus one, so the entries must stay in that order, with one for
    // each number KnownStandard accepts. The two title tables below follow the same rule.
    static const char* const kNames[] = {"IHO S-44", "IMCA S 003", "User Defined", "NL Norm", "IHO S-44 5th ed."};
    const int32_t s = Std(standard);
    return KnownStandard(s) ? kNames[s - 1] : "Undefined";
}

CString CSurveyStandard::GetStandardMediumTitle(int32_t standard) const
{
    static const char* const kTitles[] = {
        "IHO Standards for Hydrographical Surveys, S-44, 4th Edition, 1998",
        "IMCA Guidelines for the Use of MBES for Offshore Surveys, IMCA S 003, 2001",
        "User Defined Fixed Thresholds",
        "Dutch Standards for Hydrographical Surveys (Rijkswaterstaat / Dienst der Hydrografie)",
        "IHO Standards for Hydrographical Surveys, S-44, 5th Edition, 2008",
    };
    const int32_t s = Std(standard);
    return KnownStandard(s) ? kTitles[s - 1] : "Undefined";
}

CString CSurveyStandard::GetStandardTitle(int32_t standard) const
{
    static const char* const kTitles[] = {
        "IHO Standards for Hydrographical Surveys, Special Publication 44, 4th Edition, International Hydrographic "
        "Bureau, Monaco, 1998",
        "Guidelines for the Use of MBES for Offshore Surveys, IMCA S 003, International Marine Contractors "
        "Association, London, UK, 2001",
        "User Defined Fixed Thresholds",
        "Dutch Standards for Hydrographical Surveys (Rijkswaterstaat / Dienst der Hydrografie)",
        "IHO Standards for Hydrographical Surveys, Special Publication 44, 5th Edition, International Hydrographic "
        "Bureau, Monaco, 2008",
    };
    const int32_t s = Std(standard);
    return KnownStandard(s) ? kTitles[s - 1] : "Undefined";
}

CString CSurveyStandard::GetOrderName(int32_t order, int32_t standard) const
{
    const int32_t s = Std(standard);
    // Only the stored order is fitted to the standard asked for. An order given explicitly is
    // looked up as it is and may come out as "Undefined".
    const int32_t o = order < 0 ? GetValidOrder(m_order, s) : order;
    return GetSurveyOrderName(o, s);
}

bool CSurveyStandard::BuildStandardList(bool allOrders, std::vector<CString>& names, std::vector<int32_t>& values) const
{
    names.clear();
    values.clear();
    for (int32_t s = 1; s <= 5; ++s)
    {
        if (allOrders)
        {
            // Tries each number up to 6, the highest order SetStandard accepts, and skips the
            // gaps; kOrders yields 15 entries this way.
            for (int32_t o = 1; o <= 6; ++o)
            {
                const CString name = GetSurveyOrderName(o, s);
                if (name == "Undefined")
                    continue;
                int32_t value = 0;
                PackStandardOrder(&value, s, o);
                names.push_back(name);
                values.push_back(value);
            }
        }
        else
        {
            const CString name = GetStandardShortName(s);
            if (name == "Undefined")
                continue;
            names.push_back(name);
            // The order half stays 0, so IMCA is 131072. SetStandard turns such an order 0 into
            // the standard's default.
            values.push_back(s * 65536);
        }
    }
    return !names.empty();
}

CString GetSurveyOrderName(int32_t order, int32_t standard)
{
    const OrderRow* row = FindOrder(standard, order);
    return row ? row->name : "Undefined";
}

void BuildOrderList(std::vector<CString>& names, std::vector<int32_t>& values)
{
    // A default object will do, because the list depends on the arguments and not on a stored
    // choice.
    CSurveyStandard().BuildStandardList(true, names, values);
}

// The order must lie within 0 to 65535, or it spills into the standard's half. Standard 2 with
// order 3 packs to 131075.
void PackStandardOrder(int32_t* value, int32_t standard, int32_t order)
{
    if (value)
        *value = static_cast<int32_t>(static_cast<uint32_t>(order) + static_cast<uint32_t>(standard) * 65536u);
}

void UnpackStandardOrder(int32_t value, int32_t* standard, int32_t* order)
{
    // Either output may be null when the caller wants just one half. The unsigned shift keeps the
    // standard non-negative even when the value's top bit is set.
    if (standard)
        *standard = static_cast<int32_t>(static_cast<uint32_t>(value) >> 16);
    if (order)
        *order = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu);
}
