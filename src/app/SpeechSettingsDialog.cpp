/*
 * Builds a modal dialog for choosing a TWordSpeaker's engine, voice sex, speaker, volume and rate,
 * hearing a test and applying the choice. The constructor fills the engine list with nothing
 * selected. On the first show, FormShow selects the speaker's current engine, sex, speaker, volume
 * and rate. Choosing an engine or a sex reloads the speaker list and picks its first entry. Test
 * speaks a sample with the dialog's values and then puts the speaker's own back, while Apply sets
 * the values on the speaker and writes them to the settings only if the speaker accepts the voice.
 */
#include "app/SpeechSettingsDialog.h"
#include "app/DialogParts.h"

#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "media/WordSpeaker.h"
#include "platform/MessageService.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// One page step equals the tick spacing, so Page Up and Page Down move one tick: 5 on the volume
// bar, 2 on the rate bar.
QSlider* TrackBar(QWidget* parent, const char* name, int minimum, int maximum, int tickInterval) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(minimum, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(tickInterval);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(tickInterval);
    return bar;
}

// A track bar between its two end captions, with the value it stands for (position × scale) beside it.
QWidget* TrackBarLine(QWidget* parent, QSlider* bar, const QString& low, const QString& high, int scale) {
    auto* line = new QWidget(parent);
    auto* value = new QLabel(line);
    // The label is at least as wide as "-100", so the widest expected value fits and the bar's
    // length stays put as the number changes.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-100")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Example: the volume bar at 25 with scale 2 shows 50. The connection below keeps the label
    // current, including after the setValue calls in FormShow.
    value->setNum(bar->value() * scale);
    QObject::connect(bar, &QSlider::valueChanged, value,
                     [value, scale](int position) { value->setNum(position * scale); });
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(low, line));
    layout->addWidget(bar, 1);
    layout->addWidget(new QLabel(high, line));
    layout->addWidget(value);
    return line;
}

struct TVoiceCaption {
    const char* Voice;
    const char* Caption;
};

// The lookup below compares exactly and is case-sensitive; an engine voice missing from this table
// is listed under its own name.
constexpr TVoiceCaption VoiceCaptions[] = {
    {"cmu_us_slt", "女声 (Slt，美式)"},
    {"cmu_us_rms", "男声 (Rms，美式)"},
    {"cmu_us_awb", "男声 (Awb，苏格兰)"},
    {"cmu_us_kal16", "男声 (Kal，美式)"},
    {"cmu_us_kal", "男声 (Kal，美式)"},
    {"eSpeak English (America) male", "男声 (eSpeak，美式)"},
    {"eSpeak English (America) female", "女声 (eSpeak，美式)"},
    {"Microsoft Mike", "男声 (Mike，美式)"},
    {"Microsoft Sam", "男声 (Sam，美式)"},
    {"Microsoft Mary", "女声 (Mary，美式)"},
    {"VW Paul", "男声 (Paul，美式)"},
    {"VW Kate", "女声 (Kate，美式)"},
};

} // namespace

QString VoiceCaption(const QString& voiceName) {
    for (const TVoiceCaption& v : VoiceCaptions)
        if (voiceName == QLatin1String(v.Voice)) return QString::fromUtf8(v.Caption);
    return voiceName;
}

QString TSpeechSettingsDialog::TestText() {
    return QStringLiteral("Example");
}

