#pragma once

#include "common/WordInfo.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

class TDataInterface;

// What the status bar says of the words due for review: those whose review time has come by now, the
// words the day's review round plays. The words done today are in the tool tip, counted as 学习统计
// counts them (each word once).
struct TDueSummary {
    QString Text; // "待复习 12 词", "待复习 0 词 · 下次复习：明天", "学习记录不可用"
    QString ToolTip;       // what 待复习 means and "今日已复习 20 词"; why the record cannot be used
    std::int64_t Due = -1; // the words due; -1 when the record cannot be used
};
TDueSummary SummariseDueWords(TDataInterface& db, const QDateTime& now);

// The day's review round: the words most overdue first, at most ReviewRoundWords of them.
struct TReviewRound {
    static constexpr std::int32_t ReviewRoundWords = 100;
    static QString Name() { return QStringLiteral("今日复习"); }

    TWordInfos Words;   // empty when nothing is due or the record could not be read
    QString Error;      // the record could not be read: why, for the player
    QString NothingDue; // nothing is due: what to tell the player (when the next words come due)
};
TReviewRound PrepareReviewRound(TDataInterface& db, const QDateTime& now);

// "今天 08:30", "明天", "后天", "3月5日", "2027年3月5日": when something happens, seen from now.
QString DayText(const QDateTime& time, const QDateTime& now);
