#pragma once
// The modeless "Line Information" window of the session setup: the
// properties of one survey line of the session's working copy as plain text
// (LineInfoText.h). It comes back where the operator left it: its rectangle
// and its shown state live in the document's planning-page settings.
#include "Core/setup/session/SessionSetupData.h"
#include "Core/setup/session/LineInfoText.h"

#include <QDialog>

class CSession;
class QPlainTextEdit;

namespace Rux::SessionSetup
{
class ISessionSetupDocument;

class CSessionInfo : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 2806;
    static constexpr int IDC_TEXT = 2865;
    static constexpr int kLineTypeIconFirst = 145;

    CSessionInfo(QWidget* parent, sPlanningPageSettings* settings, ISessionSetupDocument* doc);

    void OnInitDialog();
    // Stores the rectangle and clears the shown bit.
    void OnDestroy();
    void SetSession(CSession* session) { m_pSession = session; }
    // Rebuilds the text for a line of the session; -1 clears it; an index
    // outside the lines keeps what is shown.
    void ShowLine(int lineIndex);

    const CString& Text() const { return m_strText; }
    const sLineInfoFormats& Formats() const { return m_formats; }
    // The program's icon of the shown line's type: 145 point, 146 single
    // line, 147 route; 0 before a line was shown.
    int IconId() const { return m_iconId; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetLineTypeIcon(int lineType);

    CString m_strText;
    QPlainTextEdit* m_Edit = nullptr;
    CSession* m_pSession = nullptr;
    sPlanningPageSettings* m_pSettings = nullptr;
    ISessionSetupDocument* m_pDoc = nullptr;
    sLineInfoFormats m_formats;
    bool m_bDestroyed = false;
    int m_iconId = 0;
};
} // namespace Rux::SessionSetup
