// The picture behind the board: kept only at the widget's size, read again after a resize, and a file
// that is no picture leaves the one shown.
#include "app/PictureBackground.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestPictureBackground : public QObject {
    Q_OBJECT
private slots:
    void aLargePhotoIsKeptAtTheWidgetsSizeOnly() {
        QTemporaryDir dir;
        // A photo as a phone takes it: 4000 × 3000, which decoded would take 48 MB.
        QImage photo(4000, 3000, QImage::Format_RGB32);
        photo.fill(QColor(20, 120, 200));
        const QString file = dir.filePath("photo.jpg");
        QVERIFY(photo.save(file, "JPG", 80));
        TPictureBackground background;
        background.resize(800, 450);
        QVERIFY(background.SetPictureFile(file));
        QCOMPARE(background.PictureFile(), file);
        QPixmap shown = background.Shown();
        QCOMPARE(shown.size(), QSize(800, 450) * background.devicePixelRatioF());
        // The colours survive the reduced decoding.
        const QColor middle = shown.toImage().pixelColor(400, 225);
        QVERIFY(qAbs(middle.blue() - 200) < 8 && qAbs(middle.red() - 20) < 8);
        // A resize reads it again at the new size.
        background.resize(400, 300);
        shown = background.Shown();
        QCOMPARE(shown.size(), QSize(400, 300) * background.devicePixelRatioF());
    }

    void aFileThatIsNoPictureLeavesThePictureShown() {
        QTemporaryDir dir;
        const QString text = dir.filePath("note.jpg");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        TPictureBackground background;
        background.resize(200, 100);
        QVERIFY(background.SetPictureFile(QStringLiteral(":/background.jpg")));
        for (const QString& bad : {text, dir.filePath("missing.jpg"), QString()}) {
            QVERIFY(!background.SetPictureFile(bad));
            QCOMPARE(background.PictureFile(), QStringLiteral(":/background.jpg"));
            QVERIFY(!background.Shown().isNull());
        }
        // Painting without a picture fills the window colour rather than failing.
        TPictureBackground empty;
        empty.resize(50, 50);
        QVERIFY(empty.Shown().isNull());
        QVERIFY(!empty.grab().isNull());
    }
};

QTEST_MAIN(TestPictureBackground)
#include "tst_PictureBackground.moc"
