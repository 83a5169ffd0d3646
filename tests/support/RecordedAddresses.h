#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop while it lives: every address the program hands to the desktop (web pages,
// local files, mail addresses) is recorded in Opened instead of being opened.
class TRecordedAddresses : public QObject {
    Q_OBJECT
public:
    TRecordedAddresses();
    ~TRecordedAddresses() override;

    QList<QUrl> Opened;

    // A desktop without a web browser: no address can be opened (and none is recorded) until this is
    // set back to false.
    void SetNoBrowser(bool noBrowser);

public slots:
    void Open(const QUrl& url) { Opened << url; }

private:
    void Register();
    void Unregister();
};
