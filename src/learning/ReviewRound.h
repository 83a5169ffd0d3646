#pragma once

#include "common/WordInfo.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

class TDataInterface;

// What the status bar says of the words due for review.
struct TDueSummary {
    QString Text; // "今日待复习 12 词", "今日没有待复习的单词 · 下次复习：明天", "学习记录不可用"
    QString ToolTip; // why the record cannot be used; empty otherwise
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
