/*
 * Builds the installed-voices dialog. It lists the voices the speaker reports, marks the one in
 * use, and explains the two speech engines. When no eSpeak voice is among those listed, it adds
 * how to install one. It also shows the configured address. The settings button closes the dialog
 * and emits settingsAsked, the address button opens the address, and close rejects.
 */
#include "app/InstalledVoicesDialog.h"
#include "app/DialogParts.h"
#include "app/SpeechSettingsDialog.h"

#include "common/Settings.h"
#include "media/WordSpeaker.h"
#include "platform/Shell.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TInstalledVoicesDialog::TInstalledVoicesDialog(const TWordSpeaker& speaker, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrmInstalledVoices"));
    setWindowTitle(QStringLiteral("下载语音引擎"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* listCaption = new QLabel(QStringLiteral("这台电脑上可以朗读单词的语音："), this);
    voiceList = new QListWidget(this);
    voiceList->setObjectName(QStringLiteral("voiceList"));
    // The list is only for reading: rows cannot be selected.
    voiceList->setSelectionMode(QAbstractItemView::NoSelection);
    // The name in use is read only when a voice is ready. Otherwise inUse stays empty and no row
    // is marked.
    const QString inUse = speaker.VoiceReady() ? speaker.GetSpeakName() : QString();
    bool eSpeakFound = false;
    for (const QString& voice : speaker.VoiceList()) {
        // Once true it stays true. A match is any name that starts with "eSpeak", in any case.
        eSpeakFound = eSpeakFound || voice.startsWith(QStringLiteral("eSpeak"), Qt::CaseInsensitive);
        // Each row shows the voice's caption, a full-width space, then its raw name.
        QString caption = QStringLiteral("%1　%2").arg(VoiceCaption(voice), voice);
        // Names are compared without regard to case. Every row that matches the voice in use gets
        // the mark.
        if (!inUse.isEmpty() && voice.compare(inUse, Qt::CaseInsensitive) == 0)
            caption += QStringLiteral("（正在使用）");
        voiceList->addItem(caption);
    }
    // An empty list gets one row saying that words will not be read aloud.
    if (voiceList->count() == 0) voiceList->addItem(QStringLiteral("没有找到可用的语音，单词不会被读出来。"));

    QString howTo = QStringLiteral(
        "<p>游戏用两个开源的语音引擎读单词，都不需要联网：<b>Flite</b> 的四个英语语音随游戏安装；"
        "<b>eSpeak NG</b> 的美式英语男声和女声来自系统的 espeak-ng-data 软件包。</p>");
    // The install hint appears only when no listed voice is an eSpeak one.
    if (!eSpeakFound)
        howTo +=
            QStringLiteral("<p>这台电脑上还没有 eSpeak 的语音。在 Debian 或 Ubuntu 上，用软件中心安装"
                           "“espeak-ng-data”，或在终端里运行 <code>sudo apt install espeak-ng-data</code>，"
                           "然后重新启动游戏。</p>");
    howTo += QStringLiteral("<p>在<b>语音设置</b>里可以选择用哪个语音，并调节音量和语速。</p>");
    howToLabel = new QLabel(howTo, this);
    howToLabel->setObjectName(QStringLiteral("howToLabel"));
    howToLabel->setWordWrap(true);
    howToLabel->setTextFormat(Qt::RichText);

    // As in the books dialog: an address of only blanks counts as none and disables the address
    // button.
    const QString address = ReadVoiceDownloadAddress().trimmed();
    addressLabel = new QLabel(this);
    addressLabel->setObjectName(QStringLiteral("addressLabel"));
    addressLabel->setWordWrap(true);
    addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addressLabel->setText(address.isEmpty()
                              ? QStringLiteral("配置文件没有指定语音引擎的网址。")
                              : QStringLiteral("语音引擎的网址（需要联网）：\n%1").arg(address));

    settingsButton = DialogButton(this, "settingsButton", QStringLiteral("语音设置(&S)..."), true);
    openAddressButton = DialogButton(this, "openAddressButton", QStringLiteral("打开网址(&W)"));
    openAddressButton->setEnabled(!address.isEmpty());
    closeButton = DialogButton(this, "closeButton", QStringLiteral("关闭(&C)"));
    connect(settingsButton, &QPushButton::clicked, this, [this] {
        // accept first, so the dialog has closed before settingsAsked is heard.
        accept();
        emit settingsAsked();
    });
    // Without a browser, OpenAddress says so and shows the address to copy.
    connect(openAddressButton, &QPushButton::clicked, this, [address] { OpenAddress(address); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listCaption);
    layout->addWidget(voiceList, 1);
    layout->addWidget(howToLabel);
    layout->addWidget(addressLabel);
    layout->addLayout(ButtonRow({settingsButton, closeButton}, {openAddressButton}));
    resize(500, 440);
}
