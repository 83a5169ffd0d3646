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
    QComboBox* photoCombo;
    QLabel* previewImage;
    QLabel* pictureFileLabel;
    TFileNameEdit* feLoadPhoto;
    QToolButton* addPhotoButton;
    QGroupBox* musicGroup;
    QLabel* musicListLabel;
    QComboBox* musicCombo;
    QLabel* musicFileLabel;
    TFileNameEdit* feLoadMp3;
    QToolButton* addMusicButton;
    QGroupBox* volumeGroup;
    QSlider* volumeSlider;
    QLabel* volumeLabel; // the volume the slider stands for, 0..100
    QPushButton* okButton;
    QPushButton* cancelButton;

    void LoadPhotoList();
    void LoadMp3List();

    void AddPhotoClicked();
    void AddMusicClicked();
    void VolumeChanged();
    void PhotoChosen();
    void OkClicked();
    void CancelClicked();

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
