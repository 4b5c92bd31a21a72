#pragma once
// The dialogs of the document's Reset and Options commands in the main
// window: the frame's tools run them modally on the copies the document
// hands over (the three resets, the line offset, the automatic survey's area
// rules) and give the answer back. The commands themselves are bound to the
// document here too: the resets, the line offset, the area rules, the socket
// server, the tide monitor, the two display toggles and the folders opened
// in the desktop's file manager.
#include <QString>

#include <functional>
#include <map>
#include <vector>

#include "Core/app/DocumentTools.h"

class QDialog;
class QWidget;

namespace Rux::App
{
class CControllerDoc;
} // namespace Rux::App

namespace Rux::Shell
{
class CCommandRouter;

class CMenuDialogsHost
{
public:
    CMenuDialogsHost(App::CControllerDoc& doc, QWidget* frame) : m_doc(doc), m_frame(frame) {}

    bool RunResetComputations(const CAdjDefList& computations, std::map<int, int>& reset);
    bool RunResetPositionFilters(const CObjDefList& objects, std::vector<int>& reset);
    bool RunResetSystemIo(const CSysDefList& systems, std::vector<int>& reset);
    bool RunResetLineOffset(App::sLineOffsetResetDialog& dialog);
    bool RunAutoSurveyArea(CAutoSurvey& autoSurvey, int& startRecording);

    // The project folder and the project's data folder (the root of its
    // DTM-data, export, import, log-file and results folders); empty when
    // no project is set.
    std::string ProjectFolder() const;
    std::string DataFolder() const;
    // Opens the folder in the desktop's file manager when it exists.
    bool ExploreFolder(const std::string& folder);

    // The modal run of every dialog (tests answer without exec()); the
    // dialog's result.
    std::function<int(::QDialog&)> m_runModal;
    // Opens a folder (tests record it instead of starting a file manager).
    std::function<bool(const QString&)> m_openFolder;

private:
    int RunModal(::QDialog& dialog);

    App::CControllerDoc& m_doc;
    QWidget* m_frame;
};

// Binds the commands to the document and the host.
void BindMenuCommands(CCommandRouter& router, App::CControllerDoc& doc, CMenuDialogsHost& host);
} // namespace Rux::Shell
