#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class TSoundPlayer;
class TFileNameEdit;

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

    QGroupBox* pictureGroup;
    QLabel* pictureListLabel;
    QComboBox* cboPhotoList;
    QLabel* imgPreview;
    QLabel* pictureFileLabel;
    TFileNameEdit* feLoadPhoto;
    QToolButton* sbPhotoAdd;
    QGroupBox* musicGroup;
    QLabel* musicListLabel;
    QComboBox* cboMp3List;
    QLabel* musicFileLabel;
    TFileNameEdit* feLoadMp3;
    QToolButton* sbMp3Add;
    QGroupBox* volumeGroup;
    QSlider* tbVoice;
    QLabel* lblVolume; // the volume the slider stands for, 0..100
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
