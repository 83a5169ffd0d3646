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
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-100")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);

    engineGroup = new QGroupBox(QStringLiteral("语音引擎选择"), this);
    cboEngineList = new QComboBox(engineGroup);
    cboEngineList->setObjectName(QStringLiteral("cboEngineList"));
    auto* engineBox = new QVBoxLayout(engineGroup);
    engineBox->addWidget(cboEngineList);

    voiceGroup = new QGroupBox(QStringLiteral("语音设置"), this);
    rbMan = new QRadioButton(QStringLiteral("男声"), voiceGroup);
    rbMan->setObjectName(QStringLiteral("rbMan"));
    rbWoman = new QRadioButton(QStringLiteral("女声"), voiceGroup);
    rbWoman->setObjectName(QStringLiteral("rbWoman"));
    auto* sex = new QButtonGroup(this);
    sex->addButton(rbMan);
    sex->addButton(rbWoman);
    speakerLabel = new QLabel(QStringLiteral("朗读者"), voiceGroup);
    cboSpeaker = new QComboBox(voiceGroup);
    cboSpeaker->setObjectName(QStringLiteral("cboSpeaker"));
    speakerLabel->setBuddy(cboSpeaker);
    auto* voiceBox = new QGridLayout(voiceGroup);
    auto* sexLine = new QHBoxLayout;
    sexLine->addWidget(rbMan);
    sexLine->addSpacing(24);
    sexLine->addWidget(rbWoman);
    sexLine->addStretch();
    voiceBox->addLayout(sexLine, 0, 0, 1, 2);
    voiceBox->addWidget(speakerLabel, 1, 0);
    voiceBox->addWidget(cboSpeaker, 1, 1);
    voiceBox->setColumnStretch(1, 1);

    volumeGroup = new QGroupBox(QStringLiteral("声音大小设置"), this);
    tbVoice = TrackBar(volumeGroup, "tbVoice", 0, 50, 5);
    auto* volumeBox = new QVBoxLayout(volumeGroup);
    volumeBox->addWidget(TrackBarLine(volumeGroup, tbVoice, QStringLiteral("小"), QStringLiteral("大"), 2));

    rateGroup = new QGroupBox(QStringLiteral("语速设置"), this);
    tbSpeed = TrackBar(rateGroup, "tbSpeed", -10, 10, 2);
    auto* rateBox = new QVBoxLayout(rateGroup);
    rateBox->addWidget(TrackBarLine(rateGroup, tbSpeed, QStringLiteral("慢"), QStringLiteral("快"), 1));

    btnTest = DialogButton(this, "btnTest", QStringLiteral("测试"));
    btnOk = DialogButton(this, "btnOk", QStringLiteral("应用"), true);
    btnCancel = DialogButton(this, "btnCancel", QStringLiteral("关闭"));
    auto* buttons = ButtonRow({btnOk, btnCancel}, {btnTest});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(engineGroup);
    layout->addWidget(voiceGroup);
    layout->addWidget(volumeGroup);
    layout->addWidget(rateGroup);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    engineGroup->setMinimumWidth(410); // about 435 pixels across

    connect(cboEngineList, &QComboBox::currentIndexChanged, this,
            &TSpeechSettingsDialog::cboEngineListChange);
    connect(rbMan, &QRadioButton::clicked, this, &TSpeechSettingsDialog::rbManClick);
    connect(rbWoman, &QRadioButton::clicked, this, &TSpeechSettingsDialog::rbManClick);
    connect(btnTest, &QPushButton::clicked, this, &TSpeechSettingsDialog::btnTestClick);
    connect(btnOk, &QPushButton::clicked, this, &TSpeechSettingsDialog::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TSpeechSettingsDialog::btnCancelClick);

    LoadEngineList();
}

void TSpeechSettingsDialog::LoadEngineList() {
    const QSignalBlocker quiet(cboEngineList);
    cboEngineList->clear();
    QStringList engines;
    FWordSpeaker.GetEngineList(engines);
    cboEngineList->addItems(engines);
    cboEngineList->setCurrentIndex(-1);
}

void TSpeechSettingsDialog::LoadSpeakerList() {
    cboSpeaker->clear();
    QStringList speakers;
    FWordSpeaker.GetSpeakerList(cboEngineList->currentText(), rbMan->isChecked(), speakers);
    for (const QString& speaker : speakers)
        cboSpeaker->addItem(VoiceCaption(speaker), speaker);
    cboSpeaker->setCurrentIndex(-1);
}