TSpeechSettingsDialog::TSpeechSettingsDialog(TWordSpeaker& speechEx, QWidget* owner)
    : QDialog(owner), FWordSpeaker(speechEx) {
    setWindowTitle(QStringLiteral("语音设置"));
    // Removes the context-help button and keeps the close button.
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);

    engineGroup = new QGroupBox(QStringLiteral("语音引擎选择"), this);
    engineCombo = new QComboBox(engineGroup);
    engineCombo->setObjectName(QStringLiteral("engineCombo"));
    auto* engineBox = new QVBoxLayout(engineGroup);
    engineBox->addWidget(engineCombo);

    voiceGroup = new QGroupBox(QStringLiteral("语音设置"), this);
    manRadio = new QRadioButton(QStringLiteral("男声"), voiceGroup);
    manRadio->setObjectName(QStringLiteral("manRadio"));
    womanRadio = new QRadioButton(QStringLiteral("女声"), voiceGroup);
    womanRadio->setObjectName(QStringLiteral("womanRadio"));
    // A QButtonGroup is exclusive by default, which is why SetSex has to switch that off to clear
    // both buttons.
    auto* sex = new QButtonGroup(this);
    sex->addButton(manRadio);
    sex->addButton(womanRadio);
    speakerLabel = new QLabel(QStringLiteral("朗读者"), voiceGroup);
    speakerCombo = new QComboBox(voiceGroup);
    speakerCombo->setObjectName(QStringLiteral("speakerCombo"));
    speakerLabel->setBuddy(speakerCombo);
    auto* voiceBox = new QGridLayout(voiceGroup);
    auto* sexLine = new QHBoxLayout;
    sexLine->addWidget(manRadio);
    sexLine->addSpacing(24);
    sexLine->addWidget(womanRadio);
    sexLine->addStretch();
    voiceBox->addLayout(sexLine, 0, 0, 1, 2);
    voiceBox->addWidget(speakerLabel, 1, 0);
    voiceBox->addWidget(speakerCombo, 1, 1);
    voiceBox->setColumnStretch(1, 1);

    volumeGroup = new QGroupBox(QStringLiteral("声音大小设置"), this);
    // The slider holds half the speaker's volume: positions 0..50 stand for 0..100, hence the ×2
    // when it is applied and the scale 2 on its label.
    volumeSlider = TrackBar(volumeGroup, "volumeSlider", 0, 50, 5);
    auto* volumeBox = new QVBoxLayout(volumeGroup);
    volumeBox->addWidget(
        TrackBarLine(volumeGroup, volumeSlider, QStringLiteral("小"), QStringLiteral("大"), 2));

    rateGroup = new QGroupBox(QStringLiteral("语速设置"), this);
    // Rate positions -10..10 are passed to the speaker unchanged.
    speedSlider = TrackBar(rateGroup, "speedSlider", -10, 10, 2);
    auto* rateBox = new QVBoxLayout(rateGroup);
    rateBox->addWidget(TrackBarLine(rateGroup, speedSlider, QStringLiteral("慢"), QStringLiteral("快"), 1));

    testButton = DialogButton(this, "testButton", QStringLiteral("测试"));
    okButton = DialogButton(this, "okButton", QStringLiteral("应用"), true);
    cancelButton = DialogButton(this, "cancelButton", QStringLiteral("关闭"));
    auto* buttons = ButtonRow({okButton, cancelButton}, {testButton});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(engineGroup);
    layout->addWidget(voiceGroup);
    layout->addWidget(volumeGroup);
    layout->addWidget(rateGroup);
    layout->addStretch();
    layout->addLayout(buttons);
    // Fixes the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    engineGroup->setMinimumWidth(410); // about 435 pixels across

    // Every change of engine resets the sex and speaker through EngineChosen. The list fills and
    // the first-show selection block this signal and call EngineChosen themselves where needed.
    connect(engineCombo, &QComboBox::currentIndexChanged, this, &TSpeechSettingsDialog::EngineChosen);
    connect(manRadio, &QRadioButton::clicked, this, &TSpeechSettingsDialog::VoiceSexClicked);
    connect(womanRadio, &QRadioButton::clicked, this, &TSpeechSettingsDialog::VoiceSexClicked);
    connect(testButton, &QPushButton::clicked, this, &TSpeechSettingsDialog::TestClicked);
    connect(okButton, &QPushButton::clicked, this, &TSpeechSettingsDialog::OkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &TSpeechSettingsDialog::CancelClicked);

    // The engines are loaded here so that ShowSpeechSettings can see an empty list before the
    // dialog is shown.
    LoadEngineList();
}

