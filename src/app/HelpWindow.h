#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

// The local help (badgerlink.html in the application folder) in a window of the program itself, so it
// reads without a web browser. Links inside the help (its own sections, other local files) are followed
// in the window; web and mail addresses are handed to the desktop. Not modal: the game goes on beside it.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    QTextBrowser* browser;

    // Shows the help file at a section ("home" shows file.html#home; empty: the top). A missing file is
    // said in a message and shows nothing; answers whether the file is shown.
    bool ShowHelp(const QString& file, const QString& section = QString());
    // Where the window is now (file and fragment).
    QUrl Source() const;
    // A link clicked in the help: local ones are followed here, others handed to the desktop.
    void FollowLink(const QUrl& link);
    // Web and mail addresses: everything that is not a local file.
    static bool IsExternal(const QUrl& link);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
