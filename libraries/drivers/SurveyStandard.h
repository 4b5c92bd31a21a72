#pragma once
// Survey standards and orders: the published accuracy limits a survey is
// judged by (horizontal and vertical total propagated error, feature
// positioning and detection, line spacing), which order applies at a depth,
// and the names and choice lists the pages show. Depths and limits are in the
// caller's units; the unit factor converts the tables' metres into them.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"

class CSurveyStandard
{
public:
    enum : int32_t
    {
        StandardUndefined = 0,
        StandardIho4 = 1,
        StandardImca = 2,
        StandardUser = 3,
        StandardNl = 4,
        StandardIho5 = 5,
    };

    CSurveyStandard() = default;
    bool operator==(const CSurveyStandard&) const = default;

    // A non-zero unit factor is kept even when the standard is refused
    // (a standard above 5 or an order above 6).
    bool SetStandard(int32_t standard, int32_t order, double unitFactor);
    int32_t GetStandard(int32_t standard = -1) const;
    int32_t GetOrder() const { return m_order; }
    double GetUnitFactor() const { return m_unitFactor; }
    int32_t GetValidOrder(int32_t order = -1, int32_t standard = -1) const;

    int32_t GetOrderForDepth(double depth, int32_t order = -1) const;
    double GetHorizontalLimit(double depth, int32_t order = -1) const;
    double GetVerticalLimit(double depth, int32_t order = -1) const;
    double GetFeaturePositionLimit(int category, double depth, int32_t order = -1) const;
    double GetFeatureDetectionSize(double depth, int32_t order = -1) const;
    double GetMaxLineSpacing(double depth, int32_t order = -1) const;
    double GetOrderMaxDepth(int32_t order = -1) const;
    double GetOrderMinDepth(int32_t order = -1) const;

    CString GetStandardShortName(int32_t standard = -1) const;
    CString GetStandardMediumTitle(int32_t standard = -1) const;
    CString GetStandardTitle(int32_t standard = -1) const;
    CString GetOrderName(int32_t order = -1, int32_t standard = -1) const;

    bool BuildStandardList(bool allOrders, std::vector<CString>& names, std::vector<int32_t>& values) const;

private:
    int32_t Std(int32_t standard) const { return standard < 0 ? m_standard : standard; }

    int32_t m_version = 1;
    double m_unitFactor = 1.0;
    int32_t m_standard = 0;
    int32_t m_order = 0;
};

CString GetSurveyOrderName(int32_t order, int32_t standard);
void BuildOrderList(std::vector<CString>& names, std::vector<int32_t>& values);
void PackStandardOrder(int32_t* value, int32_t standard, int32_t order);
void UnpackStandardOrder(int32_t value, int32_t* standard, int32_t* order);
