#pragma once
// The printed history report: general information on the history file, the
// list of its events over as many pages as it needs, and the closing block.
// The pages are counted by laying the report out once without drawing, so
// the count and the drawing agree whatever the paper.
#include "Core/reports/HistoryReports.h"
#include "Core/reports/PrintPages.h"

#include <string>
#include <vector>

namespace Rux::Reports
{
class CPrintView;

class CHistoryPrint final : public IPrintPages
{
public:
    CHistoryPrint(CPrintView& view, const CHistoryReport& report, std::string database = {});

    int CountPages() override;
    void PrintPage(int page) override;

    // General information when first <= 0, then the event list.
    bool PrintSummary(int first, int last, const std::string* database);
    // The listed events at positions after first up to last; true when rows
    // were printed and events remain after the last one examined.
    bool PrintEventList(int first, int last);
    // One event's heading; state 0 to 4 (0: "INITIAL " for a snapshot, else
    // "ADDED ").
    void PrintEventHeading(int state, const SessionHistory::sHistoryEvt& record);
    // The closing block, except on the first page; true when printed.
    bool PrintEndOfFile(bool info);

private:
    // Rows of the event list that fit from the current y.
    int RowsThatFit() const;

    CPrintView& m_view;
    const CHistoryReport& m_report;
    std::string m_database;
    // Per page, the position after which its events start.
    std::vector<int> m_pageStart;
    int m_pages = 0;
    bool m_endOnOwnPage = false;
};
} // namespace Rux::Reports
