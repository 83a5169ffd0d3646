#include "learning/TollGateSummary.h"

#include "store/LearnerRecord.h"

#include <map>

namespace {

// Up to this many days ahead a review is said in days; later, by its day.
constexpr qint64 DaysSaidInDays = 30;

// Only the wrong pairs the word was taken up first in are its own mistakes; a word left on the board
// when the toll gate ended is unfinished, not wrong.
QString HowItWent(const TWordGrade& grade) {
    if (grade.Kind != TGateKind::Pairing) {
        // Asked one at a time: a wrong answer was given for this word itself.
        if (!grade.Cleared)
            return grade.Mistakes > 0 ? QStringLiteral("答错 %1 次，未完成").arg(grade.Mistakes)
                                      : QStringLiteral("未完成");
        if (grade.Mistakes > 0) return QStringLiteral("答错 %1 次").arg(grade.Mistakes);
        if (grade.Hints > 0) return QStringLiteral("提示 %1 个字母后答对").arg(grade.Hints);
        if (grade.SecondTries > 0) return QStringLiteral("第二次答对");
        return QStringLiteral("答对");
    }
    if (!grade.Cleared)
        return grade.Mistakes > 0 ? QStringLiteral("配错 %1 次，未完成").arg(grade.Mistakes)
                                  : QStringLiteral("未完成");
    if (grade.Mistakes > 0) return QStringLiteral("配错 %1 次").arg(grade.Mistakes);
    return QStringLiteral("答对");
}

} // namespace

QString ComesBackText(const QDateTime& due, const QDateTime& now) {
    const qint64 days = now.date().daysTo(due.date());
    if (days <= 0) return QStringLiteral("今天");
    if (days == 1) return QStringLiteral("明天");
    if (days == 2) return QStringLiteral("后天");
    if (days <= DaysSaidInDays) return QStringLiteral("%1天后").arg(days);
    return due.date().year() == now.date().year() ? due.toString(QStringLiteral("M月d日"))
                                                  : due.toString(QStringLiteral("yyyy年M月d日"));
}

std::vector<TSummaryRow> SummariseGrades(TDataInterface& db, const QList<TWordGrade>& grades,
                                         const QDateTime& now, QString* error) {
    QStringList spellings;
    for (const TWordGrade& grade : grades)
        spellings << grade.Word.Spelling;
    QString lookupError;
    std::map<QString, QDateTime> due;
    if (!grades.isEmpty())
        for (const TRecordedWord& word : FindRecordedWords(db, spellings, &lookupError))
            due.emplace(word.Key, word.Due);
    if (error) *error = lookupError;

    std::vector<TSummaryRow> rows;
    rows.reserve(static_cast<std::size_t>(grades.size()));
    for (const TWordGrade& grade : grades) {
        TSummaryRow row;
        row.Word = grade.Word;
        row.Grade = grade.Grade;
        row.WrongPairs = grade.WrongPairs;
        row.Mistakes = grade.Mistakes;
        row.Unfinished = !grade.Cleared;
        row.Missed = row.Unfinished || grade.Mistakes > 0;
        row.HowItWent = HowItWent(grade);
        const auto found = due.find(RecordKey(grade.Word.Spelling));
        if (found != due.end() && found->second.isValid()) row.ComesBack = ComesBackText(found->second, now);
        rows.push_back(row);
    }
    return rows;
}
