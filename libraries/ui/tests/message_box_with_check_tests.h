#pragma once
// The test's URL handler: records what the desktop was asked to open.
#include <QObject>
#include <QUrl>

#include <vector>

class MessageBoxHelpUrls : public QObject
{
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};
