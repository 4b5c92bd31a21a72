// Pictures of the printed reports: a demonstration job (settings summary,
// observation filters, echosounders and a history report) printed to PDF
// through the print view, its pages rendered by pdftoppm into the folder
// given (scripts/screenshots writes docs/screenshots with it).
//   reports_gallery <folder>
#include "Core/reports/HistoryReports.h"
#include "Core/reports/qt/HistoryPrint.h"
#include "Core/reports/qt/PrintView.h"
#include "Core/reports/qt/SettingsReports.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Process.h"

#include <string>
#include <QDir>
#include <QPdfWriter>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
// Fills a fixed character field and always leaves it terminated: the field is zeroed first and at
// most N - 1 bytes are copied. A longer name is cut, so "Harbour.db" in a field of 8 becomes
// "Harbour".
template <size_t N> void SetName(char (&field)[N], const std::string& name)
{
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

// The job's records, tied together by id: the vessel names its reference node, an observation its
// system, a filter its observation and an echosounder its system. An id changed in one list has to
// change in the others too.
struct Demonstration
{
    CAdjDefList computations;
    CObjDefList objects;
    CSysDefList systems;
    CObsDefList observations;
    CNodeDefList nodes;
    CObsFiltDefList filters;
    CEsDtmDefList echosounders;

    Demonstration()
    {
        // Here and below a record is handed to its list first and then filled in through the
        // pointer Adopt returns.
        sNodeDef* crp = nodes.Adopt(CNodeDefList::NewRecord());
        crp->id = 1;
        SetName(crp->name, "CRP");
        sObjDef* vessel = objects.Adopt(CObjDefList::NewRecord());
        vessel->id = 1;
        vessel->referenceNode = 1;
        SetName(vessel->name, "Survey Vessel");
        auto* adj = new CAdjustDef(1, "Main navigation");
        adj->Record().options = 3;
        computations.AddTail(adj);
        // The last column is how many observations, each with one filter, the system gets: 20 + 12
        // + 14 = 46. That is more than the 35 rows of one filter page, so a report listing them
        // all needs a continued page.
        const struct
        {
            int id, type;
            const char* name;
            int observations;
        } kSystems[] = {{1, 12, "GNSS receiver", 20}, {2, 5, "Gyro compass", 12}, {3, 3, "Motion sensor", 14}};
        // Counts on across the systems, so observation ids stay unique: 1 to 20 for the first
        // system, 21 to 32 for the second, 33 to 46 for the third. The inner loop's i starts again
        // at 1 for each system.
        int obsId = 1;
        for (const auto& s : kSystems)
        {
            sSysDef* system = systems.Adopt(CSysDefList::NewRecord());
            system->id = s.id;
            system->type = s.type;
            SetName(system->name, s.name);
            for (int i = 1; i <= s.observations; ++i, ++obsId)
            {
                sObsDef* obs = observations.Adopt(CObsDefList::NewRecord());
                obs->id = obsId;
                obs->systemId = s.id;
                SetName(obs->name, std::string(s.name) + " observation " + std::to_string(i));
                sObsFiltDef* filter = filters.Adopt(CObsFiltDefList::NewRecord());
                filter->key = filter->obsId = obsId;
                // Mixes the types 0, 1 and 2 over the rows. Every fourth observation is forced to
                // 1, the others take i % 3: i = 3 gives 0, i = 5 gives 2, and i = 8 gives 1 where
                // the remainder alone would be 2.
                filter->filterType = i % 4 == 0 ? 1 : i % 3;
                // The comparison is stored as a number: 0 for every fifth observation, 1 for the
                // rest.
                filter->flags = i % 5 != 0;
                filter->obsAge = 1.0 + i * 0.1;
                filter->skewing = 0.05;
                filter->obsSd = 0.3;
                filter->modelSd = 0.1;
                filter->spikeTime = 5;
                filter->parameter = 0.25;
                filter->output = i % 4;
            }
        }
        // Ids start at 10, clear of the systems 1 to 3 above, because both loops add to the same
        // system list. Three sounders at two a page make the echosounder section run to a second
        // page.
        const struct
        {
            int id, type;
            const char* name;
        } kSounders[] = {
            {10, 1, "Singlebeam echosounder"}, {11, 20, "Multibeam echosounder"}, {12, 1, "Backup sounder"}};
        for (const auto& s : kSounders)
        {
            sSysDef* system = systems.Adopt(CSysDefList::NewRecord());
            system->id = s.id;
            system->type = s.type;
            SetName(system->name, s.name);
            sEsDtmDef* e = echosounders.Adopt(CEsDtmDefList::NewRecord());
            e->systemId = s.id;
            e->options = kEsDtmOptionHeaveBlocking | kEsDtmOptionDepthBlocking | 0x4000 | 0x8000;
            SetName(e->layerFile, "Harbour.pro");
            e->maxHeave = 2.5;
            e->minDepth = 1;
            e->maxDepth = 80;
            e->despikeMethod = 5;
            e->despikeParameter = 1.28;
            e->despikeDirection = 2;
            e->reductionMethod = 1;
            e->minObjectSize = 0.5;
            e->linkDistance = 2;
            e->tests = 3;
        }
    }
    ~Demonstration() { computations.RemoveAll(); }
};

// A history file of a day's session commands, as the writer stores it.
std::vector<uint8_t> HistoryBytes(int events)
{
    std::vector<uint8_t> bytes(SessionHistory::kHistoryHeaderSize);
    const uint32_t words[3] = {1, 35, 312};
    std::memcpy(bytes.data(), words, sizeof words);
    SessionHistory::sHistoryEvt header{};
    header.link = SessionHistory::kHistoryNoOffset;
    // The fields follow SYSTEMTIME, where the weekday (5 is Friday) stands between the month and
    // the day of the month.
    header.time = {2026, 12, 5, 18, 8, 0, 0, 0};
    header.fix = 1000;
    header.number = header.session = events;
    SetName(header.text, "Harbour.db");
    std::memcpy(bytes.data() + 12, &header, sizeof header);
    const uint32_t closing[2] = {35, 0};
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(closing), reinterpret_cast<const uint8_t*>(closing + 2));
    const unsigned kCodes[] = {102, 103, 109, 112, 104, 103, 106, 103, 111, 105};
    for (int i = 1; i <= events; ++i)
    {
        // Goes through the ten codes in turn and starts over, so 90 events make nine full rounds;
        // i starts at 1, hence the i - 1.
        const unsigned code = kCodes[(i - 1) % 10];
        SessionHistory::sHistoryEvt e{};
        e.link = SessionHistory::kHistoryNoOffset;
        // Hour and minute advance by one minute an event, while seconds and milliseconds only
        // vary: event 90 gets 9:30:30.330. The hour does not wrap, so it stays valid up to 959
        // events. The WORD casts are needed because braces do not allow narrowing from int.
        e.time = {2026, 12, 5, 18, WORD(8 + i / 60), WORD(i % 60), WORD(i * 7 % 60), WORD(i * 37 % 1000)};
        e.fix = 1000 + 3 * i;
        // The record carries the group of the code; the code itself goes into the trailer that
        // follows the record.
        e.type = e.code = SessionHistory::HistoryGroupOf(code).group;
        e.number = i;
        const auto* p = reinterpret_cast<const uint8_t*>(&e);
        bytes.insert(bytes.end(), p, p + sizeof e);
        const uint32_t trailer[2] = {code, 0};
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(trailer),
                     reinterpret_cast<const uint8_t*>(trailer + 2));
    }
    return bytes;
}