// Ticks at most one of the two; both may be left unticked, which an exclusive pair does not allow by
// itself.
void TSpeechSettingsDialog::SetSex(bool man, bool woman) {
    QButtonGroup* group = rbMan->group();
    group->setExclusive(false);
    rbMan->setChecked(man);
    rbWoman->setChecked(woman && !man);
    group->setExclusive(true);
}

void TSpeechSettingsDialog::SelectSpeaker(const QString& name) {
    cboSpeaker->setCurrentIndex(cboSpeaker->findData(name));
}

QString TSpeechSettingsDialog::ChosenSpeaker() const {
    return cboSpeaker->currentData().toString();
}

int TSpeechSettingsDialog::ChosenSex() const {
    return rbMan->isChecked() ? 1 : 0;
}

void TSpeechSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TSpeechSettingsDialog::FormShow() {
    {
        const QSignalBlocker quiet(cboEngineList);
        cboEngineList->setCurrentIndex(cboEngineList->findText(FWordSpeaker.GetEngineName()));
    }
    cboEngineListChange();
    // The sex of the voice in use. The engine's own record of it can be wrong: the default voice is looked
    // for among the women first and then among the men, without noting that a man was found.
    int sex = FWordSpeaker.GetSpeakSex();
    QStringList men, women;
    FWordSpeaker.GetSpeakerList(cboEngineList->currentText(), true, men);
    FWordSpeaker.GetSpeakerList(cboEngineList->currentText(), false, women);
    if (men.contains(FWordSpeaker.GetSpeakName())) sex = 1;
    if (women.contains(FWordSpeaker.GetSpeakName())) sex = 0;
    if (sex == 1) SetSex(true, false);
    if (sex == 0) SetSex(false, true);
    LoadSpeakerList();
    SelectSpeaker(FWordSpeaker.GetSpeakName());
    tbVoice->setValue(RoundToEven(FWordSpeaker.GetVolume() / 2.0));
    tbSpeed->setValue(FWordSpeaker.GetRate());
}

void TSpeechSettingsDialog::cboEngineListChange() {
    const QString engine = cboEngineList->currentText();
    QStringList women, men;
    FWordSpeaker.GetSpeakerList(engine, false, women);
    FWordSpeaker.GetSpeakerList(engine, true, men);
    rbMan->setEnabled(!men.isEmpty());
    rbWoman->setEnabled(!women.isEmpty());
    if (!men.isEmpty())
        SetSex(true, false);
    else if (!women.isEmpty())
        SetSex(false, true);
    LoadSpeakerList();
    cboSpeaker->setCurrentIndex(cboSpeaker->count() > 0 ? 0 : -1);
}

void TSpeechSettingsDialog::rbManClick() {
    LoadSpeakerList();
    cboSpeaker->setCurrentIndex(cboSpeaker->count() > 0 ? 0 : -1);
}

void TSpeechSettingsDialog::btnTestClick() {
    const QString engineName = FWordSpeaker.GetEngineName();
    const QString speakName = FWordSpeaker.GetSpeakName();
    const int speakSex = FWordSpeaker.GetSpeakSex();
    const int rate = FWordSpeaker.GetRate();
    const int volume = FWordSpeaker.GetVolume();
    // Each text is spoken with the settings it was given with, so the test is heard as set even though
    // the settings go back at once.
    try {
        FWordSpeaker.SetVolume(tbVoice->value() * 2);
        FWordSpeaker.SetRate(tbSpeed->value());
        FWordSpeaker.SetSpeaker(cboEngineList->currentText(), ChosenSex(), ChosenSpeaker());
        FWordSpeaker.Speak(TestText());
    } catch (...) {
    }
    try {
        FWordSpeaker.SetVolume(volume);
        FWordSpeaker.SetRate(rate);
        FWordSpeaker.SetSpeaker(engineName, speakSex, speakName);
        FWordSpeaker.Speak(QStringLiteral("."));
    } catch (...) {
    }
}

void TSpeechSettingsDialog::btnOkClick() {
    FWordSpeaker.SetVolume(tbVoice->value() * 2);
    FWordSpeaker.SetRate(tbSpeed->value());
    if (FWordSpeaker.SetSpeaker(cboEngineList->currentText(), ChosenSex(), ChosenSpeaker())) {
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

void TSpeechSettingsDialog::btnCancelClick() {
    reject();
}

void ShowSpeechSettings(QWidget* owner, TWordSpeaker& speechEx) {
    TSpeechSettingsDialog dialog(speechEx, owner);
    if (dialog.cboEngineList->count() == 0) {
        MsgBox::Exclamation(QStringLiteral("没有安装任何语音引擎，无法进行语音设置。"), owner);
        return;
    }
    dialog.exec();
}
