#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDataInterface;
class TFileNameEdit;

// "导入嘟嘟獾词库": imports a word file as a new book under a name and a class of the player's choice.
// Besides the game's own format it takes tab- and comma-separated text, KVTML and Anki decks; before
// anything is written it shows what the file holds: the format and columns it was read as, the first ten
// words as they will be stored, and how many words will be stored and lines skipped. The term and the
// meaning can be swapped, and a KVTML file's lessons imported as books of their own. A word file dropped
// on the dialog is taken. The dialog stays open after every import, so several files can be imported in
// turn.
class TImportDialog : public QDialog {
    Q_OBJECT
public:
    TImportDialog(TDataInterface& data, QWidget* owner = nullptr);

    // An import is running (its buttons are off until it ends).
    bool Importing() const { return FImporting; }
    // Names the file to import, as if chosen (the main window passes a dropped file).
    void SetFileName(const QString& fileName);
    // The file types the dialog takes, by ending.
    static bool IsWordListFile(const QString& fileName);
    // The one local file a drag brings; empty when it brings none or several.
    static QString DraggedFile(const QMimeData* data);

    QFrame* frame;
    QGroupBox* fileGroup;
    TFileNameEdit* sFileName;
    QGroupBox* bookGroup;
    QLabel* bookNameLabel;
    QLineEdit* libraryNameEdit;
    QLabel* bookClassLabel;
    QComboBox* bookClassCombo;
    QGroupBox* previewGroup;
    QLabel* formatLabel;        // the format and the columns the file is read as
    QTableWidget* previewTable; // the first ten words as they will be stored
    QLabel* countLabel;         // words to store, lines to skip; or why the file cannot be read
    QCheckBox* swapCheck;       // the term and the meaning the other way round
    QCheckBox* lessonCheck;     // one book per lesson (KVTML)
    QProgressBar* importProgress;
    QPushButton* importButton;
    QPushButton* closeButton;

    void sFileNameChange();
    void ImportClicked();
    void CloseClicked();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetControlsEnabled(bool enabled);
    // Reads the named file again as the options say and shows what an import would store.
    void ShowPreview();

    TDataInterface& FData;
    bool FImporting = false;
};
