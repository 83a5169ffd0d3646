#include "app/BoardView.h"

#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"
#include "platform/AAFont.h"
#include "platform/MessageService.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace {

// A card picture; pure white is its transparent colour.
QImage LoadCardBitmap(const char* name) {
    QImage image(QStringLiteral(":/cards/%1.png").arg(QLatin1String(name)));
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == qRgb(255, 255, 255)) line[x] = 0;
    }
    return image;
}

const QColor TextColourIdle(0, 0, 0);
const QColor TextColourSelected(170, 0, 0);
constexpr int WrapWidth = 124;
constexpr int FontPoints = 12;

} // namespace

TBoardView::TBoardView(QWidget* owner)
    : QWidget(owner), FMoveBmp(LoadCardBitmap("MoveBmp")), FSelectedBmp(LoadCardBitmap("SelectedBmp")),
      FNoneBmp(LoadCardBitmap("NoneBmp")), FMoveSelectedBmp(LoadCardBitmap("MoveSelectedBmp")),
      FNoneNoneBmp(LoadCardBitmap("NoneNoneBmp")) {
    FCountdownTimer.setInterval(1000);
    connect(&FCountdownTimer, &QTimer::timeout, this, &TBoardView::DoTimer);
    setMouseTracking(true);
    // Only the cards are painted; whatever the parent paints shows through everywhere else.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

TBoardView::~TBoardView() {
    FCountdownTimer.stop();
    if (FSoundPlayer) {
        FSoundPlayer->StopStream(QStringLiteral("joinback"));
        FSoundPlayer->FreeStream(QStringLiteral("joinback"));
    }
}

// ---- layout -------------------------------------------------------------------------------------

void TBoardView::InitBoard(std::int32_t rows, std::int32_t cols, const TWordInfos& words,
                           TSoundPlayer* soundPlayer, TWordSpeaker* speechEngine) {
    FScore = 0;
    FireScoreChange();
    FSoundPlayer = soundPlayer;
    FSpeechEngine = speechEngine;
    FRowCount = rows;
    FColCount = cols;
    FPairCount = rows * cols / 2;
    resize(FColCount * CellWidth, FRowCount * CellHeight);
    FWords = words;
    FTollGateIndex = 1;
    FTollGateCount = FPairCount > 0 ? CeilDiv(static_cast<std::int32_t>(FWords.size()), FPairCount) : 0;
    FireTollGateChange(jgoSuccess);
    BuildTollGate(1);
    FCountdownTimer.start();
}

void TBoardView::SetWords(const TWordInfos& words) {
    FWords = words;
}

void TBoardView::BuildTollGate(std::int32_t gate) {
    const std::int32_t cardCount = 2 * FPairCount;
    TIntAry order(static_cast<std::size_t>(std::max(cardCount, 0)));
    for (std::int32_t i = 0; i < cardCount; ++i)
        order[i] = i;
    ShuffleIntAry(order);

    const auto wordCount = static_cast<std::int64_t>(FWords.size());
    const std::int64_t first = gate == 1 ? 0 : static_cast<std::int64_t>(gate - 1) * FPairCount;
    std::int64_t last =
        gate < FTollGateCount ? static_cast<std::int64_t>(gate) * FPairCount - 1 : wordCount - 1;
    last = std::min(last, wordCount - 1);

    // Two provisional cards per word: the English one, then the Chinese one; fillers past the end.
    TJoinItems provisional(static_cast<std::size_t>(std::max(cardCount, 0)));
    for (std::int32_t e = 0; e < FPairCount; ++e) {
        const std::int64_t w = first + e;
        TJoinItem& english = provisional[2 * e];
        TJoinItem& chinese = provisional[2 * e + 1];
        if (w >= 0 && w <= last) {
            const TWordInfo& word = FWords[static_cast<qsizetype>(w)];
            english.Text = word.Spelling;
            english.IsMeaning = false;
            english.Word = word;
            chinese.Text = word.Meaning;
            chinese.IsMeaning = true;
            chinese.Word = word;
        } else {
            english.State = chinese.State = 4;
        }
    }

    FCards.assign(static_cast<std::size_t>(std::max(cardCount, 0)), TJoinItem{});
    for (std::int32_t i = 0; i < cardCount; ++i) {
        const TJoinItem& p = provisional[order[i]];
        TJoinItem& card = FCards[i];
        if (p.State == 4) {
            card.State = 4;
        } else {
            card.Text = p.Text;
            card.IsMeaning = p.IsMeaning;
            card.Word = p.Word;
            card.State = 2;
            card.Index = i;
        }
        card.Row = (i + 1) / FColCount + ((i + 1) % FColCount != 0 ? 1 : 0);
        card.Col = (i + 1) % FColCount == 0 ? FColCount : (i + 1) % FColCount;
        card.Bounds = {(card.Col - 1) * CellWidth, (card.Row - 1) * CellHeight, card.Col * CellWidth,
                       card.Row * CellHeight};
    }
}

void TBoardView::RestartGame() {
    FCountdownTimer.stop();
    FErrorCount = 0;
    FRecordTime = 0;
    FTollGateIndex = 1;
    FireTollGateChange(jgoSuccess);
    BuildTollGate(1);
    FCountdownTimer.start();
    FScore = 0;
}

void TBoardView::StopTimer() {
    FCountdownTimer.stop();
}

void TBoardView::StartTimer() {
    FCountdownTimer.start();
}

void TBoardView::SetLevel(std::int32_t level) {
    if (level == FLevel) return;
    const bool running = FCountdownTimer.isActive();
    FCountdownTimer.stop();
    FErrorCount = 0;
    FRecordTime = 0;
    FLevel = level;
    BuildTollGate(FTollGateIndex);
    if (running) FCountdownTimer.start();
    FireTollGateChange(jgoOvertime);
}

// ---- pointer ------------------------------------------------------------------------------------

std::int32_t TBoardView::CardIndexAt(int x, int y) const {
    for (std::size_t i = 0; i < FCards.size(); ++i) {
        const TCellBounds& b = FCards[i].Bounds;
        if (b.Left < x && x < b.Left + CellWidth && b.Top < y && y < b.Top + CellHeight)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t TBoardView::GetSelectedIndex() const {
    for (std::size_t i = 0; i < FCards.size(); ++i)
        if (FCards[i].State == 1) return static_cast<std::int32_t>(i);
    return -1;
}

void TBoardView::HoverAt(int x, int y) {
    const std::int32_t h = CardIndexAt(x, y);
    if (h == -1) return;
    for (std::size_t i = 0; i < FCards.size(); ++i) {
        std::uint8_t& state = FCards[i].State;
        const bool hovered = static_cast<std::int32_t>(i) == h;
        switch (state) {
        case 0:
        case 2:
            state = hovered ? 0 : 2;
            break;
        case 1:
        case 3:
            state = hovered ? 3 : 1;
            break;
        default:
            break;
        }
    }
}

void TBoardView::ClickAt(int x, int y) {
    const std::int32_t h = CardIndexAt(x, y);
    const std::int32_t s = GetSelectedIndex();
    if (h == -1) return;
    TJoinItem& card = FCards[h];
    if (card.State == 3) {
        card.State = 0;
        PlaySound("unselect.mp3");
    } else if (card.State == 0 && s == -1) {
        card.State = 1;
        PlaySound("select.mp3");
    } else if (card.State == 0 && card.Word.Spelling != FCards[s].Word.Spelling) {
        ++FErrorCount;
        if (FErrorCount > ErrorLimit) FinishTollGate(jgoError);
        PlaySound("errsel.mp3");
    } else if (card.State == 0) {
        FErrorCount = 0;
        FScore += 100 * FLevel;
        FireScoreChange();
        const QString spelling = FCards[s].Word.Spelling;
        card.State = 4;
        FCards[s].State = 4;
        PlaySound("oksel.mp3");
        if (FHasSpeech && FSpeechEngine) FSpeechEngine->Speak(spelling);
        if (AllCleared()) FinishTollGate(jgoSuccess);
    }
}

// ---- ending a toll gate -------------------------------------------------------------------------

void TBoardView::FinishTollGate(TJoinGateOver overType) {
    FErrorCount = 0;
    if (overType == jgoSuccess) {
        if (FTollGateIndex < FTollGateCount) {
            FireScoreChange();
            FRecordTime = 0;
            ++FTollGateIndex;
            BuildTollGate(FTollGateIndex);
            FCountdownTimer.start();
            FireTollGateChange(jgoSuccess);
        } else {
            DoGameOver(jgoSuccess);
        }
    }
    FRecordTime = 0;
    if (overType == jgoOvertime) {
        if (MsgBox::Question(QStringLiteral("很遗憾，您超时了，是否重新再玩本关卡？"), this))
            ReplayTollGate();
        else
            DoGameOver(jgoOvertime);
    } else if (overType == jgoError) {
        // The countdown waits while the prompt is open and starts again from 0 on Yes.
        FCountdownTimer.stop();
        const QString text = QStringLiteral("很遗憾，您的连续错误次数已经超过了") +
                             QString::number(ErrorLimit) + QStringLiteral("次，是否重新再玩本关卡？");
        if (MsgBox::Question(text, this))
            ReplayTollGate();
        else
            DoGameOver(jgoError);
    }
}

void TBoardView::ReplayTollGate() {
    FRecordTime = 0;
    BuildTollGate(FTollGateIndex);
    FCountdownTimer.start();
    FireTollGateChange(jgoOvertime);
}

void TBoardView::DoGameOver(TJoinGateOver overType) {
    FCountdownTimer.stop();
    if (OnGameOver) OnGameOver(this, overType);
}

void TBoardView::DoTimer() {
    if (FLevel >= 1 && FLevel <= 3) {
        const std::int64_t interval = static_cast<std::int64_t>(FLevelInterval[FLevel - 1]) * 1000;
        if (static_cast<std::int64_t>(FRecordTime) + 1000 > interval) {
            FCountdownTimer.stop();
            if (!AllCleared()) FinishTollGate(jgoOvertime);
        } else {
            FRecordTime += 1000;
        }
    }
    if (OnLevelTimeChange) OnLevelTimeChange(this);
}

bool TBoardView::AllCleared() const {
    for (const TJoinItem& card : FCards)
        if (card.State != 4) return false;
    return true;
}

void TBoardView::PlaySound(const char* name) {
    if (FSoundPlayer) FSoundPlayer->PlayFile(AppFile(QStringLiteral("sound/") + QLatin1String(name)));
}

void TBoardView::FireTollGateChange(TJoinGateOver overType) {
    if (OnTollGateChange) OnTollGateChange(this, overType);
}

void TBoardView::FireScoreChange() {
    if (OnScoreChang) OnScoreChang(this);
}

// ---- drawing ------------------------------------------------------------------------------------

void TBoardView::Paint(QPainter& canvas) {
    for (std::size_t i = 0; i < FCards.size(); ++i) {
        const TJoinItem& card = FCards[i];
        const QPoint at(card.Bounds.Left, card.Bounds.Top);
        switch (card.State) {
        case 0:
            canvas.drawImage(at, FMoveBmp);
            break;
        case 1:
            canvas.drawImage(at, FSelectedBmp);
            break;
        case 2:
            canvas.drawImage(at, FNoneBmp);
            break;
        case 3:
            canvas.drawImage(at, FMoveSelectedBmp);
            break;
        default:
            canvas.drawImage(at, FNoneNoneBmp);
            continue; // a cleared cell shows no text
        }
        DrawCardText(canvas, i);
    }
}

TCardTextLayout TBoardView::LayoutCardText(QPainter& canvas, const TJoinItem& card) const {
    TCardTextLayout layout;
    canvas.setBrush(Qt::NoBrush);
    QFont font(card.IsMeaning ? QStringLiteral("黑体") : QStringLiteral("Arial"));
    font.setPointSize(FontPoints);
    canvas.setFont(font);

    const QFontMetrics metrics = canvas.fontMetrics();
    WrapText(
        card.Text, WrapWidth, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); },
        layout.Lines);
    const int dpi = canvas.device() ? canvas.device()->logicalDpiY() : 96;
    const int lineHeight = std::abs(RoundToEven(FontPoints * dpi / 72.0));
    layout.Colour = card.State == 1 || card.State == 3 ? TextColourSelected : TextColourIdle;
    if (layout.Lines.isEmpty()) return layout;

    // The first line is centred; the others start at its x. The block is centred counting the
    // renderer's line height + 2 per line, while lines are spaced by the font's height + 2.
    const TAAFont renderer(canvas);
    const int w = renderer.TextWidth(layout.Lines.first());
    const int h = renderer.TextHeight(layout.Lines.first());
    const int n = static_cast<int>(layout.Lines.size());
    const int dx = RoundToEven((CellWidth - w) / 2.0);
    const int dy = RoundToEven((CellHeight - (std::abs(h) + 2) * n) / 2.0);
    for (int k = 0; k < n; ++k)
        layout.Origins << QPoint(card.Bounds.Left + dx + 2, card.Bounds.Top + dy + (lineHeight + 2) * k);
    return layout;
}

void TBoardView::DrawCardText(QPainter& canvas, std::size_t index) {
    const TCardTextLayout layout = LayoutCardText(canvas, FCards[index]);
    canvas.setPen(layout.Colour);
    TAAFont renderer(canvas);
    for (qsizetype k = 0; k < layout.Lines.size(); ++k)
        renderer.TextOut(layout.Origins[k].x(), layout.Origins[k].y(), layout.Lines[k]);
}

void TBoardView::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    Paint(canvas);
}

void TBoardView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    HoverAt(p.x(), p.y());
    update();
}

void TBoardView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    ClickAt(p.x(), p.y());
    update();
}
