// The printed history report of 10,000 events (its pages counted by one
// layout pass, then drawn by a second) beside a plain painter writing the
// same event lines page by page into the same kind of PDF.
#include "Core/reports/HistoryReports.h"
#include "Core/reports/qt/HistoryPrint.h"
#include "Core/reports/qt/PrintView.h"
#include "platform/suite/qt/OffscreenApplication.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
using SessionHistory::sHistoryEvt;

constexpr int kEvents = 10000;

// A history file of Play commands, laid out as the writer stores it.
std::vector<uint8_t> HistoryBytes()
{
    // The image is built front to back: a header block, an 8-byte closing pair, then for each
    // event its record and an 8-byte trailer. The block starts zeroed, so bytes the two copies
    // below do not reach stay 0.
    std::vector<uint8_t> bytes(SessionHistory::kHistoryHeaderSize);
    const uint32_t words[3] = {1, 35, 312};
    std::memcpy(bytes.data(), words, sizeof words);
    sHistoryEvt header{};
    header.link = SessionHistory::kHistoryNoOffset;
    header.number = header.session = kEvents;
    // Offset 12 is just past the three 4-byte words. The block has to hold 12 + sizeof header
    // bytes, since memcpy does not grow the vector.
    std::memcpy(bytes.data() + 12, &header, sizeof header);
    const uint32_t closing[2] = {35, 0};
    const std::size_t closingAt = bytes.size();
    bytes.resize(closingAt + sizeof closing);
    std::memcpy(bytes.data() + closingAt, closing, sizeof closing);
    for (int i = 1; i <= kEvents; ++i)
    {
        sHistoryEvt e{};
        e.link = SessionHistory::kHistoryNoOffset;
        // Events are one second apart: event 10,000 gets 2:46:40 (10000 / 3600 = 2, 166 % 60 = 46,
        // 10000 % 60 = 40).
        e.time.wHour = WORD(i / 3600 % 24);
        e.time.wMinute = WORD(i / 60 % 60);
        e.time.wSecond = WORD(i % 60);
        e.fix = i;
        e.type = e.code = 101;
        e.number = i;
        const auto* p = reinterpret_cast<const uint8_t*>(&e);
        bytes.insert(bytes.end(), p, p + sizeof e);
        const uint32_t trailer[2] = {102, 0};
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(trailer),
                     reinterpret_cast<const uint8_t*>(trailer + 2));
    }
    return bytes;
}

const Rux::Reports::CHistoryReport& Report()
{
    // Built on the first call and kept until exit, so both benchmarks print the same events.
    static Rux::Reports::CHistoryReport report = [] {
        Rux::Reports::CHistoryReport r;
        r.SetBytes("bench.his", HistoryBytes());
        return r;
    }();
    return report;
}

void BM_HistoryReportPrint(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state)
    {
        // Locals are destroyed in reverse order, so the print goes before the view it was given,
        // and the writer before the buffer it writes to.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        writer.setResolution(300);
        Rux::Reports::CPrintView view;
        Rux::Reports::CHistoryPrint print(view, Report(), "Bench.db");
        view.SetPages(&print);
        // A constant clock text keeps the page header independent of when the benchmark runs.
        view.SetHeaderClockText([] { return "12/18/26 10:00:00"; });
        view.SetFooterTexts("Controller", "Company");
        pages = view.Print(writer);
        benchmark::DoNotOptimize(out.size());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_HistoryReportPrint)->Unit(benchmark::kMillisecond);

// The same event lines in one font, a fixed number a page, no layout.
void BM_PlainPainterTextLoop(benchmark::State& state)
{
    const auto& listed = Report().Listed();
    int pages = 0;
    for (auto _ : state)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        writer.setResolution(300);
        QPainter painter(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(41);
        painter.setFont(font);
        const int line = painter.fontMetrics().height();
        const int rows = writer.height() / line - 8;
        pages = 1;
        int row = 0;
        for (const sHistoryEvt& e : listed)
        {
            // The break waits for a row that has no room, so a list that fills its pages exactly
            // gets no empty last page: at 62 rows, 124 events give 2 pages and 125 give 3.
            if (row == rows)
            {
                writer.newPage();
                ++pages;
                row = 0;
            }
            const int y = (4 + row++) * line;
            painter.drawText(QRect(100, y, 300, line), Qt::AlignRight, QString::number(e.number));
            painter.drawText(QRect(450, y, 500, line), Qt::AlignLeft,
                             QString::fromStdString(Rux::Reports::CHistoryReport::EventTimeText(e)));
            painter.drawText(QRect(1000, y, 300, line), Qt::AlignRight, QString::number(e.fix));
            painter.drawText(QRect(1400, y, 800, line), Qt::AlignLeft,
                             SessionHistory::HistoryEventTypeName(unsigned(e.code)));
        }
        // Ending the painter completes the PDF, so the size read next is that of the whole
        // document.
        painter.end();
        benchmark::DoNotOptimize(out.size());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PlainPainterTextLoop)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Qt needs its application object before fonts and painters are used, so it comes before the
    // benchmarks.
    Rux::Testing::OffscreenApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
