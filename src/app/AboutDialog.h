#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

// "关于": the program's picture, name and version, a link to the program's home page and an OK button.
class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDialog(QWidget* owner);

    // The home page webLabel opens: the "home" section of the help file, as the project has no web site.
    static QUrl HomeAddress();

    QLabel* logoImage;
    QLabel* nameLabel;
    QLabel* versionLabel;
    QLabel* webLabel;
    QPushButton* okButton;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FVersionCaption;
    void FormShow();
    void WebLabelClicked();
    void SetLinkHot(bool hot);
};
