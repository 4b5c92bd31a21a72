/*
 * Edits the texts carried by two packed request records: a format specifier is changed inside its
 * record, while a layout is loaded from and saved to a file. Each entry point first looks for an
 * installed handler and passes the request to it; otherwise it builds a modal dialog on the stack.
 * Record fields are fixed char arrays, read through GetRequestText and written through
 * SetRequestText.
 */
#include "platform/suite/qt/GenericEditor.h"

#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileOpen.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
std::function<int(sFormatSpecifierRequest&)>& FormatHandler()
{
    static std::function<int(sFormatSpecifierRequest&)> handler;
    return handler;
}

std::function<void(sGenericEditorRequest&, QWidget*)>& EditorHandler()
{
    static std::function<void(sGenericEditorRequest&, QWidget*)> handler;
    return handler;
}

// A layout file is small; anything bigger is not a layout.
constexpr qint64 kMaxLayoutBytes = 4 << 20;
} // namespace

// Clears the whole field first, so that nothing of a longer earlier text remains behind the new
// one. A 300-byte text in a 261-byte field keeps its first 260 bytes and a zero. The size must be
// at least 1, since size - 1 bounds the copy.
void SetRequestText(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Stops at the field's end when no terminator is found, so a completely filled field reads as its
// full size.
std::string GetRequestText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

void SetFormatSpecifierHandler(std::function<int(sFormatSpecifierRequest&)> handler)
{
    FormatHandler() = std::move(handler);
}

void SetGenericEditorHandler(std::function<void(sGenericEditorRequest&, QWidget*)> handler)
{
    EditorHandler() = std::move(handler);
}

// A null request counts as cancelled, and a handler's result is returned as it is. In the dialog
// the record is written only after OK, so cancelling leaves it as it came.
int InvokeFormatSpecifier(sFormatSpecifierRequest* request)
{
    if (!request)
        return 0;
    if (FormatHandler())
        return FormatHandler()(*request);
    QDialog dialog;
    dialog.setWindowTitle(request->what == 9 ? QStringLiteral("Events") : QStringLiteral("Log File"));
    auto* form = new QFormLayout;
    auto* value = new QLineEdit(QString::fromLocal8Bit(GetRequestText(request->value, sizeof request->value)));
    form->addRow(request->what == 9 ? QStringLiteral("Events word:") : QStringLiteral("Path:"), value);
    QCheckBox* option3 = nullptr;
    QCheckBox* option5 = nullptr;
    // The two check boxes exist for the log file path only; their pointers stay null otherwise,
    // which the write-back below tests before it touches the option bytes.
    if (request->what == 7)
    {
        option3 = new QCheckBox(QStringLiteral("Option 1"));
        option3->setChecked(request->option3 != 0);
        option5 = new QCheckBox(QStringLiteral("Option 2"));
        option5->setChecked(request->option5 != 0);
        form->addRow(option3);
        form->addRow(option5);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    // Nesting the form here makes the dialog the parent of its widgets, which were created without
    // one, so they are destroyed with it.
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    SetRequestText(request->value, sizeof request->value, value->text().toLocal8Bit().toStdString());
    if (option3)
    {
        request->option3 = option3->isChecked() ? 1 : 0;
        request->option5 = option5->isChecked() ? 1 : 0;
    }
    return 1;
}

// Of the request only templatePath is used here, and nothing is written back to it: a path chosen
// for a new layout is not reported to the caller.
void InvokeGenericEditor(sGenericEditorRequest* request, QWidget* owner)
{
    if (!request)
        return;
    if (EditorHandler())
    {
        EditorHandler()(*request, owner);
        return;
    }
    QString path = QString::fromLocal8Bit(GetRequestText(request->templatePath, sizeof request->templatePath));
    QString text;
    if (!path.isEmpty())
    {
        Rux::FileOpenError refusal;
        const int fd = Rux::OpenFile(path.toStdString(), O_RDONLY, 0, &refusal);
        QFile file;
        // The limit itself still passes: 4 << 20 is 4194304 bytes, and one byte more is refused.
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ||
            file.size() > kMaxLayoutBytes)
        {
            // QFile owns the descriptor only once open() has succeeded. After a failed open it
            // must be closed here; a file that is open but too large is closed by QFile itself.
            if (fd >= 0 && !file.isOpen())
                ::close(fd);
            const std::string why = fd < 0 ? refusal.Text(path.toStdString()) : path.toStdString() + " is too large";
            QMessageBox::warning(owner, QString(),
                                 QStringLiteral("Could not read %1").arg(QString::fromStdString(why)));
            return;
        }
        text = QString::fromUtf8(file.readAll());
    }
    QDialog dialog(owner);
    dialog.setWindowTitle(path.isEmpty() ? QStringLiteral("New Layout") : path);
    auto* edit = new QPlainTextEdit(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    dialog.resize(640, 480);
    // Save closes the dialog first and the writing follows; Close ends here and drops the edits.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(owner, QStringLiteral("Save Layout"), QString(),
                                            QStringLiteral("Layouts (*.xml)"));
    // Still empty when the operator cancelled the file dialog; the new text is then dropped
    // without a message.
    if (path.isEmpty())
        return;
    if (std::error_code error;
        !Rux::WriteFileAtomically(path.toStdString(), edit->toPlainText().toUtf8().toStdString(), &error))
        QMessageBox::warning(owner, QString(),
                             QStringLiteral("Could not save to %1")
                                 .arg(QString::fromStdString(Rux::FileErrorText(path.toStdString(), error))));
}