void TSpeechSettingsDialog::LoadEngineList() {
    // Without the blocker, clearing, filling and setting index -1 would each run EngineChosen.
    const QSignalBlocker quiet(engineCombo);
    engineCombo->clear();
    QStringList engines;
    FWordSpeaker.GetEngineList(engines);
    engineCombo->addItems(engines);
    engineCombo->setCurrentIndex(-1);
}

void TSpeechSettingsDialog::LoadSpeakerList() {
    speakerCombo->clear();
    QStringList speakers;
    // Item text is the caption and item data is the engine's voice name, which ChosenSpeaker
    // returns. With neither radio ticked, the women's list is asked for.
    FWordSpeaker.GetSpeakerList(engineCombo->currentText(), manRadio->isChecked(), speakers);
    for (const QString& speaker : speakers)
        speakerCombo->addItem(VoiceCaption(speaker), speaker);
    speakerCombo->setCurrentIndex(-1);
}

// Ticks at most one of the two; both may be left unticked, which an exclusive pair does not allow by
// itself.
void TSpeechSettingsDialog::SetSex(bool man, bool woman) {
    QButtonGroup* group = manRadio->group();
    // While the group is exclusive, Qt refuses to untick its checked button, so exclusivity is
    // lifted around the two setChecked calls.
    group->setExclusive(false);
    manRadio->setChecked(man);
    womanRadio->setChecked(woman && !man);
    group->setExclusive(true);
}

void TSpeechSettingsDialog::SelectSpeaker(const QString& name) {
    // findData gives -1 for a name that is not listed, which leaves no speaker selected.
    speakerCombo->setCurrentIndex(speakerCombo->findData(name));
}

QString TSpeechSettingsDialog::ChosenSpeaker() const {
    return speakerCombo->currentData().toString();
}

int TSpeechSettingsDialog::ChosenSex() const {
    // 1 for a man and 0 otherwise, including when neither radio is ticked.
    return manRadio->isChecked() ? 1 : 0;
}

void TSpeechSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads the speaker's values, so showing the dialog again does not
    // overwrite choices made in it.
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TSpeechSettingsDialog::FormShow() {
    {
        // Blocked so that EngineChosen runs once, explicitly, below. An engine name that is not
        // listed selects nothing, and the lists are then asked for an empty engine name.
        const QSignalBlocker quiet(engineCombo);
        engineCombo->setCurrentIndex(engineCombo->findText(FWordSpeaker.GetEngineName()));
    }
    EngineChosen();
    // The sex of the voice in use. The engine's own record of it can be wrong: the default voice is looked
    // for among the women first and then among the men, without noting that a man was found.
    int sex = FWordSpeaker.GetSpeakSex();
    QStringList men, women;
    FWordSpeaker.GetSpeakerList(engineCombo->currentText(), true, men);
    FWordSpeaker.GetSpeakerList(engineCombo->currentText(), false, women);
    // The women are checked last, so a name in both lists counts as a woman's. A name in neither
    // keeps GetSpeakSex, and a value other than 0 or 1 leaves the radios as EngineChosen set them.
    if (men.contains(FWordSpeaker.GetSpeakName())) sex = 1;
    if (women.contains(FWordSpeaker.GetSpeakName())) sex = 0;
    if (sex == 1) SetSex(true, false);
    if (sex == 0) SetSex(false, true);
    LoadSpeakerList();
    SelectSpeaker(FWordSpeaker.GetSpeakName());
    // This undoes the ×2 scale: a volume of 80 puts the slider at 40, and the label shows 80.
    volumeSlider->setValue(RoundToEven(FWordSpeaker.GetVolume() / 2.0));
    speedSlider->setValue(FWordSpeaker.GetRate());
}

