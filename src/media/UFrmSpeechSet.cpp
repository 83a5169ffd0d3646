/*
 * Builds a modal dialog that edits the voice settings of a TSpeechEx. The engine combo decides
 * which sex buttons are enabled, and the ticked sex decides the speaker combo. The engine list is
 * filled in the constructor, so ShowSpeechSettings can refuse to open when it is empty; the
 * current settings reach the controls only on the first show. Test speaks a sample with the
 * dialog's values and then restores the engine's settings, while Apply keeps them and writes them
 * out when the voice could be set.
 */
#include "media/UFrmSpeechSet.h"
#include "common/UDialogParts.h"

#include "common/UCommonFun.h"
#include "media/USpeechEx.h"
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
    // The page step equals the tick interval, so a page key or a click on the groove moves exactly
    // one tick.
    bar->setPageStep(tickInterval);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(tickInterval);
    return bar;
}

// A track bar between its two end captions, with the value it stands for (position × scale) beside it.
QWidget* TrackBarLine(QWidget* parent, QSlider* bar, const QString& low, const QString& high, int scale) {
    auto* line = new QWidget(parent);
    auto* value = new QLabel(line);
    // Reserving the width of a three-digit negative number stops the row from shifting as the
    // shown value changes length.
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

} // namespace

QString TFrmSpeechSet::TestText() {
    return QStringLiteral("Example");
}

TFrmSpeechSet::TFrmSpeechSet(TSpeechEx& speechEx, QWidget* owner) : QDialog(owner), FSpeechEx(speechEx) {
    setWindowTitle(QStringLiteral("语音设置"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);

    sGroupBox1 = new QGroupBox(QStringLiteral("语音引擎选择"), this);
    cboEngineList = new QComboBox(sGroupBox1);
    cboEngineList->setObjectName(QStringLiteral("cboEngineList"));
    auto* engineBox = new QVBoxLayout(sGroupBox1);
    engineBox->addWidget(cboEngineList);

    sGroupBox2 = new QGroupBox(QStringLiteral("语音设置"), this);
    rbMan = new QRadioButton(QStringLiteral("男声"), sGroupBox2);
    rbMan->setObjectName(QStringLiteral("rbMan"));
    rbWoman = new QRadioButton(QStringLiteral("女声"), sGroupBox2);
    rbWoman->setObjectName(QStringLiteral("rbWoman"));
    // A QButtonGroup starts exclusive, so ticking one sex unticks the other.
    auto* sex = new QButtonGroup(this);
    sex->addButton(rbMan);
    sex->addButton(rbWoman);
    sLabel1 = new QLabel(QStringLiteral("朗读者"), sGroupBox2);
    cboSpeaker = new QComboBox(sGroupBox2);
    cboSpeaker->setObjectName(QStringLiteral("cboSpeaker"));
    sLabel1->setBuddy(cboSpeaker);
    auto* voiceBox = new QGridLayout(sGroupBox2);
    auto* sexLine = new QHBoxLayout;
    sexLine->addWidget(rbMan);
    sexLine->addSpacing(24);
    sexLine->addWidget(rbWoman);
    sexLine->addStretch();
    voiceBox->addLayout(sexLine, 0, 0, 1, 2);
    voiceBox->addWidget(sLabel1, 1, 0);
    voiceBox->addWidget(cboSpeaker, 1, 1);
    voiceBox->setColumnStretch(1, 1);

    sGroupBox3 = new QGroupBox(QStringLiteral("声音大小设置"), this);
    // Positions 0..50 stand for volume 0..100: the value label uses scale 2, and Test and Apply
    // multiply by 2, so position 25 means volume 50.
    tbVoice = TrackBar(sGroupBox3, "tbVoice", 0, 50, 5);
    auto* volumeBox = new QVBoxLayout(sGroupBox3);
    volumeBox->addWidget(TrackBarLine(sGroupBox3, tbVoice, QStringLiteral("小"), QStringLiteral("大"), 2));

    sGroupBox4 = new QGroupBox(QStringLiteral("语速设置"), this);
    tbSpeed = TrackBar(sGroupBox4, "tbSpeed", -10, 10, 2);
    auto* rateBox = new QVBoxLayout(sGroupBox4);
    rateBox->addWidget(TrackBarLine(sGroupBox4, tbSpeed, QStringLiteral("慢"), QStringLiteral("快"), 1));

    btnTest = DialogButton(this, "btnTest", QStringLiteral("测试"));
    btnOk = DialogButton(this, "btnOk", QStringLiteral("应用"), true);
    btnCancel = DialogButton(this, "btnCancel", QStringLiteral("关闭"));
    auto* buttons = ButtonRow({btnOk, btnCancel}, {btnTest});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sGroupBox1);
    layout->addWidget(sGroupBox2);
    layout->addWidget(sGroupBox3);
    layout->addWidget(sGroupBox4);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    sGroupBox1->setMinimumWidth(410); // about 435 pixels across

    connect(cboEngineList, &QComboBox::currentIndexChanged, this, &TFrmSpeechSet::cboEngineListChange);
    connect(rbMan, &QRadioButton::clicked, this, &TFrmSpeechSet::rbManClick);
    // Both buttons share one slot: either click changes the sex, so the speaker list is reloaded
    // for whichever button is now ticked.
    connect(rbWoman, &QRadioButton::clicked, this, &TFrmSpeechSet::rbManClick);
    connect(btnTest, &QPushButton::clicked, this, &TFrmSpeechSet::btnTestClick);
    connect(btnOk, &QPushButton::clicked, this, &TFrmSpeechSet::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmSpeechSet::btnCancelClick);

    LoadEngineList();
}

