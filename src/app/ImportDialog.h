#pragma once

#include "common/Settings.h"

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
// words as they will be stored, and how many words will be stored and lines skipped; and a warning when
// the columns look the wrong way round. The term and the meaning can be swapped, and a KVTML file's
// lessons imported as books of their own. A word file dropped on the dialog is taken. The book is named
// after the list's own title (a KVTML title, an Anki deck) or else the file, and goes into the class of
// the last import. A line that cannot be taken is shown and asked about (this line, every such line, or
// stop). The dialog stays open after every import, so several files can be imported in turn; or the new
// book is played at once when the player wants (playBookRequested).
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
    QLabel* formatLabel;         // the format and the columns the file is read as
    QTableWidget* previewTable;  // the first ten words as they will be stored
    QLabel* countLabel;          // words to store, lines to skip; or why the file cannot be read
    QFrame* columnsWarning;      // shown when the columns look the wrong way round
    QLabel* columnsWarningLabel; // why
    QPushButton* swapButton;     // swaps them (as swapCheck does)
    QCheckBox* swapCheck;        // the term and the meaning the other way round
    QCheckBox* lessonCheck;      // one book per lesson (KVTML)
    QProgressBar* importProgress;
    QPushButton* importButton;
    QPushButton* closeButton;

    void sFileNameChange();
    void ImportClicked();
    void CloseClicked();

public slots:
    void reject() override;

signals:
    // The player wants to learn the book just imported at once: its first toll gate, the book's own
    // order. The dialog has closed.
    void playBookRequested(const TGameSetup& setup);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetControlsEnabled(bool enabled);
    // Reads the named file again as the options say and shows what an import would store.
    void ShowPreview();
    // The bar empty, as before any import.
    void ResetProgress();
    // Offers the book the import made (the first of several) to be played at once.
    void OfferToPlay(std::int32_t key, const QString& done);

    TDataInterface& FData;
    bool FImporting = false;
    QString FPreviewTitle; // the previewed list's own name
    QString FProposedName; // the name the dialog proposed; the player's own name is never replaced
};
