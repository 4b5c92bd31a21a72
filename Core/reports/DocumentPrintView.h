#pragma once
// The print view as the controller document sees it: a print job run on the
// program's printer (or its preview) whose pages the document answers, the
// line-oriented drawing operations a page is laid out with, and the section
// printers of the settings printout. The document stays without a paint
// device: the program hands it an implementation on its print view, tests a
// recording one.
#include <string>

#include "Core/reports/PrintPages.h"

class CAdjDefList;
class CObjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CEsDtmDefList;

namespace Rux::Reports
{
class IDocumentPrintView
{
public:
    virtual ~IDocumentPrintView() = default;

    // Runs a job of `pageCount` pages (the page count shown on every page),
    // titled "<title> : <document>", on the program's printer or in its
    // preview. The pages are drawn by `pages`, each from the top of the
    // printable area. False when the job could not start.
    virtual bool RunJob(IPrintPages& pages, int pageCount, const std::string& title, const std::string& document,
                        bool preview) = 0;
    // True while a job prints or is previewed.
    virtual bool IsPrinting() const = 0;

    // Drawing operations of a page (valid while a job runs); columns are the
    // layout's ten column positions.
    virtual void PrintSectionHeading(int style, const std::string& text) = 0;
    virtual void PrintRule() = 0;
    virtual void PrintLabelValue(const std::string& label, const std::string& value, int column, bool advance) = 0;
    virtual void PrintLabelValueUnit(const std::string& label, const std::string& value, const std::string& unit,
                                     int column, bool advance) = 0;

    // The settings printout's sections. Page -1 gives the section's page
    // count; page n draws its page n. The lists are the caller's copies.
    virtual int PrintSettingsSummary(int page, const std::string& database, const CAdjDefList* computations,
                                     const CObjDefList* objects, const CSysDefList* systems,
                                     const CObsDefList* observations, const CNodeDefList* nodes) = 0;
    virtual int PrintEchosounderSettings(int page, const CEsDtmDefList* echosounders, const CAdjDefList* computations,
                                         const CSysDefList* systems, const CObsDefList* observations) = 0;
};
} // namespace Rux::Reports