void TSpeechSettingsDialog::EngineChosen() {
    const QString engine = engineCombo->currentText();
    QStringList women, men;
    FWordSpeaker.GetSpeakerList(engine, false, women);
    FWordSpeaker.GetSpeakerList(engine, true, men);
    // A sex with no voices is disabled. Men are ticked when both sexes have voices, and with no
    // voices at all the radios keep their state.
    manRadio->setEnabled(!men.isEmpty());
    womanRadio->setEnabled(!women.isEmpty());
    if (!men.isEmpty())
        SetSex(true, false);
    else if (!women.isEmpty())
        SetSex(false, true);
    LoadSpeakerList();
    speakerCombo->setCurrentIndex(speakerCombo->count() > 0 ? 0 : -1);
}

void TSpeechSettingsDialog::VoiceSexClicked() {
    LoadSpeakerList();
    speakerCombo->setCurrentIndex(speakerCombo->count() > 0 ? 0 : -1);
}

void TSpeechSettingsDialog::TestClicked() {
    // The speaker's current settings are kept so they can be put back after the sample.
    const QString engineName = FWordSpeaker.GetEngineName();
    const QString speakName = FWordSpeaker.GetSpeakName();
    const int speakSex = FWordSpeaker.GetSpeakSex();
    const int rate = FWordSpeaker.GetRate();
    const int volume = FWordSpeaker.GetVolume();
    // Each text is spoken with the settings it was given with, so the test is heard as set even though
    // the settings go back at once.
    try {
        FWordSpeaker.SetVolume(volumeSlider->value() * 2);
        FWordSpeaker.SetRate(speedSlider->value());
        FWordSpeaker.SetSpeaker(engineCombo->currentText(), ChosenSex(), ChosenSpeaker());
        FWordSpeaker.Speak(TestText());
    } catch (...) {
    }
    try {
        FWordSpeaker.SetVolume(volume);
        FWordSpeaker.SetRate(rate);
        FWordSpeaker.SetSpeaker(engineName, speakSex, speakName);
        // A short text is spoken with the restored settings after the sample.
        FWordSpeaker.Speak(QStringLiteral("."));
    } catch (...) {
    }
}

void TSpeechSettingsDialog::OkClicked() {
    // Volume and rate stay set on the speaker even when SetSpeaker fails. On success the stored
    // settings are read back from the speaker, so they record what it actually took.
    FWordSpeaker.SetVolume(volumeSlider->value() * 2);
    FWordSpeaker.SetRate(speedSlider->value());
    if (FWordSpeaker.SetSpeaker(engineCombo->currentText(), ChosenSex(), ChosenSpeaker())) {
        TSpeechSettings speechSettings;
        speechSettings.EngineName = FWordSpeaker.GetEngineName();
        speechSettings.SpeakName = FWordSpeaker.GetSpeakName();
        speechSettings.SpeakSex = FWordSpeaker.GetSpeakSex();
        speechSettings.Rate = FWordSpeaker.GetRate();
        speechSettings.Volume = FWordSpeaker.GetVolume();
        WriteSpeechSettings(speechSettings);
        MsgBox::Info(QStringLiteral("语音设置应用成功。"), this);
    } else {
        MsgBox::Exclamation(QStringLiteral("语音设置失败。"), this);
    }
}

void TSpeechSettingsDialog::CancelClicked() {
    // Closing undoes nothing: only Test, which restores, and Apply change the speaker.
    reject();
}

void ShowSpeechSettings(QWidget* owner, TWordSpeaker& speechEx) {
    TSpeechSettingsDialog dialog(speechEx, owner);
    // The engine list was filled by the constructor, so an empty combo means the speaker reported
    // no engines. The dialog is then never shown.
    if (dialog.engineCombo->count() == 0) {
        MsgBox::Exclamation(QStringLiteral("没有安装任何语音引擎，无法进行语音设置。"), owner);
        return;
    }
    dialog.exec();
}
