/*
 * Lets the player pick the main window's background picture and music from two collections, add
 * new files to either and set the music volume. TCollection bundles a collection's folders,
 * extension, default entry, widgets and file check, so one AddToCollection path serves both. The
 * lists are filled and set from the stored choices only on the first show. Picking a picture
 * redraws the preview through the combo's index signal, and moving the slider changes the playing
 * stream's volume at once. An added file is checked, then copied into the player's folder under a
 * lower-case name before its entry is listed and chosen.
 */
#include "app/BackgroundMediaDialog.h"
#include "app/DialogParts.h"

#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "media/MediaFolders.h"
#include "media/SoundPlayer.h"
#include "platform/FileNameEdit.h"
#include "platform/MessageService.h"
#include "platform/Mp3Decoder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// The stream whose volume FormShow reads on the first show and VolumeChanged sets on every slider
// move.
const QString MusicStream = QStringLiteral("mainplay");
// The preview label is fixed at this size, and pictures are scaled to fit inside it with their
// proportions kept: an 800x1000 picture becomes 88x110.
constexpr QSize PreviewSize(176, 110);
// Comparing and copying both move files in blocks of 1 MiB (1 << 20 bytes), so a large file is
// never held whole in memory.
constexpr qint64 CopyBlock = 1 << 20;

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The index of the entry in the list, its letter case aside (an entry of exactly that name first);
// -1 when there is none.
int IndexOfEntry(const QComboBox* list, const QString& entry) {
    // An empty entry never matches, so setCurrentIndex gets -1 and nothing is chosen.
    if (entry.isEmpty()) return -1;
    const int exact = list->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // With "Sky" and "sky" both listed, "sky" finds its exact twin; "SKY" falls back to
    // MatchFixedString, which ignores case, and takes the first of them.
    return exact >= 0 ? exact : list->findText(entry, Qt::MatchFixedString);
}

// True only when both files have the same size and the same bytes. A file that cannot be opened
// counts as different, so the caller goes on to ask or copy instead of skipping.
bool SameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        const QByteArray blockA = fa.read(CopyBlock);
        // An empty block before the end means the read failed, and that also answers false.
        if (blockA.isEmpty() || blockA != fb.read(CopyBlock)) return false;
    }
    return true;
}

// Copies source to target in one step: the old target stays whole until the copy is complete.
bool CopyFileSafely(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取文件“%1”：%2").arg(Native(source), in.errorString());
        return false;
    }
    // QSaveFile writes to a temporary file and replaces target only on commit; cancelWriting
    // throws the partial copy away.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(Native(target), out.errorString());
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(CopyBlock);
        // An empty block without an error is just the end of the data; only a real read error ends
        // the copy with a message.
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(Native(source), in.errorString());
            out.cancelWriting();
            return false;
        }
        if (out.write(block) != block.size()) break;
    }
    if (!out.commit()) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(Native(target), out.errorString());
        return false;
    }
    return true;
}

// Why the file cannot join the pictures; empty when it can.
QString CheckPicture(const QString& fileName) {
    // The format is judged from the bytes rather than the extension, so a PNG renamed to .jpg is
    // refused. The full read then proves the JPEG actually decodes.
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "jpeg")
        return QStringLiteral("文件“%1”不是JPEG图片，不能作为背景图。").arg(Native(fileName));
    if (reader.read().isNull())
        return QStringLiteral("图片“%1”已损坏，无法显示：%2").arg(Native(fileName), reader.errorString());
    return QString();
}

// Why the file cannot join the music; empty when it can.
QString CheckMusic(const QString& fileName) {
    if (!TMp3Decoder::Available()) return QString(); // nothing plays anyway; the file may still be kept
    // Decoding the first block proves the file plays: a decoder that will not open, or one that
    // yields no samples, refuses the file.
    auto decoder = TMp3Decoder::Open(fileName);
    std::vector<float> samples(4096 * 2);
    if (!decoder || decoder->Read(samples.data(), 4096) <= 0)
        return QStringLiteral("文件“%1”不是可以播放的MP3音乐，不能作为背景音乐。").arg(Native(fileName));
    return QString();
}

