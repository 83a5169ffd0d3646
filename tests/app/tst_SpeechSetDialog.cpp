// The speech settings dialog on a real speech engine (flite, eSpeak NG) heard through an offline mixer:
// engines, sexes and speakers for the voices a machine has, the sliders, the test that leaves the voice as
// it was, "应用" storing the settings, and the message when no engine is installed.
#include "AudioCapture.h"
#include "DialogDriver.h"
#include "ScriptedMessages.h"
#include "TempAppFolder.h"
#include "app/SpeechSettingsDialog.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "media/WordSpeaker.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

namespace {

const QString MaleESpeak = QStringLiteral("eSpeak English (America) male");
const QString FemaleESpeak = QStringLiteral("eSpeak English (America) female");
const QStringList EveryKnownVoice{"Microsoft Mike", "Microsoft Sam", "Microsoft Mary", "VW Paul",
                                  "VW Kate",        "cmu_us_slt",    "cmu_us_rms",     "cmu_us_awb",
                                  "cmu_us_kal16",   MaleESpeak,      FemaleESpeak};

// A voice of this machine by its description; the names of other machines' voices are spoken by flite.
TVoiceToken Token(const QString& description) {
    // Looks the description up among this machine's installed voices; when it is missing, the
    // returned token keeps the asked description, so the dialog still lists the voice by that
    // name.
    for (const TVoiceToken& t : SpeechSynth::InstalledVoices())
        if (t.Description == description) return t;
    return TVoiceToken{description, TSynthKind::Flite, QStringLiteral("cmu_us_slt")};
}

// One token per description, in the given order.
QList<TVoiceToken> Machine(const QStringList& descriptions) {
    QList<TVoiceToken> voices;
    for (const QString& d : descriptions)
        voices.append(Token(d));
    return voices;
}

struct TEngineOnMixer {
    // Declared before Speech, so it is built first and can be handed to Speech's constructor:
    // members are initialised in declaration order.
    std::shared_ptr<TAudioOutput> Output = TAudioOutput::Offline();
    TWordSpeaker Speech;
    explicit TEngineOnMixer(const QList<TVoiceToken>& voices) : Speech(Output, voices) {
        Speech.InitEngine();
        // Start-up sound is rendered and dropped, so the next Listen hears only what a test makes
        // the engine say.
        Listen();
    }
    std::vector<float> Listen() {
        // Renders while the engine reports speaking, but never more than 60 seconds of samples,
        // and keeps only the audible part.
        return AudibleSamples(RenderWhile(
            *Output, [this] { return Speech.IsSpeaking(); }, 60 * TAudioMixer::SampleRate));
    }
};

// What a voice says alone, with the given volume and rate.
std::vector<float> SpokenAlone(const QString& speaker, int volume, int rate, const QString& text) {
    // A separate engine on all installed voices produces the reference sound that the dialog tests
    // compare their recordings with.
    TEngineOnMixer e(SpeechSynth::InstalledVoices());
    e.Speech.SetSpeaker(QStringLiteral("any"), 0, speaker);
    e.Speech.SetVolume(volume);
    e.Speech.SetRate(rate);
    e.Speech.Speak(text);
    return e.Listen();
}

// The entry texts as shown, in list order.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// The stored voice names behind a speaker list's entries.
QStringList Voices(const QComboBox* list) {
    QStringList voices;
    for (int i = 0; i < list->count(); ++i)
        voices << list->itemData(i).toString();
    return voices;
}

void Open(TSpeechSettingsDialog& d) {
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
}

// Chooses an engine from the list with the keyboard, as a player would.
void ChooseEngine(TSpeechSettingsDialog& d, const QString& engine) {
    // Fails the test when the engine is not listed.
    const int wanted = d.engineCombo->findText(engine);
    QVERIFY(wanted >= 0);
    d.engineCombo->setFocus();
    // With nothing selected the index is -1; Home moves to the first entry so the stepping loops
    // below start from a real index.
    if (d.engineCombo->currentIndex() < 0) QTest::keyClick(d.engineCombo, Qt::Key_Home);
    // Arrow keys change the selection through the keyboard, one entry at a time, the way a player
    // does.
    while (d.engineCombo->currentIndex() < wanted)
        QTest::keyClick(d.engineCombo, Qt::Key_Down);
    while (d.engineCombo->currentIndex() > wanted)
        QTest::keyClick(d.engineCombo, Qt::Key_Up);
}

// The stored settings, as "engine|speaker|sex|rate|volume"; empty keys read as empty or 0.
QString Stored() {
    // Read through the program's own settings reader; when nothing was stored the result is
    // "||0|0|0".
    TSpeechSettings s;
    ReadSpeechSettings(s);
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(s.EngineName, s.SpeakName)
        .arg(s.SpeakSex)
        .arg(s.Rate)
        .arg(s.Volume);
}

} // namespace

