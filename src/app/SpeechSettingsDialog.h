#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TWordSpeaker;

// "语音设置": engine, sex, speaker, volume and rate of the voice that reads the words, with a test and
// "应用", which applies the choice to the shared speech engine and stores it. A new dialog for every
// opening; everything it shows is read from the engine when it is shown.
class TSpeechSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The engine is the main window's; it must outlive the dialog.
    TSpeechSettingsDialog(TWordSpeaker& speechEx, QWidget* owner = nullptr);

    // The words the test speaks.
    static QString TestText();

    QGroupBox* engineGroup;
    QComboBox* engineCombo;
    QGroupBox* voiceGroup;
    QRadioButton* manRadio;
    QRadioButton* womanRadio;
    QLabel* speakerLabel;
    QComboBox* speakerCombo;
    QGroupBox* volumeGroup;
    QSlider* volumeSlider;
    QGroupBox* rateGroup;
    QSlider* speedSlider;
    QPushButton* testButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // Fills the engine list from the engines with an installed voice.
    void LoadEngineList();
    void LoadSpeakerList();

    void EngineChosen();
    void VoiceSexClicked();
    void TestClicked();
    void OkClicked();
    void CancelClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void SetSex(bool man, bool woman);
    void SelectSpeaker(const QString& name);
    int ChosenSex() const;
    // The stored name of the chosen speaker; empty when none is chosen.
    QString ChosenSpeaker() const;

    TWordSpeaker& FWordSpeaker;
    bool FShown = false;
};

// The name the speaker list shows for a voice: its sex, its name and its accent ("女声 (Slt，美式)").
// A voice the program does not know shows its own name.
QString VoiceCaption(const QString& voiceName);

// "语音设置" of the main window: the dialog on the given engine, or, when no engine has an installed
// voice, a message saying so instead.
void ShowSpeechSettings(QWidget* owner, TWordSpeaker& speechEx);
