#pragma once
// The program's printer and its defaults for every print job: which printer
// (a printer's name from the settings, or a PDF file for batch runs and
// tests; the system's default printer when none is named), the paper and
// margins the page setup chose, and orientation and duplex. A job takes a
// printer made from these defaults and may change its own orientation without
// touching them, so a landscape desktop print leaves the next report as the
// defaults say.
#include <QPageLayout>

#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QWidget;

namespace Rux::Reports
{
// The settings value naming the program's printer (settings of the Controller).
inline constexpr const char* kPrinterSetting = "Printer";

class CProgramPrinter
{
public:
    // The process-wide defaults; the printer is read from the settings.
    static CProgramPrinter& Instance();
    CProgramPrinter();

    // A printer name, or a path ending in ".pdf" (any case) for a PDF file.
    void SetPrinter(const std::string& printer) { m_printer = printer; }
    const std::string& Printer() const { return m_printer; }
    bool PrintsToFile() const;
    // Reads the printer from the Controller's settings (kept when absent).
    void LoadSetting();
    // Writes the printer into the Controller's settings.
    void SaveSetting() const;
    // The file a print to the PDF file goes to: the file itself while it is
    // not there, else the first free "<name> (2).pdf", "<name> (3).pdf"...,
    // so that a print never replaces an earlier one.
    std::string OutputFile() const;

    // What the operator is told when a print finds no printer.
    static constexpr const char* kNoPrinterText =
        "No printer is set up for the program, and the system has none.\n\nChoose File > Print Setup to set one "
        "up: a PDF file chosen there serves as the printer.";
    static void TellNoPrinter();
    // Chooses the PDF file that serves as the printer (a save-file dialog
    // unless replaced; tests answer it); empty when none was chosen.
    using FileChooser = std::function<std::string(QWidget* parent)>;
    void SetFileChooser(FileChooser choose) { m_chooseFile = std::move(choose); }
    // With no printer: offers the operator a PDF file as the printer and,
    // once one is chosen, keeps it in the settings. True when there is a
    // printer afterwards.
    bool OfferPdfPrinter(QWidget* parent);

    // A printer for one job, set up from the defaults; none when no printer
    // is named and the system has none, or the named one is not there.
    std::unique_ptr<QPrinter> MakePrinter() const;

    // The defaults' orientation and duplex (true when the defaults could be
    // changed, as for every printer here).
    bool SetPrinterLandscape(bool landscape);
    bool SetPrinterDuplex(bool duplex);
    bool IsPrinterLandscape() const { return m_layout.orientation() == QPageLayout::Landscape; }
    bool IsPrinterDuplex() const { return m_duplex; }
    // Lines a page of the default paper holds: 38 in landscape; else by the
    // paper's name: A4 58, Letter 53, Legal 73, any other 0.
    int GetPaperLines() const;
    const QPageLayout& Layout() const { return m_layout; }
    void SetLayout(const QPageLayout& layout) { m_layout = layout; }

    // The page setup dialog for the program's printer (offering a PDF file
    // first when there is none); on OK its paper, orientation and margins
    // become the defaults. The runner shows the
    // dialog (exec() by default; tests answer it) and gives its result.
    using DialogRunner = std::function<int(QWidget& dialog)>;
    bool PageSetup(QWidget* parent, const DialogRunner& run = {});

private:
    std::string m_printer;
    QPageLayout m_layout;
    bool m_duplex = false;
    FileChooser m_chooseFile;
};
} // namespace Rux::Reports
