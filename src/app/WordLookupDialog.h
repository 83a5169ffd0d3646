#pragma once

#include "store/WordLookup.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;

// Shows what the installed books say about a typed word: spelling, phonetic, meaning and the books it
// is in. "在线查词" closes it accepted (the caller then opens the online dictionary), "关闭" rejected.
class TWordLookupDialog : public QDialog {
    Q_OBJECT
public:
    TWordLookupDialog(const QString& typed, const std::vector<TWordLookupHit>& hits,
                      QWidget* parent = nullptr);

    QTextBrowser* resultView;
    QPushButton* onlineButton;
    QPushButton* closeButton;

    // The result as plain text, one line per entry (what resultView shows).
    static QString ResultText(const std::vector<TWordLookupHit>& hits);
};