QToolButton* AddButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("加入列表"));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// One of the two collections as the dialog shows it.
struct TBackgroundMediaDialog::TCollection {
    QString Folder;      // the player's, where added files go
    QStringList Folders; // the player's and the shipped one, read together
    // Appended to a lower-case entry to make the copy's file name, and passed to the listing and
    // the lookup.
    QString Extension;
    // The entry FormShow chooses when the stored picture has no file; ListMediaEntries is given it
    // as well.
    QString DefaultEntry;
    QString Caption; // what the player calls an entry
    QComboBox* List;
    TFileNameEdit* FileBox;
    // CheckPicture or CheckMusic: returns why a file cannot join the collection, or an empty
    // string when it can.
    std::function<QString(const QString&)> Check;
};

// Built afresh at each call from the folder functions and the widget pointers, so a TCollection
// holds no state of its own.
TBackgroundMediaDialog::TCollection TBackgroundMediaDialog::Photos() const {
    return {PhotoFolder(),
            PhotoFolders(),
            QString::fromLatin1(PhotoExtension),
            QString::fromUtf8(DefaultPhotoEntry),
            QStringLiteral("背景图"),
            photoCombo,
            feLoadPhoto,
            CheckPicture};
}

TBackgroundMediaDialog::TCollection TBackgroundMediaDialog::Music() const {
    return {Mp3Folder(),
            Mp3Folders(),
            QString::fromLatin1(Mp3Extension),
            QString::fromUtf8(DefaultMp3Entry),
            QStringLiteral("背景音乐"),
            musicCombo,
            feLoadMp3,
            CheckMusic};
}

