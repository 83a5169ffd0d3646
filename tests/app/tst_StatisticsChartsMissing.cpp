// "学习统计" on a machine where the charts module cannot be opened (not installed, or a file that is no
// module): the window still opens with the summary and the books, and says in place of the charts what
// is missing and what to do; once the module is there again the next window draws its charts.
#include "StoreFixture.h"
#include "app/StatisticsCharts.h"
#include "app/StatisticsWindow.h"
#include "store/LearnerRecord.h"

#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime Evening(QDate(2026, 5, 10), QTime(20, 0));

// A toll gate of ten words played this morning, all answered Good.
bool PlayOneGate(TDataInterface& db) {
    std::vector<TGradedWord> words;
    for (int i = 1; i <= 10; ++i) {
        TGradedWord word;
        word.Spelling = QStringLiteral("w%1").arg(i);
        word.Meaning = QStringLiteral("m%1").arg(i);
        word.BookName = QStringLiteral("测试课本");
        word.BookTable = QStringLiteral("lib1");
        word.Grade = 3;
        word.Seconds = 5;
        word.Cleared = true;
        word.Stability = 3;
        word.Difficulty = 5;
        word.Due = Evening.addDays(2);
        word.Reps = 1;
        words.push_back(word);
    }
    QString error;
    const bool ok = RecordTollGate(db, words, Evening.addSecs(-36000), &error);
    if (!ok) qWarning("%s", qPrintable(error));
    return ok;
}

} // namespace

class TestStatisticsChartsMissing : public QObject {
    Q_OBJECT

    QByteArray FModule = qgetenv(ChartsModuleVariable);
    QTemporaryDir FDir;

private slots:
    void initTestCase() {
        QVERIFY2(!FModule.isEmpty() && QFile::exists(QString::fromLocal8Bit(FModule)),
                 "BADGERLINK_CHARTS_MODULE names no charts module");
    }

    // These run before any window of this program opened the module (a module once open stays open).
    void withoutTheModuleTheNumbersStay_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("not installed")
            << "missing/badgerlink-charts.so"
            << QStringList{"无法打开学习统计的图表模块", "找不到 badgerlink-charts", "missing",
                           "请重新安装本程序"};
        QTest::newRow("not a module")
            << "broken/badgerlink-charts.so"
            << QStringList{"无法打开学习统计的图表模块", "libqt6charts6", "重新安装本程序"};
    }
    void withoutTheModuleTheNumbersStay() {
        QFETCH(QString, file);
        QFETCH(QStringList, said);
        QVERIFY(QDir(FDir.path()).mkpath(QStringLiteral("broken")));
        QFile broken(FDir.filePath(QStringLiteral("broken/badgerlink-charts.so")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a module\n");
        broken.close();
        qputenv(ChartsModuleVariable, QFile::encodeName(FDir.filePath(file)));

        TStoreFixture store;
        QCOMPARE(store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(20)), 1);
        QVERIFY(PlayOneGate(store.Db));
        TStatisticsWindow window(store.Db, nullptr, Evening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.RecordReadable());
        QVERIFY(window.summaryLabel->text().startsWith(QStringLiteral("连续学习 1 天 · 已学 10 词")));
        QVERIFY(window.bookTable && window.bookTable->isVisible());
        QCOMPARE(window.bookTable->item(0, 3)->text(), QStringLiteral("10"));
        QVERIFY(!window.reviewChart && !window.forecastChart);
        QVERIFY(window.chartsProblemLabel && window.chartsProblemLabel->isVisible());
        for (const QString& part : said)
            QVERIFY2(window.chartsProblemLabel->text().contains(part),
                     qPrintable(window.chartsProblemLabel->text()));
    }

    // The module installed meanwhile: the next window finds it.
    void theModuleIsFoundOnceItIsThere() {
        qputenv(ChartsModuleVariable, FModule);
        TStoreFixture store;
        QCOMPARE(store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(20)), 1);
        QVERIFY(PlayOneGate(store.Db));
        TStatisticsWindow window(store.Db, nullptr, Evening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.chartsProblemLabel);
        QVERIFY(window.reviewChart && window.reviewChart->isVisible());
        QVERIFY(window.forecastChart && window.forecastChart->isVisible());
        QCOMPARE(window.reviewChart->objectName(), QStringLiteral("reviewChart"));
    }
};

QTEST_MAIN(TestStatisticsChartsMissing)
#include "tst_StatisticsChartsMissing.moc"
