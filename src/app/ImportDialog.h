#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDataInterface;
class TFileNameEdit;

// "导入嘟嘟獾词库": imports a word file as a new book under a name and a class of the player's choice.
// The dialog stays open after every import, so several files can be imported in turn.
class TImportDialog : public QDialog {
    Q_OBJECT
public:
    TImportDialog(TDataInterface& data, QWidget* owner = nullptr);

    // An import is running (its buttons are off until it ends).
    bool Importing() const { return FImporting; }

    QFrame* frame;
    QGroupBox* fileGroup;
    TFileNameEdit* sFileName;
    QGroupBox* bookGroup;
    QLabel* bookNameLabel;
    QLineEdit* ediLibName;
    QLabel* bookClassLabel;
    QComboBox* cboBookClass;
    QProgressBar* pbImport;
    QPushButton* btnImport;
    QPushButton* btnClose;

    void sFileNameChange();
    void btnImportClick();
    void btnCloseClick();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetControlsEnabled(bool enabled);

    TDataInterface& FData;
    bool FImporting = false;
};