// Only builds and wires the widgets; the lists stay empty until the first show. bassEx is kept by
// reference.
TBackgroundMediaDialog::TBackgroundMediaDialog(TSoundPlayer& bassEx, QWidget* owner)
    : QDialog(owner), FSoundPlayer(bassEx) {
    setWindowTitle(QStringLiteral("系统设置"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);

    pictureGroup = new QGroupBox(QStringLiteral("背景图设置"), this);
    pictureListLabel = new QLabel(QStringLiteral("背景图选择"), pictureGroup);
    photoCombo = new QComboBox(pictureGroup);
    photoCombo->setObjectName(QStringLiteral("photoCombo"));
    pictureListLabel->setBuddy(photoCombo);
    previewImage = new QLabel(pictureGroup);
    previewImage->setObjectName(QStringLiteral("previewImage"));
    previewImage->setFixedSize(PreviewSize);
    previewImage->setAlignment(Qt::AlignCenter);
    previewImage->setFrameShape(QFrame::StyledPanel);
    previewImage->setFrameShadow(QFrame::Sunken);
    pictureFileLabel = new QLabel(QStringLiteral("载入背景图"), pictureGroup);
    feLoadPhoto = new TFileNameEdit(QStringLiteral("*.jpg"), pictureGroup);
    feLoadPhoto->setObjectName(QStringLiteral("feLoadPhoto"));
    feLoadPhoto->SetDialogTitle(QStringLiteral("选择背景图"));
    pictureFileLabel->setBuddy(feLoadPhoto);
    addPhotoButton = AddButton(pictureGroup, "addPhotoButton");
    auto* photoBox = new QGridLayout(pictureGroup);
    photoBox->addWidget(pictureListLabel, 0, 0);
    photoBox->addWidget(photoCombo, 0, 1, 1, 2);
    photoBox->addWidget(previewImage, 1, 1, 1, 2, Qt::AlignLeft);
    photoBox->addWidget(pictureFileLabel, 2, 0);
    photoBox->addWidget(feLoadPhoto, 2, 1);
    photoBox->addWidget(addPhotoButton, 2, 2);
    photoBox->setColumnStretch(1, 1);

    musicGroup = new QGroupBox(QStringLiteral("背景音乐设置"), this);
    musicListLabel = new QLabel(QStringLiteral("背景音乐选择"), musicGroup);
    musicCombo = new QComboBox(musicGroup);
    musicCombo->setObjectName(QStringLiteral("musicCombo"));
    musicListLabel->setBuddy(musicCombo);
    musicFileLabel = new QLabel(QStringLiteral("载入背景音乐"), musicGroup);
    feLoadMp3 = new TFileNameEdit(QStringLiteral("*.mp3"), musicGroup);
    feLoadMp3->setObjectName(QStringLiteral("feLoadMp3"));
    feLoadMp3->SetDialogTitle(QStringLiteral("选择背景音乐"));
    musicFileLabel->setBuddy(feLoadMp3);
    addMusicButton = AddButton(musicGroup, "addMusicButton");
    auto* musicBox = new QGridLayout(musicGroup);
    musicBox->addWidget(musicListLabel, 0, 0);
    musicBox->addWidget(musicCombo, 0, 1, 1, 2);
    musicBox->addWidget(musicFileLabel, 1, 0);
    musicBox->addWidget(feLoadMp3, 1, 1);
    musicBox->addWidget(addMusicButton, 1, 2);
    musicBox->setColumnStretch(1, 1);

    volumeGroup = new QGroupBox(QStringLiteral("背景音乐声音大小设置"), this);
    volumeSlider = new QSlider(Qt::Horizontal, volumeGroup);
    volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    // The slider runs 0..50, five to a page step; MusicVolume doubles it to 0..100, so 17 on the
    // slider is volume 34.
    volumeSlider->setRange(0, 50);
    volumeSlider->setPageStep(5);
    volumeSlider->setTickPosition(QSlider::TicksBelow);
    volumeSlider->setTickInterval(5);
    volumeLabel = new QLabel(volumeGroup);
    volumeLabel->setObjectName(QStringLiteral("volumeLabel"));
    // Wide enough for "100", the largest volume, so the layout does not shift as the number grows.
    volumeLabel->setMinimumWidth(volumeLabel->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    volumeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    volumeLabel->setNum(MusicVolume());
    auto* volumeBox = new QHBoxLayout(volumeGroup);
    volumeBox->addWidget(new QLabel(QStringLiteral("小"), volumeGroup));
    volumeBox->addWidget(volumeSlider, 1);
    volumeBox->addWidget(new QLabel(QStringLiteral("大"), volumeGroup));
    volumeBox->addWidget(volumeLabel);

    okButton = DialogButton(this, "okButton", QStringLiteral("确定"), true);
    cancelButton = DialogButton(this, "cancelButton", QStringLiteral("取消"));
    auto* buttons = ButtonRow({okButton, cancelButton});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pictureGroup);
    layout->addWidget(musicGroup);
    layout->addWidget(volumeGroup);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the player cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    pictureGroup->setMinimumWidth(390); // about 415 pixels across

    connect(photoCombo, &QComboBox::currentIndexChanged, this, &TBackgroundMediaDialog::PhotoChosen);
    connect(feLoadPhoto, &TFileNameEdit::textChanged, this, &TBackgroundMediaDialog::UpdateAddButtons);
    connect(feLoadMp3, &TFileNameEdit::textChanged, this, &TBackgroundMediaDialog::UpdateAddButtons);
    connect(addPhotoButton, &QToolButton::clicked, this, &TBackgroundMediaDialog::AddPhotoClicked);
    connect(addMusicButton, &QToolButton::clicked, this, &TBackgroundMediaDialog::AddMusicClicked);
    connect(volumeSlider, &QSlider::valueChanged, this, &TBackgroundMediaDialog::VolumeChanged);
    connect(okButton, &QPushButton::clicked, this, &TBackgroundMediaDialog::OkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &TBackgroundMediaDialog::CancelClicked);
    // Disables both add buttons for the empty file boxes and blanks the preview for the still
    // empty list.
    UpdateAddButtons();
    PhotoChosen();
}

QString TBackgroundMediaDialog::ChosenPhoto() const {
    return photoCombo->currentIndex() >= 0 ? photoCombo->currentText() : QString();
}

QString TBackgroundMediaDialog::ChosenMp3() const {
    return musicCombo->currentIndex() >= 0 ? musicCombo->currentText() : QString();
}

int TBackgroundMediaDialog::MusicVolume() const {
    return volumeSlider->value() * 2;
}

void TBackgroundMediaDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the dialog again keeps whatever the player
    // set in it.
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TBackgroundMediaDialog::FormShow() {
    LoadPhotoList();
    // The picture the main window shows: the stored one, or the built-in default picture when the
    // stored one has no file.
    const QString photo = ReadPhoto();
    const bool photoFound =
        !FindMediaFile(PhotoFolders(), photo, QString::fromLatin1(PhotoExtension)).isEmpty();
    // setCurrentIndex fires currentIndexChanged, which calls PhotoChosen. The explicit call below
    // still draws the preview when the index stays at -1 and no signal comes.
    photoCombo->setCurrentIndex(IndexOfEntry(photoCombo, photoFound ? photo : Photos().DefaultEntry));
    PhotoChosen();
    LoadMp3List();
    // A stored music entry that is not listed leaves nothing chosen, so ChosenMp3 answers empty.
    musicCombo->setCurrentIndex(IndexOfEntry(musicCombo, ReadMusic()));
    {
        // Showing the volume the music has does not change it.
        const QSignalBlocker quiet(volumeSlider);
        volumeSlider->setValue(FSoundPlayer.GetStreamVolume(MusicStream) / 2);
    }
    // The slider's signal was blocked, so the label is brought up to date here by hand.
    volumeLabel->setNum(MusicVolume());
}

void TBackgroundMediaDialog::LoadPhotoList() {
    const TCollection c = Photos();
    // clear fires currentIndexChanged, so PhotoChosen blanks the preview. Index -1 leaves the
    // choice to FormShow.
    c.List->clear();
    c.List->addItems(ListMediaEntries(c.Folders, c.Extension, c.DefaultEntry));
    c.List->setCurrentIndex(-1);
}

void TBackgroundMediaDialog::LoadMp3List() {
    const TCollection c = Music();
    c.List->clear();
    // As in LoadPhotoList; musicCombo's index signal is connected to nothing, so only the list
    // changes.
    c.List->addItems(ListMediaEntries(c.Folders, c.Extension, c.DefaultEntry));
    c.List->setCurrentIndex(-1);
}

void TBackgroundMediaDialog::PhotoChosen() {
    previewImage->clear();
    const QString file = FindMediaFile(PhotoFolders(), ChosenPhoto(), QString::fromLatin1(PhotoExtension));
    // With nothing chosen the label stays empty; a chosen entry without a file says it cannot be
    // shown.
    if (file.isEmpty()) {
        previewImage->setText(ChosenPhoto().isEmpty() ? QString() : QStringLiteral("（无法显示）"));
        return;
    }
    QImageReader reader(file);
    // Applies the orientation stored in the file, so a camera photo is previewed upright.
    reader.setAutoTransform(true);
    // Decoding straight to the preview size avoids scaling a full-size image afterwards. When the
    // size cannot be read, the picture is decoded as it is.
    if (reader.size().isValid()) reader.setScaledSize(reader.size().scaled(PreviewSize, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        previewImage->setText(QStringLiteral("（无法显示）"));
    else
        previewImage->setPixmap(QPixmap::fromImage(picture));
}

void TBackgroundMediaDialog::UpdateAddButtons() {
    // Enabled only while the trimmed text names an existing file, not a folder; both textChanged
    // signals keep this current.
    addPhotoButton->setEnabled(QFileInfo(feLoadPhoto->text().trimmed()).isFile());
    addMusicButton->setEnabled(QFileInfo(feLoadMp3->text().trimmed()).isFile());
}

void TBackgroundMediaDialog::AddToCollection(const TCollection& c) {
    QString sourceName = c.FileBox->text();
    // The name is tried as typed first, so a file whose name really ends in a space is still
    // found; spaces are trimmed only when that fails.
    if (!QFileInfo(sourceName).isFile()) sourceName = sourceName.trimmed();
    const QFileInfo source(sourceName);
    if (sourceName.isEmpty() || !source.isFile()) return;

    // The entry is the name up to the last dot: "a.b.jpg" gives "a.b", and ".jpg" gives an empty
    // entry, which is refused.
    const QString entry = source.completeBaseName();
    if (entry.isEmpty()) {
        MsgBox::Exclamation(
            QStringLiteral("文件“%1”没有名字，无法加入%2列表。").arg(Native(sourceName), c.Caption), this);
        return;
    }
    // Opening the file once here reports the system's reason for an unreadable file before the
    // content check runs.
    QFile readable(sourceName);
    if (!readable.open(QIODevice::ReadOnly)) {
        MsgBox::Exclamation(
            QStringLiteral("无法读取文件“%1”：%2").arg(Native(sourceName), readable.errorString()), this);
        return;
    }
    readable.close();
    if (const QString problem = c.Check(sourceName); !problem.isEmpty()) {
        MsgBox::Exclamation(problem, this);
        return;
    }
    if (!QDir().mkpath(c.Folder)) {
        MsgBox::Exclamation(QStringLiteral("无法创建文件夹“%1”。").arg(Native(c.Folder)), this);
        return;
    }

    // The copy's name is in lower case, so its extension is found by the listing.
    const QString target = QDir(c.Folder).filePath(entry.toLower() + c.Extension);
    // Looked up across both folders, so an entry shipped with the program is also found and
    // compared.
    const QString existing = FindMediaFile(c.Folders, entry, c.Extension);
    bool copy = true;
    if (!existing.isEmpty()) {
        // If it is the same file by canonical path, or another file with the same bytes, nothing
        // is copied and the entry is just chosen.
        if (QFileInfo(existing).canonicalFilePath() == source.canonicalFilePath() ||
            SameContent(sourceName, existing)) {
            copy = false; // it is in the collection already
        } else if (!MsgBox::Question(
                       QStringLiteral("%1“%2”已经存在，是否用文件“%3”替换它？")
                           .arg(c.Caption, QFileInfo(existing).completeBaseName(), Native(sourceName)),
                       this)) {
            // Declining the replacement leaves both the files and the list as they were.
            return;
        }
    }
    if (copy) {
        QString error;
        if (!CopyFileSafely(sourceName, target, &error)) {
            MsgBox::Exclamation(QStringLiteral("无法把文件加入%1列表。\n%2").arg(c.Caption, error), this);
            return;
        }
        // A file of the player's with the same name in other letters was replaced by this one; a shipped
        // one stays where it is, hidden by the player's.
        if (!existing.isEmpty() &&
            QFileInfo(existing).absoluteFilePath() != QFileInfo(target).absoluteFilePath() &&
            QFileInfo(existing).absolutePath() == QFileInfo(target).absolutePath())
            QFile::remove(existing);
    }
    // Listed only when new; the case-blind lookup keeps "SKY" from being listed beside "sky".
    if (IndexOfEntry(c.List, entry) < 0) c.List->addItem(entry);
    // Choosing fires currentIndexChanged, which redraws the preview for pictures.
    c.List->setCurrentIndex(IndexOfEntry(c.List, entry)); // what was added is chosen
}

void TBackgroundMediaDialog::AddPhotoClicked() {
    AddToCollection(Photos());
    PhotoChosen(); // the added picture, or the chosen one whose file may have been replaced
}

void TBackgroundMediaDialog::AddMusicClicked() {
    AddToCollection(Music());
}

void TBackgroundMediaDialog::VolumeChanged() {
    volumeLabel->setNum(MusicVolume());
    // Heard at once on the playing stream, before OK is pressed.
    FSoundPlayer.SetStreamVolume(MusicVolume(), MusicStream);
}

void TBackgroundMediaDialog::OkClicked() {
    accept();
}

void TBackgroundMediaDialog::CancelClicked() {
    reject();
}
