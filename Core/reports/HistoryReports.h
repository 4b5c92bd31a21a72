#pragma once
// The history file read for its reports: the events as the file lists them,
// which of them a report lists, their texts, and the plain-text summary
// written to a file. The printed form of the same report is in qt/.
//
// The file's bytes are read through the history file's own reader; whatever
// they hold, a report ends where the readable records end and says so.
#include "Core/reports/NodeLists.h"
#include "Core/session/HistoryFile.h"

#include <string>
#include <vector>

class CObsFiltDefList;
class CEsDtmDefList;
class CFiltDefList;
class CObjDefList;
class CHeightDefList;
class CAdjDefList;
class CNodeDefList;
class CObsDefList;

namespace Rux::Reports
{
// The program line of a report: product name, version, company.
struct sProgramLine
{
    std::string product;
    std::string version;
    std::string company;
    // The running program's own version resource.
    static sProgramLine FromVersionResource();
};

class CHistoryReport
{
public:
    CHistoryReport() = default;
    // Reads the file whole; false when it cannot be read (the report is
    // then empty).
    bool Load(const std::string& path);
    // From bytes already read.
    void SetBytes(const std::string& path, std::vector<uint8_t> bytes);

    const std::string& Path() const { return m_path; }
    const SessionHistory::sHistoryEvt& Header() const { return m_contents.header; }
    const SessionHistory::HistoryFileContents& Contents() const { return m_contents; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    // False when the file ends in a cut-off or malformed record.
    bool Complete() const { return m_contents.complete; }

    // The events a report lists, in file order: a settings type is listed
    // once it has a record after its initial snapshot; session events always.
    const std::vector<SessionHistory::sHistoryEvt>& Listed() const { return m_listed; }

    // The list stored with settings record `index` (of Contents().settings),
    // read all or nothing: false, with the list as it was, when the record is
    // of another type or its stored list does not read whole.
    bool ReadObservationFilters(size_t index, CObsFiltDefList& list) const;
    bool ReadEchosounders(size_t index, CEsDtmDefList& list) const;
    bool ReadPositionFilters(size_t index, CFiltDefList& list) const;
    bool ReadObjects(size_t index, CObjDefList& list) const;
    bool ReadHeights(size_t index, CHeightDefList& list) const;
    // The computation list of a type-2 record into an empty list, its entries
    // joined to the observation and node lists given (either may be null).
    bool ReadComputations(size_t index, CAdjDefList& list, const CNodeDefList* nodes,
                          const CObsDefList* observations) const;
    bool ReadSteeredNodes(size_t index, SteeredNodeList& list) const;
    bool ReadNodeOutputs(size_t index, NodeOutputList& list) const;

    // "%2d:%02d:%02d.%02d" of an event's time (milliseconds / 10).
    static std::string EventTimeText(const SessionHistory::sHistoryEvt& record);

    // The text summary: the header block when first <= 0, then the table of
    // the listed events at positions after first up to last (all when last is
    // negative). The title defaults to "History File Event Summary".
    std::string TextSummary(int first, int last, const std::string& title = {},
                            const sProgramLine& program = sProgramLine::FromVersionResource()) const;
    // Writes the text summary to a file; false when it cannot be written.
    bool WriteTextSummary(const std::string& textPath, int first, int last, const std::string& title = {},
                          const sProgramLine& program = sProgramLine::FromVersionResource()) const;
    // The event table alone; false when no event is listed.
    bool WriteEventTable(std::string& out, int first, int last) const;

private:
    void List();

    std::string m_path;
    std::vector<uint8_t> m_bytes;
    SessionHistory::HistoryFileContents m_contents;
    std::vector<SessionHistory::sHistoryEvt> m_listed;
};
} // namespace Rux::Reports
