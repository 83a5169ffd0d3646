// "学习统计" on the offscreen platform: after a day's play the window shows the played book's row, today's
// bar in the review chart, the due forecast and the summary; an empty record a friendly line instead of
// empty charts; a damaged record its message, with the books untouched. The charts come from the charts
// module the tests name with BADGERLINK_CHARTS_MODULE.
#include "StoreFixture.h"
#include "app/StatisticsWindow.h"
#include "app/Styles.h"
#include "store/BookCatalogue.h"
#include "store/LearnerRecord.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>

namespace {

// Fixed times on one day: the play is recorded at Morning and the window opens at Evening, so
// "today" in every chart is 10 May whatever the clock says, and words due five minutes after
// Morning are already overdue.
const QDateTime Morning(QDate(2026, 5, 10), QTime(10, 0));
const QDateTime Evening(QDate(2026, 5, 10), QTime(20, 0));

// Builds one graded word of the book stored in lib1; the number makes spelling and meaning unique
// (7 gives w7 and m7); grade 1 is recorded as not cleared with a short stability, any higher grade
// as cleared with stability 3.
TGradedWord Graded(int number, int grade, const QDateTime& due) {
    TGradedWord word;
    word.Spelling = QStringLiteral("w%1").arg(number);
    word.Meaning = QStringLiteral("m%1").arg(number);
    word.BookName = QStringLiteral("测试课本");
    word.BookTable = QStringLiteral("lib1");
    word.Grade = grade;
    word.Seconds = 5;
    word.Cleared = grade > 1;
    word.Stability = grade == 1 ? 0.1 : 3;
    word.Difficulty = 5;
    word.Due = due;
    word.Reps = 1;
    return word;
}

// A played toll gate of the same book and table, 60 seconds long, handed to RecordTollGate so the
// gate log counts it as passed or not.
TPlayedGate Gate(int tollGate, bool cleared) {
    TPlayedGate gate;
    gate.BookName = QStringLiteral("测试课本");
    gate.BookTable = QStringLiteral("lib1");
    gate.TollGate = tollGate;
    gate.Cleared = cleared;
    gate.Seconds = 60;
    return gate;
}

// This morning: toll gate 1 cleared (7 Good, 1 Easy, 2 Hard; due tomorrow and in three days), toll gate 2
// not (6 Good due in two days, 4 Again due again this morning).
bool PlayTheMorning(TDataInterface& db) {
    std::vector<TGradedWord> first, second;
    // Words 1–5 come due tomorrow and 6–10 in three days, so together with the second gate the
    // forecast reads 5, 6 and 5 on days one to three.
    for (int i = 1; i <= 10; ++i)
        first.push_back(Graded(i, i <= 7 ? 3 : i == 8 ? 4 : 2, Morning.addDays(i <= 5 ? 1 : 3)));
    // Words 11–14 are Again and due at Morning plus 300 seconds, long before Evening, so they
    // count as due today; 15–20 are Good and due in two days.
    for (int i = 11; i <= 20; ++i)
        second.push_back(Graded(i, i <= 14 ? 1 : 3, i <= 14 ? Morning.addSecs(300) : Morning.addDays(2)));
    QString error;
    // The second gate is recorded two minutes after the first; the && skips it when the first
    // fails, so error holds the first failure's message.
    const TPlayedGate gate1 = Gate(1, true), gate2 = Gate(2, false);
    const bool ok = RecordTollGate(db, first, Morning, &error, &gate1) &&
                    RecordTollGate(db, second, Morning.addSecs(120), &error, &gate2);
    if (!ok) qWarning("%s", qPrintable(error));
    return ok;
}

// Collects the texts of one row, an empty string where a cell has no item, so a single QCOMPARE
// against a QStringList shows the whole row when it differs.
QStringList RowTexts(QTableWidget* table, int row) {
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

QStringList HeaderTexts(QTableWidget* table) {
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->horizontalHeaderItem(column)->text();
    return texts;
}

// The chart's first series as a bar series, or null when the view is null, the chart has no
// series, or the first one is not a bar series; callers verify the result before using it.
QAbstractBarSeries* BarSeries(QChartView* view) {
    if (!view || view->chart()->series().isEmpty()) return nullptr;
    return qobject_cast<QAbstractBarSeries*>(view->chart()->series().first());
}

// Category labels of the first horizontal axis, empty when that axis is missing or is not a
// QBarCategoryAxis.
QStringList Days(QChartView* view) {
    const auto axes = view->chart()->axes(Qt::Horizontal);
    auto* axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(axes.first());
    return axis ? axis->categories() : QStringList();
}

QValueAxis* WordAxis(QChartView* view) {
    const auto axes = view->chart()->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// Reads the whole file so it can be compared before and after; a file that cannot be opened gives
// a fixed marker rather than an empty array.
QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

// Every test builds its own TStoreFixture, so no record is carried from one test to the next.
class TestStatisticsWindow : public QObject {
    Q_OBJECT

private slots:
    void theWindowShowsTheDaysWork() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(20)), 1);
        // Graded and Gate name lib1, so the played book has to be the one stored under lib1 or the
        // play would be recorded against another table.
        QCOMPARE(GetBookStoreTable(store.Db, 1), QStringLiteral("lib1"));
        // A second book of 35 words that is never played, to show a row of zeros next to the
        // played one.
        QVERIFY(store.ImportBook(QStringLiteral("没玩过"), TStoreFixture::NumberedLines(35)) > 0);
        QVERIFY(PlayTheMorning(store.Db));

        TStatisticsWindow window(store.Db, nullptr, Evening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("学习统计"));

        auto* summary = window.findChild<QLabel*>("summaryLabel");
        QVERIFY(summary);
        // All twenty words were reviewed once today; the four due now are the Again words 11–14,
        // whose due time fell before Evening.
        QCOMPARE(summary->text(),
                 QStringLiteral("连续学习 1 天 · 已学 20 词 · 已掌握 0 词 · 今日已复习 20 词 · 待复习 4 词"));

        auto* table = window.findChild<QTableWidget*>("bookTable");
        QVERIFY(table && table->isVisible());
        // The gate column shows passed/total: 20 words give 2 gates and 35 give 4, and only gate 1
        // of the played book was cleared, hence 1/2 and 0/4.
        QCOMPARE(HeaderTexts(table), QStringList({"课本", "单词数", "已过关卡", "已学", "已掌握"}));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(RowTexts(table, 0), QStringList({"测试课本", "20", "1/2", "20", "0"}));
        QCOMPARE(RowTexts(table, 1), QStringList({"没玩过", "35", "0/4", "0", "0"}));

        // Today's bar, the last of thirty: 14 answered Good or Easy and 6 others stacked on them.
        auto* reviews = window.findChild<QChartView*>("reviewChart");
        QVERIFY(reviews && reviews->isVisible());
        QCOMPARE(reviews->chart()->title(), QStringLiteral("近30天复习次数"));
        // The review chart is a stacked bar series whose first set is the right answers and whose
        // second set stacks the rest on top of them.
        auto* reviewSeries = qobject_cast<QStackedBarSeries*>(BarSeries(reviews));
        QVERIFY(reviewSeries);
        QCOMPARE(reviewSeries->count(), 2);
        QBarSet* right = reviewSeries->barSets()[0];
        QBarSet* others = reviewSeries->barSets()[1];
        QCOMPARE(right->label(), QStringLiteral("答对"));
        QCOMPARE(others->label(), QStringLiteral("配错或未完成"));
        QCOMPARE(right->count(), 30);
        // Index 29 is today: 7 Good and 1 Easy from gate 1 plus 6 Good from gate 2 make 14; 2 Hard
        // and 4 Again make 6.
        QCOMPARE(right->at(29), 14.0);
        QCOMPARE(others->at(29), 6.0);
        // Over all thirty days the two sets add up to the 20 reviews, so no other day carries any
        // review.
        QCOMPARE(right->sum() + others->sum(), 20.0);
        const QStringList reviewDays = Days(reviews);
        QCOMPARE(reviewDays.size(), 30);
        QCOMPARE(reviewDays.last(), QStringLiteral("05-10"));
        // Thirty days ending on 05-10 begin 29 days earlier, on 04-11.
        QCOMPARE(reviewDays.first(), QStringLiteral("04-11"));
        QCOMPARE(TStatisticsWindow::ReviewDayText(window.Statistics().Reviews.back()),
                 QStringLiteral("5月10日：复习 20 词共 20 次，答对 14 次，配错或未完成 6 次"));
        // Up the side in round steps: 0, 5, 10, 15, 20.
        QValueAxis* reviewAxis = WordAxis(reviews);
        QVERIFY(reviewAxis);
        QCOMPARE(reviewAxis->max(), 20.0);
        QCOMPARE(reviewAxis->tickCount(), 5);
        // Hovering a day's bar tells that day's numbers; leaving it takes the tip away.
        emit reviewSeries->hovered(true, 29, right);
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("5月10日：复习 20 词共 20 次，答对 14 次，配错或未完成 6 次"));
        emit reviewSeries->hovered(true, 0, others);
        QCOMPARE(QToolTip::text(), QStringLiteral("4月11日：复习 0 词共 0 次，答对 0 次，配错或未完成 0 次"));
        emit reviewSeries->hovered(false, 0, others);
        // QTRY_VERIFY polls because the tooltip may disappear only on a later turn of the event
        // loop.
        QTRY_VERIFY(!QToolTip::isVisible());

