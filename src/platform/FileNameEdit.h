#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A file name box with a browse button: the name can be typed, or chosen in the platform's file dialog,
// which shows the files of one filter and starts in the folder of the name already there.
class TFileNameEdit : public QWidget {
    Q_OBJECT
public:
    // filter as QFileDialog takes it, e.g. "*.txt" (description and pattern alike).
    explicit TFileNameEdit(const QString& filter, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& fileName);
    QString Filter() const { return FFilter; }
    QString DialogTitle() const { return FDialogTitle; }
    void SetDialogTitle(const QString& title) { FDialogTitle = title; }

    // Opens the file dialog; the chosen file replaces the name (and textChanged follows).
    void Browse();

    QLineEdit* Edit;
    QToolButton* BrowseButton;

signals:
    // Every change of the name, typed or chosen.
    void textChanged(const QString& fileName);

private:
    QString StartFolder() const;

    QString FFilter;
    QString FDialogTitle;
};