// Lets a settings section, which is one function for both counting and drawing, serve as a page
// producer. What the function returns when drawing is dropped.
class Section : public Rux::Reports::IPageProducer
{
public:
    explicit Section(std::function<int(int)> producer) : m_producer(std::move(producer)) {}
    int PageCount() override { return m_producer(-1); }
    void DrawPage(int page) override { m_producer(page); }

private:
    std::function<int(int)> m_producer;
};

// Turns each page of the PDF into a picture named from the prefix and the page number. At 50 dots
// per inch an A4 page comes out at about 413 by 585 pixels. False if the tool did not start, did
// not finish within the wait, or ended with anything but 0; a missing exit code counts as 1.
bool Render(const std::string& pdf, const std::string& prefix)
{
    Rux::SpawnOptions options;
    options.program = "/usr/bin/pdftoppm";
    options.args = {"-png", "-r", "50", pdf, prefix};
    Rux::Process tool = Rux::Process::Spawn(options);
    return tool.Valid() && tool.Wait(60000) && tool.ExitCode().value_or(1) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Answered before the Qt application is made, so the help needs no graphics setup.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: reports_gallery [FOLDER]\n\nWrites pictures of the printed reports into FOLDER (the "
                    "current folder without one).\n");
        return 0;
    }
    Rux::Testing::OffscreenApplication app(argc, argv);
    const std::string dir = argc > 1 ? argv[1] : ".";
    const std::string pdf = (std::filesystem::temp_directory_path() / "reports-gallery.pdf").string();

    // The settings as the Controller prints them: summary, filters, echosounders.
    Demonstration demo;
    Rux::Reports::CPrintView view;
    // One object serves all three sections and keeps a reference to the view, so the view has to
    // outlive it.
    Rux::Reports::CSettingsReports reports(view);
    // The lambdas capture by reference and the job below receives pointers to the sections, so the
    // demonstration data, reports and sections must all stay in scope until the printing is done.
    Section summary([&](int page) {
        return reports.PrintSummarySection(page, "Harbour.db", &demo.computations, &demo.objects, &demo.systems,
                                           &demo.observations, &demo.nodes);
    });
    Section filters([&](int page) {
        return reports.PrintObservationFilterSection(page, &demo.filters, &demo.systems, &demo.observations);
    });
    Section sounders([&](int page) {
        return reports.PrintEchosounderSection(page, &demo.echosounders, &demo.computations, &demo.systems,
                                               &demo.observations);
    });
    Rux::Reports::CPageSequence job;
    job.Add(&summary);
    job.Add(&filters);
    job.Add(&sounders);
    view.SetPages(&job);
    // Counted only after all three sections are added, so that the total covers the whole job.
    view.SetPageCount(job.CountPages(), true);
    view.SetTitle("Controller", "Harbour.db");
    {
        // The inner scope destroys the writer, and so closes the file, before pdftoppm reads it.
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        view.Print(writer);
    }
    if (!Render(pdf, dir + "/report-settings"))
        return 1;

    // The history report of a day's session.
    Rux::Reports::CHistoryReport history;
    history.SetBytes("D:\\Jobs\\Harbour\\Harbour_0001.his", HistoryBytes(90));
    Rux::Reports::CPrintView historyView;
    Rux::Reports::CHistoryPrint print(historyView, history, "Harbour.db");
    historyView.SetPages(&print);
    historyView.SetPageCount(1, true);
    historyView.SetTitle("Controller", "History");
    {
        // Writes over the settings PDF, which has already been rendered by now.
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        historyView.Print(writer);
    }
    // The result is kept so that the temporary PDF can be removed whether or not the rendering
    // worked.
    const bool ok = Render(pdf, dir + "/report-history");
    std::filesystem::remove(pdf);
    return ok ? 0 : 1;
}