        // The forecast: the four Agains today, then 5, 6 and 5 words.
        auto* forecast = window.findChild<QChartView*>("forecastChart");
        QVERIFY(forecast && forecast->isVisible());
        QCOMPARE(forecast->chart()->title(), QStringLiteral("未来14天待复习"));
        QAbstractBarSeries* dueSeries = BarSeries(forecast);
        QVERIFY(dueSeries && dueSeries->count() == 1);
        QBarSet* due = dueSeries->barSets()[0];
        QCOMPARE(due->count(), 14);
        QList<qreal> counts;
        for (int i = 0; i < due->count(); ++i)
            counts << due->at(i);
        // Today holds the four overdue Again words, then 5 (words 1–5), 6 (words 15–20) and 5
        // (words 6–10); nothing is due after day three.
        QCOMPARE(counts, (QList<qreal>{4, 5, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(Days(forecast).first(), QStringLiteral("05-10"));
        // Fourteen days from 05-10 end on 05-23.
        QCOMPARE(Days(forecast).last(), QStringLiteral("05-23"));
        // A largest count of 6 gives top 6 and step 2, the same as the "six" row of
        // theWordsAxisGoesInRoundSteps.
        QCOMPARE(WordAxis(forecast)->max(), 6.0); // 0, 2, 4, 6
        QCOMPARE(WordAxis(forecast)->tickCount(), 4);
        emit dueSeries->hovered(true, 0, due);
        // The text for today also gives the number due now; any other day gives only that day's
        // count.
        QCOMPARE(QToolTip::text(), QStringLiteral("今天：4 词到复习时间（含已过期），现在待复习 4 词"));
        emit dueSeries->hovered(true, 2, due);
        QCOMPARE(QToolTip::text(), QStringLiteral("5月12日：6 词到复习时间"));
        QToolTip::hideText();
        // With the module loaded the problem label is never made, so the pointer stays null.
        QVERIFY(!window.chartsProblemLabel);
    }

    // Each row gives the largest bar and the expected top and step, e.g. 13 gives 15 in steps of 5
    // and 101 gives 150 in steps of 50; an empty chart still gets a top of 1.
    void theWordsAxisGoesInRoundSteps_data() {
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<qint64>("step");
        QTest::newRow("nothing") << qint64(0) << qint64(1) << qint64(1);
        QTest::newRow("a few") << qint64(4) << qint64(4) << qint64(1);
        QTest::newRow("six") << qint64(6) << qint64(6) << qint64(2);
        QTest::newRow("thirteen") << qint64(13) << qint64(15) << qint64(5);
        QTest::newRow("fifty-two") << qint64(52) << qint64(60) << qint64(20);
        QTest::newRow("a hundred") << qint64(100) << qint64(100) << qint64(20);
        QTest::newRow("just over") << qint64(101) << qint64(150) << qint64(50);
        QTest::newRow("thousands") << qint64(4321) << qint64(5000) << qint64(1000);
    }
    void theWordsAxisGoesInRoundSteps() {
        QFETCH(qint64, largest);
        QFETCH(qint64, top);
        QFETCH(qint64, step);
        const TStatisticsWindow::TAxisScale scale = TStatisticsWindow::WordAxisScale(largest);
        QCOMPARE(scale.Top, top);
        QCOMPARE(scale.Step, step);
        // Every scale has at most five steps and a top that is a whole number of steps, e.g. 52
        // gives 60 in three steps of 20.
        QVERIFY(scale.Top / scale.Step <= 5 && scale.Top % scale.Step == 0);
    }

    // The charts take the colours of the style in force: dark in 暗夜橙光, light in the default style.
    void theChartsFollowTheStyle_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("dark");
        // The column holds the style name passed to LoadSkin; the row name is what the style is
        // called on screen.
        QTest::newRow("暗夜橙光") << "Opus" << true;
        QTest::newRow("默认风格") << "WLM" << false;
    }
    void theChartsFollowTheStyle() {
        QFETCH(QString, style);
        QFETCH(bool, dark);
        TStoreFixture store;
        QCOMPARE(store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(20)), 1);
        QVERIFY(PlayTheMorning(store.Db));
        // LoadSkin runs before the window is built, so the colours compared are those of the style
        // in force when the charts are made.
        LoadSkin(style);
        TStatisticsWindow window(store.Db, nullptr, Evening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QWidget* widget : {window.reviewChart, window.forecastChart}) {
            auto* view = qobject_cast<QChartView*>(widget);
            QVERIFY(view);
            QChart* chart = view->chart();
            QCOMPARE(chart->theme(), dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
            // Background and title must be the palette's Base and Text; the lightness checks make
            // sure the two styles differ, with a dark background and light text in the dark style
            // and the reverse in the default one.
            QCOMPARE(chart->backgroundBrush().color(), QApplication::palette().color(QPalette::Base));
            QCOMPARE(chart->backgroundBrush().color().lightness() < 128, dark);
            QCOMPARE(chart->titleBrush().color(), QApplication::palette().color(QPalette::Text));
            QCOMPARE(chart->titleBrush().color().lightness() > 128, dark);
            for (QAbstractAxis* axis : chart->axes())
                QCOMPARE(axis->labelsColor(), QApplication::palette().color(QPalette::Text));
            QCOMPARE(chart->legend()->labelColor(), QApplication::palette().color(QPalette::Text));
        }
    }

    // A book imported but never played: the window shows a line saying how to begin instead of
    // charts, which are not made at all, while the book still gets its row of zeros.
    void anEmptyRecordSaysHowToBegin() {
        TStoreFixture store;
        QVERIFY(store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(20)) > 0);
        TStatisticsWindow window(store.Db, nullptr, Evening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* summary = window.findChild<QLabel*>("summaryLabel");
        QVERIFY(summary && summary->isVisible());
        QCOMPARE(summary->text(), QStringLiteral("还没有学习记录，玩一关就会有了"));
        QVERIFY(!window.findChild<QChartView*>("reviewChart"));
        QVERIFY(!window.findChild<QChartView*>("forecastChart"));
        auto* table = window.findChild<QTableWidget*>("bookTable");
        QVERIFY(table);
        QCOMPARE(RowTexts(table, 0), QStringList({"测试课本", "20", "0/2", "0", "0"}));
    }

    // Each row runs a statement on the played record and names the part of the message that must
    // appear for that damage.
    void aDamagedRecordIsReportedInTheWindow_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("the word table missing a column") << "ALTER TABLE wordrecord DROP COLUMN reps"
                                                         << "缺少列 reps";
        QTest::newRow("the gate log missing") << "DROP TABLE gatelog"
                                              << "表不存在";
    }
    void aDamagedRecordIsReportedInTheWindow() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TStoreFixture store;
        QCOMPARE(store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(20)), 1);
        QVERIFY(PlayTheMorning(store.Db));
        // The damage goes through the same connection the window will read from.
        QVERIFY2(store.Db.ExecuteCommand(damage), qPrintable(store.Db.LastError()));
        const QString file = store.App.File("data/test.db");
        // The file is read before the window opens and again after it closes, to show that the
        // window writes nothing to a damaged record.
        const QByteArray bytes = Bytes(file);

        TStatisticsWindow window(store.Db, nullptr, Evening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // RecordReadable is false; then only the summary is shown, carrying the damage message,
        // and neither the book table nor the charts are made.
        QVERIFY(!window.RecordReadable());
        auto* summary = window.findChild<QLabel*>("summaryLabel");
        QVERIFY(summary && summary->isVisible());
        QVERIFY2(summary->text().contains("已损坏") && summary->text().contains(message),
                 qPrintable(summary->text()));
        QVERIFY(!window.findChild<QTableWidget*>("bookTable"));
        QVERIFY(!window.findChild<QChartView*>("reviewChart"));
        window.close();

        QCOMPARE(Bytes(file), bytes);
        TWordInfos words;
        // The book's own words still load after the window has gone: gate 2 of the 20-word book
        // gives its ten words.
        QVERIFY(LoadGateWords(store.Db, QStringLiteral("lib1"), 2, 10, words));
        QCOMPARE(words.size(), std::size_t(10));
    }
};

QTEST_MAIN(TestStatisticsWindow)
#include "tst_StatisticsWindow.moc"
