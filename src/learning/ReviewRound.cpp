/*
 * Builds the status bar's summary of due words and prepares the day's review round from the
 * learner record. SummariseDueWords checks the record, counts due words and today's reviews, and
 * names the next due day through DayText when nothing is due. PrepareReviewRound loads the most
 * overdue words and passes them to PlanRound. PlanRound either gives every toll gate the chosen
 * kind, or under ReviewGateKindAuto splits the words into matched and spelled groups using
 * KnownForRecall on their record rows.
 */
#include "learning/ReviewRound.h"

#include "common/TextUtils.h"

#include <QSet>

#include "store/LearnerRecord.h"
#include "store/LearnerStatistics.h"

QString DayText(const QDateTime& time, const QDateTime& now) {
    // Days are counted between calendar dates, not in 24-hour spans: 23:50 tonight to 00:10
    // tomorrow is 1 day, so "明天". A time already past gives a negative count and falls through to
    // the date.
    const qint64 days = now.date().daysTo(time.date());
    if (days == 0) return QStringLiteral("今天 %1").arg(time.toString(QStringLiteral("HH:mm")));
    if (days == 1) return QStringLiteral("明天");
    if (days == 2) return QStringLiteral("后天");
    return time.date().year() == now.date().year() ? time.toString(QStringLiteral("M月d日"))
                                                   : time.toString(QStringLiteral("yyyy年M月d日"));
}

TDueSummary SummariseDueWords(TDataInterface& db, const QDateTime& now) {
    QString error;
    // A failed check skips the count and gives -1. A negative count from either step yields the
    // unavailable summary, with the error as its tool tip and Due left at -1.
    const std::int64_t due = CheckLearnerRecord(db, &error) ? CountDueWords(db, now, &error) : -1;
    if (due < 0) return {QStringLiteral("学习记录不可用"), error};
    // The words done today are what 学习统计 counts too; a failure to count them costs only the hint.
    const std::int64_t today = CountWordsReviewedToday(db, now);
    TDueSummary summary;
    summary.Due = due;
    summary.ToolTip = QStringLiteral("待复习：复习时间已到的单词，“今日复习”会逐关练习它们");
    // A negative count for today means it failed; the tool tip then simply lacks that line.
    if (today >= 0) summary.ToolTip += QStringLiteral("\n今日已复习 %1 词").arg(today);
    if (due > 0) {
        summary.Text = QStringLiteral("待复习 %1 词").arg(due);
        return summary;
    }
    // The next due time is needed only when nothing is due now. Its error is ignored, and an
    // invalid time leaves the plain text.
    const QDateTime next = NextDueTime(db, now, &error);
    summary.Text = next.isValid() ? QStringLiteral("待复习 0 词 · 下次复习：%1").arg(DayText(next, now))
                                  : QStringLiteral("待复习 0 词");
    return summary;
}

bool KnownForRecall(const TRecordedWord& word) {
    return word.Seen >= KnownAfterMeetings && word.Stability >= KnownStabilityDays;
}

TRoundPlan PlanRound(const TWordInfos& words, const std::vector<TRecordedWord>& records,
                     std::int32_t choice) {
    TRoundPlan plan;
    // The gate count is rounded up: 25 words at 10 per toll gate give 3 gates.
    const auto gates =
        static_cast<std::size_t>(CeilDiv(static_cast<std::int32_t>(words.size()), WordsPerTollGate));
    // A fixed kind keeps the list's order and gives the same kind to every gate.
    if (choice != ReviewGateKindAuto) {
        plan.Words = words;
        plan.Kinds.assign(gates, GateKindFromInt(choice));
        return plan;
    }
    QSet<QString> known;
    for (const TRecordedWord& record : records)
        if (KnownForRecall(record)) known.insert(RecordKey(record.Spelling));
    TWordInfos matched;
    TWordInfos spelled;
    for (const TWordInfo& word : words)
        (known.contains(RecordKey(word.Spelling)) ? spelled : matched).push_back(word);
    const auto addGroup = [&plan](const TWordInfos& group, TGateKind kind) {
        plan.Words.insert(plan.Words.end(), group.begin(), group.end());
        // Each group is rounded up on its own, so no gate mixes kinds. For example, 12 matched and
        // 5 spelled words at 10 per gate give 2 + 1 = 3 gates.
        const auto groupGates = CeilDiv(static_cast<std::int32_t>(group.size()), WordsPerTollGate);
        plan.Kinds.insert(plan.Kinds.end(), static_cast<std::size_t>(groupGates), kind);
    };
    addGroup(matched, TGateKind::Pairing);
    addGroup(spelled, TGateKind::Spelling);
    return plan;
}

TRoundPlan PlanRound(TDataInterface& db, const TWordInfos& words, std::int32_t choice) {
    std::vector<TRecordedWord> records;
    // Record rows are read only under ReviewGateKindAuto, since a fixed kind never looks at them.
    // The lookup error is not checked; whatever rows come back are used.
    if (choice == ReviewGateKindAuto) {
        QStringList spellings;
        for (const TWordInfo& word : words)
            spellings << word.Spelling;
        QString error;
        records = FindRecordedWords(db, spellings, &error);
    }
    return PlanRound(words, records, choice);
}

TReviewRound PrepareReviewRound(TDataInterface& db, const QDateTime& now, std::int32_t choice) {
    TReviewRound round;
    QString error;
    // A non-empty error leaves Words and NothingDue empty and carries only the reason.
    const std::vector<TRecordedWord> due = LoadDueWords(db, now, TReviewRound::ReviewRoundWords, &error);
    if (!error.isEmpty()) {
        round.Error = error;
        return round;
    }
    if (due.empty()) {
        // The error from looking up the next due time is not checked; an invalid time selects the
        // second message.
        const QDateTime next = NextDueTime(db, now, &error);
        round.NothingDue =
            next.isValid()
                ? QStringLiteral("今天没有需要复习的单词。\n下一批单词%1到复习时间。").arg(DayText(next, now))
                : QStringLiteral("今天没有需要复习的单词。\n玩过的关卡中的单词会按遗忘的规律安排复习。");
        return round;
    }
    // The due rows serve both as the word list and as the records, so ReviewGateKindAuto judges
    // each word by its own row.
    TRoundPlan plan = PlanRound(RecordedWordInfos(due), due, choice);
    round.Words = std::move(plan.Words);
    round.Kinds = std::move(plan.Kinds);
    return round;
}
