#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class TSoundPlayer;
class TFileNameEdit;

// ---- the collections of background pictures and music ------------------------------------------------
// Plain folders beside the program; an entry is a file's name without its extension.

// source/photo/ and source/mp3/ of the application folder, with a trailing separator.
QString PhotoFolder();
QString Mp3Folder();
inline const char* const PhotoExtension = ".jpg";
inline const char* const Mp3Extension = ".mp3";
// The entries placed first in their lists.
inline const char* const DefaultPhotoEntry = "默认背景";
inline const char* const DefaultMp3Entry = "默认背景音乐";

// The entries of a collection folder: the files whose names end in the extension (its letter case
// counts), without it, the default entry first and the others by name. Empty when the folder is missing.
QStringList ListMediaEntries(const QString& folder, const QString& extension, const QString& defaultEntry);
// The file of an entry: name + extension in the folder, its letter case aside ("Sea" finds sea.jpg); a file
// of exactly that name is preferred. Empty when there is none.
QString FindMediaFile(const QString& folder, const QString& name, const QString& extension);

// "系统设置": the background picture and music of the main window, new files for the two collections and
// the music volume, heard at once on the playing music. The dialog stores nothing itself: after OK the
// main window takes ChosenPhoto, ChosenMp3 and MusicVolume.
class TBackgroundMediaDialog : public QDialog {
    Q_OBJECT
public:
    // The sound player is the main window's; it must outlive the dialog.
    TBackgroundMediaDialog(TSoundPlayer& bassEx, QWidget* owner = nullptr);

    // The chosen entries; empty when none is chosen.
    QString ChosenPhoto() const;
    QString ChosenMp3() const;
    // The music volume 0..100 the slider shows.
    int MusicVolume() const;

    QGroupBox* sGroupBox1;
    QLabel* sLabel1;
    QComboBox* cboPhotoList;
    QLabel* imgPreview;
    QLabel* sLabel2;
    TFileNameEdit* feLoadPhoto;
    QToolButton* sbPhotoAdd;
    QGroupBox* sGroupBox2;
    QLabel* sLabel3;
    QComboBox* cboMp3List;
    QLabel* sLabel4;
    TFileNameEdit* feLoadMp3;
    QToolButton* sbMp3Add;
    QGroupBox* sGroupBox3;
    QSlider* tbVoice;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void LoadPhotoList();
    void LoadMp3List();

    void sbPhotoAddClick();
    void sbMp3AddClick();
    void tbVoiceChange();
    void cboPhotoListChange();
    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TCollection;
    void FormShow();
    void AddToCollection(const TCollection& collection);
    void UpdateAddButtons();
    TCollection Photos() const;
    TCollection Music() const;

    TSoundPlayer& FSoundPlayer;
    bool FShown = false;
};
