// The general error report: an exception escaping a handler reaches the error box, never Qt; a word
// database that cannot be opened is named to the player.
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "TempAppFolder.h"
#include "app/Application.h"
#include "common/AppError.h"
#include "common/Settings.h"
#include "store/DataInterface.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

// Throws from its own event handler, as a window's handler does when its work fails. The exception
// reaches TApplication::notify with no Qt code in between: thrown through Qt's signals or its mouse
// event delivery it would skip Qt's own clean-up (Qt is built without it) and leak Qt's event copies.
class TThrowingHandler : public QObject {
public:
    int Events = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++Events;
        if (Events == 1) throw TAppError(QStringLiteral("Unable to write to /app/data/linkconfig.ini"));
        if (Events == 2) throw std::runtime_error("磁盘已满");
        throw 42;
    }
};

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void escapingExceptionsAreShownAndTheProgramGoesOn() {
        TScriptedMessages messages;
        TThrowingHandler handler;
        for (int i = 0; i < 3; ++i) {
            QEvent event(QEvent::User);
            QVERIFY(!QCoreApplication::sendEvent(&handler, &event));
        }
        QCOMPARE(handler.Events, 3);
        QCOMPARE(messages.Shown.size(), 3);
        for (const auto& e : messages.Shown)
            QCOMPARE(e.Kind, TMessageKind::Error);
        QCOMPARE(messages.Shown[0].Text, QString("Unable to write to /app/data/linkconfig.ini"));
        QCOMPARE(messages.Shown[1].Text, QString("磁盘已满"));
        QVERIFY(!messages.Shown[2].Text.isEmpty());

        // The program goes on: a click is still delivered and handled.
        QPushButton button;
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(messages.Shown.size(), 3);
    }

    void scriptedQuestionsCountOnlyYes() {
        TScriptedMessages messages;
        messages.Answers = {true, false};
        QVERIFY(MsgBox::Question("a?"));
        QVERIFY(!MsgBox::Question("b?"));
        QVERIFY(!MsgBox::Question("c?")); // nobody answered: No
        MsgBox::Info("i");
        MsgBox::Exclamation("e");
        QCOMPARE(messages.Texts(), (QStringList{"a?", "b?", "c?", "i", "e"}));
        QCOMPARE(messages.Shown[3].Kind, TMessageKind::Information);
        QCOMPARE(messages.Shown[4].Kind, TMessageKind::Exclamation);
    }

    void aDatabaseThatCannotBeOpenedIsNamedToThePlayer() {
        TTempAppFolder app;
        WriteSysString("data", "gone");
        TScriptedMessages messages;
        TDataInterface db;
        QVERIFY(!DataModuleCreate(db));
        QCOMPARE(messages.Shown.size(), 1);
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Error);
        QVERIFY(messages.Shown[0].Text.contains(QDir::toNativeSeparators(app.File("data/gone.db"))));
        QVERIFY(!db.IsOpen());
    }

    // What a broken installation lacks is named, never a database called "data/.db".
    void aMissingPartOfTheInstallationIsNamed_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("said");
        QTest::newRow("data folder") << "data"
                                     << "找不到数据文件夹";
        QTest::newRow("configuration") << "data/linkconfig.ini"
                                       << "找不到配置文件";
    }
    void aMissingPartOfTheInstallationIsNamed() {
        QFETCH(QString, removed);
        QFETCH(QString, said);
        TStoreFixture store;
        store.Db.DataModuleDestroy();
        const QString path = store.App.File(removed);
        QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        TScriptedMessages messages;
        TDataInterface db;
        QVERIFY(!DataModuleCreate(db));
        QCOMPARE(messages.Shown.size(), 1);
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Error);
        QVERIFY2(messages.Shown[0].Text.startsWith(said), qPrintable(messages.Shown[0].Text));
        QVERIFY(messages.Shown[0].Text.contains(QDir::toNativeSeparators(path)));
        QVERIFY(!messages.Shown[0].Text.contains(".db"));
    }

    // Another program holding the database (a long shuffled copy) is not a foreign file: the player may
    // retry, and No ends the program with the reason.
    void aDatabaseHeldByAnotherProgramIsOfferedAgain_data() {
        QTest::addColumn<bool>("retry");
        QTest::newRow("retry once it is free") << true;
        QTest::newRow("give up") << false;
    }
    void aDatabaseHeldByAnotherProgramIsOfferedAgain() {
        QFETCH(bool, retry);
        TStoreFixture store;
        store.Db.DataModuleDestroy();
        TDataInterface holder;
        QVERIFY(holder.OpenDatabaseFile(store.App.File("data/test.db")));
        QVERIFY(holder.ExecuteCommand("BEGIN EXCLUSIVE"));
        TScriptedMessages messages;
        messages.Answers = {retry};
        messages.OnShow = [&holder] { holder.ExecuteCommand("ROLLBACK"); };
        TDataInterface db;
        QCOMPARE(DataModuleCreate(db), retry);
        QCOMPARE(db.IsOpen(), retry);
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Question);
        QVERIFY(messages.Shown[0].Text.startsWith("单词数据库正被其他程序使用"));
        for (const auto& e : messages.Shown)
            QVERIFY(!e.Text.contains("不是单词数据库"));
        if (retry) {
            QCOMPARE(messages.Shown.size(), 1);
        } else {
            QCOMPARE(messages.Shown.size(), 2);
            QCOMPARE(messages.Shown[1].Kind, TMessageKind::Error);
            QVERIFY(messages.Shown[1].Text.contains("单词数据库正被其他程序使用"));
        }
    }

    void theConfiguredDatabaseOpensWithoutAWord() {
        TStoreFixture store; // names data/test.db and creates it
        store.Db.DataModuleDestroy();
        TScriptedMessages messages;
        TDataInterface db;
        QVERIFY(DataModuleCreate(db));
        QVERIFY(db.IsOpen());
        QVERIFY(messages.Shown.isEmpty());
    }

    void theStandardDialogsSpeakChinese() {
        // Qt's own texts (standard buttons, file choosers) come from Qt's Chinese translations.
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QLatin1String("Look in:"));
    }

    void chineseFontNamesResolveToInstalledFonts() {
        for (const char* name : {"黑体", "Arial"}) {
            const QFontInfo info(QFont(QString::fromUtf8(name), 12));
            QFontMetrics metrics{QFont(QString::fromUtf8(name), 12)};
            QVERIFY2(metrics.inFont(QChar(0x4E66)), name); // 书 has a glyph
            QVERIFY(!info.family().isEmpty());
        }
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_Application.moc"