void TFrmSpeechSet::LoadEngineList() {
    // Blocking signals keeps clear, addItems and setCurrentIndex from calling cboEngineListChange
    // while the list is built; index -1 leaves no engine chosen until FormShow selects one.
    const QSignalBlocker quiet(cboEngineList);
    cboEngineList->clear();
    QStringList engines;
    FSpeechEx.GetEngineList(engines);
    cboEngineList->addItems(engines);
    cboEngineList->setCurrentIndex(-1);
}

void TFrmSpeechSet::LoadSpeakerList() {
    cboSpeaker->clear();
    QStringList speakers;
    // IsMan is taken from rbMan alone, so with neither button ticked the female voices are listed.
    FSpeechEx.GetSpeakerList(cboEngineList->currentText(), rbMan->isChecked(), speakers);
    cboSpeaker->addItems(speakers);
    cboSpeaker->setCurrentIndex(-1);
}

// Ticks at most one of the two; both may be left unticked, which an exclusive pair does not allow by
// itself.
void TFrmSpeechSet::SetSex(bool man, bool woman) {
    QButtonGroup* group = rbMan->group();
    // While exclusive, the group refuses to untick its checked button, so both could not be
    // cleared without this.
    group->setExclusive(false);
    rbMan->setChecked(man);
    rbWoman->setChecked(woman && !man);
    group->setExclusive(true);
}

void TFrmSpeechSet::SelectSpeaker(const QString& name) {
    cboSpeaker->setCurrentIndex(cboSpeaker->findText(name));
}

int TFrmSpeechSet::ChosenSex() const {
    // Neither button ticked counts as 0, the same as a female voice.
    return rbMan->isChecked() ? 1 : 0;
}

void TFrmSpeechSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads the settings, so showing the dialog again keeps the user's
    // unapplied edits.
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TFrmSpeechSet::FormShow() {
    {
        const QSignalBlocker quiet(cboEngineList);
        // Signals are blocked so the cascade runs once, through the explicit call below. An engine
        // name not in the list leaves index -1 and empty speaker lists.
        cboEngineList->setCurrentIndex(cboEngineList->findText(FSpeechEx.GetEngineName()));
    }
    cboEngineListChange();
    // The sex of the voice in use. The engine's own record of it can be wrong: the default voice is looked
    // for among the women first and then among the men, without noting that a man was found.
    int sex = FSpeechEx.GetSpeakSex();
    QStringList men, women;
    FSpeechEx.GetSpeakerList(cboEngineList->currentText(), true, men);
    FSpeechEx.GetSpeakerList(cboEngineList->currentText(), false, women);
    // Both lists are checked, women last, so a name found in both ends as 0. A sex other than 0 or
    // 1 with an unlisted name leaves the buttons as cboEngineListChange set them.
    if (men.contains(FSpeechEx.GetSpeakName())) sex = 1;
    if (women.contains(FSpeechEx.GetSpeakName())) sex = 0;
    if (sex == 1) SetSex(true, false);
    if (sex == 0) SetSex(false, true);
    // The list is reloaded for the corrected sex before the current voice is selected; a voice
    // missing from it leaves no selection.
    LoadSpeakerList();
    SelectSpeaker(FSpeechEx.GetSpeakName());
    // Volume 0..100 is halved onto the 0..50 bar; a volume of 75 gives 37.5, which RoundToEven
    // turns into a whole position.
    tbVoice->setValue(RoundToEven(FSpeechEx.GetVolume() / 2.0));
    tbSpeed->setValue(FSpeechEx.GetRate());
}

