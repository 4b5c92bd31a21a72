#pragma once
// Third page of the input-driver wizard, for OPC UA definitions only: the
// server endpoint and the node scan. The scan runs the OPC UA input driver
// program in scan mode; it writes the server's node tree as JSON into a scan
// file of its own (one per run, in the user's runtime folder), which the page
// reads when the program has ended. A scan that does not end within the
// time-out, that the user aborts, or whose page closes is ended with its
// whole process group. Leaving the page makes the variables below the chosen
// tree node the definition's node list.
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "Utilities/Wendrel/InputSheetSetup.h"

namespace Json
{
class Value;
}
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSocketNotifier;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// One node of a scanned server tree.
struct OpcNode
{
    int parentId = -1;
    int id = -1;
    int nodeClass = 0; // 2: a variable, the only class an observation links to
    OpcNodeRef node;
    std::string displayName;
    std::vector<OpcNode> children;

    // Deeper scan files are refused (the parser's nesting limit counts the
    // node objects and their child arrays).
    static constexpr int kMaxJsonDepth = 256;
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    void Clear() { *this = OpcNode(); }
    bool IsVariable() const { return nodeClass == 2; }
    // False (and the message to show) for text that is no usable scan: not
    // JSON, too deep, empty, an error object, or members of the wrong kind.
    static bool ParseScan(const std::string& text, OpcNode& root, std::string& message);
    static bool FromJson(const Json::Value& json, OpcNode& node);
    // Reads the scan file; shows why when it gives no tree (a cleared node).
    static OpcNode LoadScanFile(const std::string& path);
};

class CPropOpc : public CInputSheetPage
{
    Q_OBJECT
public:
    static constexpr int kScanTimerId = 1124;

    explicit CPropOpc(CInputSheetSetup* sheet);
    ~CPropOpc() override;

    void OnSetActive() override;
    bool OnKillActive() override;
    void OnKillBack() override { OnKillActive(); }
    bool isComplete() const override { return !IsScanning(); }

    void OnBnClickedScan();
    void OnBnClickedAbort();
    void FillNodeTree();
    bool IsScanning() const;
    // Scan time-out in milliseconds (60 s unless set).
    void SetScanTimeout(int ms) { m_timeoutMs = ms; }

    const OpcNode& Root() const { return m_root; }
    QTreeWidget* Tree() const { return m_tree; }
    QLineEdit* EndpointEdit() const { return m_endpoint; }
    const std::string& ScanFilePath() const { return m_scanFile; }

signals:
    // The scan has ended (tree filled, failed, timed out or aborted).
    void scanFinished();

private:
    void OnTimer();
    void OnProcessEnded();
    void EndScan(bool readFile, const char* why);
    void KillScan();
    void InsertChildNodes(QTreeWidgetItem* parent, const OpcNode& node);
    const OpcNode* FindNodeById(int id) const;

    CInputSheetSetup* m_sheet;
    std::string m_scanFile;
    QLineEdit* m_endpoint;
    QString m_shownEndpoint; // as the page showed it on entry
    QPushButton* m_scan;
    QPushButton* m_abort;
    QProgressBar* m_progress;
    QTreeWidget* m_tree;
    QTimer* m_timer;
    int m_timerId = 0;
    int m_elapsedMs = 0;
    int m_timeoutMs = 60000;
    struct Scan;
    std::unique_ptr<Scan> m_process;
    QPointer<QSocketNotifier> m_notifier;
    OpcNode m_root;
};

// The scan file of one run: a new empty file, private to the user, in the
// user's runtime folder (else the local application data folder).
std::string MakeScanFilePath();
