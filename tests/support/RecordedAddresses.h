#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop while it lives: every address the program hands to the desktop (web pages,
// local files) is recorded in Opened instead of being opened.
class TRecordedAddresses : public QObject {
    Q_OBJECT
public:
    TRecordedAddresses();
    ~TRecordedAddresses() override;

    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened << url; }
};