void TFrmSpeechSet::cboEngineListChange() {
    const QString engine = cboEngineList->currentText();
    QStringList women, men;
    FSpeechEx.GetSpeakerList(engine, false, women);
    FSpeechEx.GetSpeakerList(engine, true, men);
    // A sex with no installed voice is disabled. Male is preferred, and with no voices at all the
    // buttons keep their state.
    rbMan->setEnabled(!men.isEmpty());
    rbWoman->setEnabled(!women.isEmpty());
    if (!men.isEmpty())
        SetSex(true, false);
    else if (!women.isEmpty())
        SetSex(false, true);
    LoadSpeakerList();
    cboSpeaker->setCurrentIndex(cboSpeaker->count() > 0 ? 0 : -1);
}

void TFrmSpeechSet::rbManClick() {
    LoadSpeakerList();
    cboSpeaker->setCurrentIndex(cboSpeaker->count() > 0 ? 0 : -1);
}

void TFrmSpeechSet::btnTestClick() {
    // The engine's current settings are saved first so they can be put back whatever the test
    // does.
    const QString engineName = FSpeechEx.GetEngineName();
    const QString speakName = FSpeechEx.GetSpeakName();
    const int speakSex = FSpeechEx.GetSpeakSex();
    const int rate = FSpeechEx.GetRate();
    const int volume = FSpeechEx.GetVolume();
    // Each text is spoken with the settings it was given with, so the test is heard as set even though
    // the settings go back at once.
    try {
        FSpeechEx.SetVolume(tbVoice->value() * 2);
        FSpeechEx.SetRate(tbSpeed->value());
        FSpeechEx.SetSpeaker(cboEngineList->currentText(), ChosenSex(), cboSpeaker->currentText());
        FSpeechEx.Speak(TestText());
    } catch (...) {
    }
    // A separate try makes sure the restore runs even when the test threw.
    try {
        FSpeechEx.SetVolume(volume);
        FSpeechEx.SetRate(rate);
        FSpeechEx.SetSpeaker(engineName, speakSex, speakName);
        FSpeechEx.Speak(QStringLiteral("."));
    } catch (...) {
    }
}

void TFrmSpeechSet::btnOkClick() {
    // Volume and rate are applied even when the voice below cannot be set, and they stay applied
    // in both outcomes.
    FSpeechEx.SetVolume(tbVoice->value() * 2);
    FSpeechEx.SetRate(tbSpeed->value());
    if (FSpeechEx.SetSpeaker(cboEngineList->currentText(), ChosenSex(), cboSpeaker->currentText())) {
        TSpeechSet speechSet;
        // The saved values are read back from the engine, so what is written is what the engine
        // reports, not what the controls show.
        speechSet.EngineName = FSpeechEx.GetEngineName();
        speechSet.SpeakName = FSpeechEx.GetSpeakName();
        speechSet.SpeakSex = FSpeechEx.GetSpeakSex();
        speechSet.Rate = FSpeechEx.GetRate();
        speechSet.Volume = FSpeechEx.GetVolume();
        WriteSpeechSet(speechSet);
        MsgBox::Info(QStringLiteral("语音设置应用成功。"), this);
    } else {
        MsgBox::Info(QStringLiteral("语音设置失败。"), this);
    }
}

void TFrmSpeechSet::btnCancelClick() {
    reject();
}

void ShowSpeechSettings(QWidget* owner, TSpeechEx& speechEx) {
    TFrmSpeechSet dialog(speechEx, owner);
    // The constructor has already filled the engine list, so an empty combo means no engine, and
    // the dialog is never shown.
    if (dialog.cboEngineList->count() == 0) {
        MsgBox::Info(QStringLiteral("没有安装任何语音引擎，无法进行语音设置。"), owner);
        return;
    }
    dialog.exec();
}
