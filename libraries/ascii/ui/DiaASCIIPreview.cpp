/*
 * Shows the composed preview of one file in a read-only, unwrapped, fixed-width text box. The
 * constructor builds the widgets, the first ShowFile runs OnInitDialog, and each further ShowFile
 * replaces the text and the figures kept for the getters.
 */
#include "libraries/ascii/ui/DiaASCIIPreview.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "libraries/ascii/ui/AsciiPreviewText.h"
#include "libraries/ui/DialogControls.h"

namespace Rux::Format::ASCII::ui
{
namespace
{
std::string FileNameOf(const std::string& path)
{
    // Accepts both separators, so "a/b\c.txt" gives "c.txt"; a path without one is returned whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

CDiaASCIIPreview::CDiaASCIIPreview(QWidget* parent) : Rux::QDialog(parent, false)
{
    setWindowTitle("Preview");
    setModal(false);
    SetRegistryKey(2, 5, "DiaAsciiPreview");
    m_edit = new QPlainTextEdit(this);
    SetDlgItemId(m_edit, IDC_PREVIEW_TEXT);
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_edit);
    resize(560, 420);
}

CDiaASCIIPreview::~CDiaASCIIPreview()
{
    // A window that was never initialised has no restored position worth keeping.
    if (m_initialised)
        SaveWindowRect();
}

bool CDiaASCIIPreview::OnInitDialog()
{
    InitDialog();
    m_initialised = true;
    RestoreWindowRect();
    return true;
}

void CDiaASCIIPreview::ShowFile(const std::string& path)
{
    if (!m_initialised)
        OnInitDialog();
    m_path = path;
    // Qt stacks override cursors, so this call needs exactly one matching restore.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const PreviewReading reading = ReadPreviewFile(path);
    QGuiApplication::restoreOverrideCursor();
    m_lines = reading.lines;
    m_tabLines = reading.tabLines;
    m_longest = reading.longest;
    m_text = ComposePreview(reading);
    setWindowTitle(QString("Preview of %1").arg(QString::fromStdString(FileNameOf(path))));
    QString shown = QString::fromStdString(m_text);
    // m_text keeps the CR LF line ends for Text(); just the copy for the text box gets bare line
    // feeds.
    shown.replace("\r\n", "\n");
    m_edit->setPlainText(shown);
}
} // namespace Rux::Format::ASCII::ui