class TestSpeechSetDialog : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the installed voices, an optional voice chosen before opening, and what the
    // dialog must show when it opens.
    void opensOnTheVoiceInUse_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("speaker"); // chosen before opening; empty keeps the default voice
        QTest::addColumn<int>("sex");
        QTest::addColumn<QStringList>("engines");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sexes"); // "MW": man enabled, woman enabled; a lower-case letter is off
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QStringList>("speakers");
        QTest::addColumn<QString>("selected");
        // A single female voice: the man button is disabled and the woman button ticked.
        QTest::newRow("only Microsoft Mary")
            << QStringList{"Microsoft Mary"} << "" << 0 << QStringList{"微软引擎"} << "微软引擎"
            << "mW"
            << "W" << QStringList{"Microsoft Mary"} << "Microsoft Mary";
        QTest::newRow("this machine, its default voice")
            << QStringList{"cmu_us_slt", "cmu_us_rms", "cmu_us_awb", "cmu_us_kal16", MaleESpeak, FemaleESpeak}
            << "" << 0 << QStringList{"Flite引擎", "eSpeak引擎"} << "Flite引擎"
            << "MW"
            << "W" << QStringList{"cmu_us_slt"} << "cmu_us_slt";
        // With a male voice chosen, the list holds only that engine's male voices, with the chosen
        // one selected.
        QTest::newRow("a male voice chosen")
            << EveryKnownVoice << "cmu_us_awb" << 1
            << QStringList{"微软引擎", "NeoSpeak引擎", "Flite引擎", "eSpeak引擎"} << "Flite引擎"
            << "MW"
            << "M" << QStringList{"cmu_us_rms", "cmu_us_awb", "cmu_us_kal16"} << "cmu_us_awb";
        // Only male voices installed: the first engine opens with the woman button disabled.
        QTest::newRow("only men") << QStringList{"VW Paul", MaleESpeak} << "" << 1
                                  << QStringList{"NeoSpeak引擎", "eSpeak引擎"} << "NeoSpeak引擎"
                                  << "Mw"
                                  << "M" << QStringList{"VW Paul"} << "VW Paul";
    }
    void opensOnTheVoiceInUse() {
        QFETCH(QStringList, installed);
        QFETCH(QString, speaker);
        QFETCH(int, sex);
        QFETCH(QStringList, engines);
        QFETCH(QString, engine);
        QFETCH(QString, sexes);
        QFETCH(QString, ticked);
        QFETCH(QStringList, speakers);
        QFETCH(QString, selected);
        TTempAppFolder app;
        TEngineOnMixer e(Machine(installed));
        // The chosen voice must be accepted before the dialog opens, or the remaining checks would
        // test the wrong state.
        if (!speaker.isEmpty()) QVERIFY(e.Speech.SetSpeaker(engine, sex, speaker));
        TSpeechSettingsDialog d(e.Speech);
        Open(d);
        QCOMPARE(d.windowTitle(), QString("语音设置"));
        QCOMPARE(Items(d.engineCombo), engines);
        QCOMPARE(d.engineCombo->currentText(), engine);
        // Two letters, capital for an enabled button and lower case for a disabled one, e.g. "mW"
        // when only the woman button can be used.
        QCOMPARE(QString(d.manRadio->isEnabled() ? 'M' : 'm') + (d.womanRadio->isEnabled() ? 'W' : 'w'),
                 sexes);
        // A capital letter for each ticked button; "" would mean neither is ticked.
        QCOMPARE(QString(d.manRadio->isChecked() ? "M" : "") + (d.womanRadio->isChecked() ? "W" : ""),
                 ticked);
        QCOMPARE(Voices(d.speakerCombo), speakers);
        QCOMPARE(d.speakerCombo->currentData().toString(), selected);
        // The list shows the names a player reads.
        for (int i = 0; i < d.speakerCombo->count(); ++i)
            QCOMPARE(d.speakerCombo->itemText(i), VoiceCaption(speakers[i]));
        QCOMPARE(d.speakerCombo->currentText(), VoiceCaption(selected));
    }

    void voiceCaptions_data() {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("caption");
        QTest::newRow("slt") << "cmu_us_slt"
                             << "女声 (Slt，美式)";
        QTest::newRow("rms") << "cmu_us_rms"
                             << "男声 (Rms，美式)";
        QTest::newRow("awb") << "cmu_us_awb"
                             << "男声 (Awb，苏格兰)";
        QTest::newRow("kal") << "cmu_us_kal16"
                             << "男声 (Kal，美式)";
        QTest::newRow("eSpeak male") << "eSpeak English (America) male"
                                     << "男声 (eSpeak，美式)";
        QTest::newRow("eSpeak female") << "eSpeak English (America) female"
                                       << "女声 (eSpeak，美式)";
        // Captions are looked up by exact name: an unknown name, or a known one in another letter
        // case, comes back unchanged.
        QTest::newRow("unknown voice keeps its name") << "my own voice"
                                                      << "my own voice";
        QTest::newRow("letter case counts") << "CMU_US_SLT"
                                            << "CMU_US_SLT";
    }
    void voiceCaptions() {
        QFETCH(QString, voice);
        QFETCH(QString, caption);
        QCOMPARE(VoiceCaption(voice), caption);
    }

    // After choosing an engine, and in one row ticking the woman button, the speaker list holds
    // that engine's voices of the ticked sex, with the first one selected.
    void choosingAnEngineOrASex_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("clickWoman");
        QTest::addColumn<QStringList>("speakers");
        QTest::addColumn<QString>("selected");
        QTest::newRow("both sexes: the first man")
            << EveryKnownVoice << "微软引擎" << false << QStringList{"Microsoft Mike", "Microsoft Sam"}
            << "Microsoft Mike";
        // With the first male voice missing, the next one takes its place.
        QTest::newRow("without Mike")
            << QStringList{"VW Kate", "Microsoft Sam", "Microsoft Mary"} << "微软引擎" << false
            << QStringList{"Microsoft Sam"} << "Microsoft Sam";
        QTest::newRow("女声 on NeoSpeak")
            << EveryKnownVoice << "NeoSpeak引擎" << true << QStringList{"VW Kate"} << "VW Kate";
        // Choosing an engine whose only voice is female lists that voice without a click on the
        // woman button; the male voice belongs to another engine.
        QTest::newRow("women only") << QStringList{"cmu_us_rms", FemaleESpeak} << "eSpeak引擎" << false
                                    << QStringList{FemaleESpeak} << FemaleESpeak;
    }
    void choosingAnEngineOrASex() {
        QFETCH(QStringList, installed);
        QFETCH(QString, engine);
        QFETCH(bool, clickWoman);
        QFETCH(QStringList, speakers);
        QFETCH(QString, selected);
        TTempAppFolder app;
        TEngineOnMixer e(Machine(installed));
        const QString voiceBefore = e.Speech.GetSpeakName();
        TSpeechSettingsDialog d(e.Speech);
        Open(d);
        ChooseEngine(d, engine);
        if (clickWoman) {
            QTest::mouseClick(d.womanRadio, Qt::LeftButton);
            QVERIFY(d.womanRadio->isChecked());
            QVERIFY(!d.manRadio->isChecked());
        }
        QCOMPARE(Voices(d.speakerCombo), speakers);
        QCOMPARE(d.speakerCombo->currentData().toString(), selected);
        QCOMPARE(e.Speech.GetSpeakName(), voiceBefore); // choosing is not applying
    }

    void applyingStoresTheSettings_data() {
        QTest::addColumn<int>("volumeBefore");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("shownPosition");
        QTest::addColumn<int>("volume");
        // The volume slider runs 0 to 50 and shows half the volume, rounded half to even: 100 →
        // 50, 75 → 37.5 → 38, 73 → 36.5 → 36; applying stores twice the position, so 37 → 74 and
        // 50 → 100, while the rate is stored as set.
        QTest::newRow("100 shows as 50; 37 is 74") << 100 << 37 << 3 << 50 << 74;
        QTest::newRow("75 shows as 38 (halves to even)") << 75 << 0 << -10 << 38 << 0;
        QTest::newRow("73 shows as 36") << 73 << 50 << 10 << 36 << 100;
    }
    void applyingStoresTheSettings() {
        QFETCH(int, volumeBefore);
        QFETCH(int, position);
        QFETCH(int, rate);
        QFETCH(int, shownPosition);
        QFETCH(int, volume);
        TTempAppFolder app;
        TScriptedMessages messages;
        TEngineOnMixer e(SpeechSynth::InstalledVoices());
        e.Speech.SetVolume(volumeBefore);
        // A rate set before opening, so the speed slider must open on -2.
        e.Speech.SetRate(-2);
        TSpeechSettingsDialog d(e.Speech);
        Open(d);
        QCOMPARE(d.volumeSlider->minimum(), 0);
        QCOMPARE(d.volumeSlider->maximum(), 50);
        QCOMPARE(d.speedSlider->minimum(), -10);
        QCOMPARE(d.speedSlider->maximum(), 10);
        QCOMPARE(d.volumeSlider->value(), shownPosition);
        QCOMPARE(d.speedSlider->value(), -2);

        ChooseEngine(d, QStringLiteral("eSpeak引擎"));
        // Choosing this engine selects its male voice first.
        QCOMPARE(d.speakerCombo->currentData().toString(), MaleESpeak);
        d.volumeSlider->setValue(position);
        d.speedSlider->setValue(rate);
        // Applying stores the settings and changes the running voice, but leaves the dialog open.
        QTest::mouseClick(d.okButton, Qt::LeftButton);

        // TScriptedMessages captures messages instead of showing them; exactly one information
        // message must appear.
        QCOMPARE(messages.Texts(), QStringList{"语音设置应用成功。"});
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Information);
        // Stored as engine, speaker, sex 1 for the male voice, the rate as set and the doubled
        // volume.
        QCOMPARE(Stored(), QStringLiteral("eSpeak引擎|%1|1|%2|%3").arg(MaleESpeak).arg(rate).arg(volume));
        QCOMPARE(e.Speech.GetSpeakName(), MaleESpeak);
        QCOMPARE(e.Speech.GetVolume(), volume);
        QCOMPARE(e.Speech.GetRate(), rate);
        QVERIFY(d.isVisible()); // it stays open

        // What was applied stays after "关闭".
        QTest::mouseClick(d.cancelButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(e.Speech.GetSpeakName(), MaleESpeak);
    }

    void theFallbackVoiceOpensWithNothingChosen() {
        // VW Kate is listed but cannot speak: the engine starts on the fallback voice, with no engine name.
        TTempAppFolder app;
        TScriptedMessages messages;
        // The first token names a voice that cannot speak, so start-up falls back to the second,
        // and the engine name stays empty.
        TEngineOnMixer e({TVoiceToken{"VW Kate", TSynthKind::Flite, "no_such_voice"}, Token("cmu_us_slt")});
        QCOMPARE(e.Speech.GetEngineName(), QString());
        TSpeechSettingsDialog d(e.Speech);
        Open(d);
        // Both engines are still listed, but none is selected, both sex buttons are off and no
        // speaker is offered.
        QCOMPARE(Items(d.engineCombo), (QStringList{"NeoSpeak引擎", "Flite引擎"}));
        QCOMPARE(d.engineCombo->currentIndex(), -1);
        QVERIFY(!d.manRadio->isEnabled());
        QVERIFY(!d.womanRadio->isEnabled());
        QCOMPARE(d.speakerCombo->count(), 0);

        d.volumeSlider->setValue(20);
        QTest::mouseClick(d.okButton, Qt::LeftButton);
        QCOMPARE(messages.Texts(), QStringList{"语音设置失败。"});
        // A failed apply stores nothing: every field reads as empty or 0.
        QCOMPARE(Stored(), QStringLiteral("||0|0|0"));
        QCOMPARE(e.Speech.GetVolume(), 40); // in effect for this run, not stored

        // An engine whose voice cannot speak is refused too; another one is applied.
        ChooseEngine(d, QStringLiteral("NeoSpeak引擎"));
        QCOMPARE(d.speakerCombo->currentData().toString(), QString("VW Kate"));
        QTest::mouseClick(d.okButton, Qt::LeftButton);
        ChooseEngine(d, QStringLiteral("Flite引擎"));
        QTest::mouseClick(d.okButton, Qt::LeftButton);
        QCOMPARE(messages.Texts(), (QStringList{"语音设置失败。", "语音设置失败。", "语音设置应用成功。"}));
        QCOMPARE(Stored(), QStringLiteral("Flite引擎|cmu_us_slt|0|0|40"));
        QCOMPARE(e.Speech.VoiceReady(), 1);
    }

    // The test button speaks the sample sentence with the dialog's choices, then a "." in the
    // voice in use, and must leave every setting of the engine as it was.
    void theTestIsHeardAsSetAndChangesNothing() {
        TTempAppFolder app;
        TScriptedMessages messages;
        TEngineOnMixer e(SpeechSynth::InstalledVoices());
        QVERIFY(e.Speech.SetSpeaker(QStringLiteral("Flite引擎"), 0, QStringLiteral("cmu_us_slt")));
        e.Speech.SetVolume(90);
        e.Speech.SetRate(-3);
        TSpeechSettingsDialog d(e.Speech);
        Open(d);
        ChooseEngine(d, QStringLiteral("eSpeak引擎"));
        QTest::mouseClick(d.womanRadio, Qt::LeftButton);
        d.volumeSlider->setValue(15);
        d.speedSlider->setValue(5);
        // Female eSpeak voice, slider 15 for volume 30, rate 5.
        QTest::mouseClick(d.testButton, Qt::LeftButton);

        QCOMPARE(e.Speech.GetEngineName(), QString("Flite引擎"));
        QCOMPARE(e.Speech.GetSpeakName(), QString("cmu_us_slt"));
        QCOMPARE(e.Speech.GetSpeakSex(), 0);
        QCOMPARE(e.Speech.GetVolume(), 90);
        QCOMPARE(e.Speech.GetRate(), -3);
        QCOMPARE(e.Speech.LastText(), QString("."));
        // The expected sound is the sample text in the dialog's choices followed by the dot in the
        // old voice, each rendered alone and then joined.
        std::vector<float> expected = SpokenAlone(FemaleESpeak, 30, 5, TSpeechSettingsDialog::TestText());
        const std::vector<float> dot = SpokenAlone(QStringLiteral("cmu_us_slt"), 90, -3, QStringLiteral("."));
        expected.insert(expected.end(), dot.begin(), dot.end());
        const std::vector<float> heard = e.Listen();
        // On failure, the sizes and loudness of both recordings are shown.
        QVERIFY2(SoundsAlike(heard, expected), qPrintable(QStringLiteral("%1 %2 / %3 %4")
                                                              .arg(heard.size())
                                                              .arg(Rms(heard))
                                                              .arg(expected.size())
                                                              .arg(Rms(expected))));

        // The next word is spoken as before the test, and nothing was stored.
        e.Speech.Speak(QStringLiteral("apple"));
        QVERIFY(SoundsAlike(e.Listen(),
                            SpokenAlone(QStringLiteral("cmu_us_slt"), 90, -3, QStringLiteral("apple"))));
        QTest::mouseClick(d.cancelButton, Qt::LeftButton);
        // Either no settings file was written, or it stores nothing.
        QVERIFY(!QFile::exists(app.ConfigPath()) || Stored() == QStringLiteral("||0|0|0"));
        // The test button shows no message.
        QVERIFY(messages.Shown.isEmpty());
    }

    void openingFromTheMainWindow_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("opens");
        // An installed voice that no engine knows counts as no engine, the same as an empty list.
        QTest::newRow("no known voice") << QStringList{"Microsoft Anna"} << false;
        QTest::newRow("no voice at all") << QStringList{} << false;
        QTest::newRow("a known voice") << QStringList{"cmu_us_slt"} << true;
    }
    void openingFromTheMainWindow() {
        QFETCH(QStringList, installed);
        QFETCH(bool, opens);
        TTempAppFolder app;
        TScriptedMessages messages;
        TEngineOnMixer e(Machine(installed));
        QWidget owner;
        owner.show();
        bool opened = false;
        WhenDialogOpens<TSpeechSettingsDialog>(
            [&](TSpeechSettingsDialog* d) {
                opened = true;
                QCOMPARE(d->parentWidget(), &owner);
                QTest::mouseClick(d->cancelButton, Qt::LeftButton);
            },
            1000);
        // Either opens the dialog on the owner or, with no usable engine, shows an exclamation
        // message instead.
        ShowSpeechSettings(&owner, e.Speech);
        QCOMPARE(opened, opens);
        QCOMPARE(messages.Texts(),
                 opens ? QStringList{} : QStringList{"没有安装任何语音引擎，无法进行语音设置。"});
        if (!opens) QCOMPARE(messages.Shown[0].Kind, TMessageKind::Exclamation);
        QTest::qWait(1100); // the driver's timer has given up
    }
};

// QTEST_MAIN creates the application object and runs each private slot of TestSpeechSetDialog as a
// test, once per data row.
QTEST_MAIN(TestSpeechSetDialog)
#include "tst_SpeechSetDialog.moc"
