#include "app/BoardView.h"

#include "app/BoardAccessibility.h"
#include "app/CardLines.h"
#include "common/TextUtils.h"
#include "platform/AAFont.h"
#include "platform/Fonts.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// A card picture; pure white is its transparent colour.
QImage LoadCardPicture(const char* name) {
    QImage image(QStringLiteral(":/cards/%1.png").arg(QLatin1String(name)));
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == qRgb(255, 255, 255)) line[x] = 0;
    }
    return image;
}

// A cleared cell lets the background show through: its tile is drawn at this opacity.
constexpr double ClearedTileOpacity = 0.35;

QImage Translucent(const QImage& picture, double opacity) {
    QImage faded(picture.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, picture);
    return faded;
}

const QColor TextColourIdle(0, 0, 0);
const QColor TextColourSelected(170, 0, 0);
constexpr int FontPoints = 12;
constexpr int PhoneticPoints = 10;
constexpr double MinimumScale = 0.75;

const QColor FocusRingColour(255, 128, 0);
const QColor WrongPairColour(230, 0, 0);
const QColor VeilColour(64, 96, 150);
const QColor OfferColour(255, 236, 160); // a warm light yellow on the veil's blue
const QColor BannerColour(0, 0, 0, 180);

QFont ScaledCardFont(bool meaning, double s) {
    QFont font = CardFont(meaning, FontPoints);
    if (s != 1.0) font.setPointSizeF(FontPoints * s);
    return font;
}

int Scaled(int length, double s) {
    return s == 1.0 ? length : static_cast<int>(std::lround(length * s));
}

// Wraps and measures a block of lines in the canvas's current font.
struct TBlock {
    QStringList Lines;
    int Width = 0;      // of the widest line
    int LineHeight = 0; // as the renderer measures one line
};

TBlock WrapBlock(QPainter& canvas, const QString& text, int width) {
    TBlock block;
    const QFontMetrics metrics = canvas.fontMetrics();
    block.Lines =
        WrapCardText(text, width, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });
    if (block.Lines.isEmpty()) return block;
    const TAAFont renderer(canvas);
    // Centred by its widest line, so no line comes nearer the card's edge than the margin allows.
    for (const QString& line : block.Lines)
        block.Width = std::max(block.Width, renderer.TextWidth(line));
    block.LineHeight = std::abs(renderer.TextHeight(block.Lines.first()));
    return block;
}

} // namespace

TBoardView::TBoardView(TGameSession& session, QWidget* parent)
    : QWidget(parent), FSession(session), FHoveredPicture(LoadCardPicture("MoveBmp")),
      FSelectedPicture(LoadCardPicture("SelectedBmp")), FIdlePicture(LoadCardPicture("NoneBmp")),
      FSelectedHoveredPicture(LoadCardPicture("MoveSelectedBmp")),
      FEmptyPicture(Translucent(LoadCardPicture("NoneNoneBmp"), ClearedTileOpacity)) {
    InstallBoardAccessibility();
    setAccessibleName(QStringLiteral("单词卡片"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Only the cards are painted; whatever the parent paints shows through everywhere else.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    resize(sizeHint());
    FClock.start();

    FDwellTimer.setSingleShot(true);
    FDwellTimer.setInterval(DwellMilliseconds);
    connect(&FDwellTimer, &QTimer::timeout, this, &TBoardView::DwellEnded);
    FBannerTimer.setSingleShot(true);
    connect(&FBannerTimer, &QTimer::timeout, this, &TBoardView::EndBanner);
    FEffectTimer.setInterval(16);
    connect(&FEffectTimer, &QTimer::timeout, this, &TBoardView::StepEffects);

    connect(&session, &TGameSession::boardChanged, this, qOverload<>(&QWidget::update));
    connect(&session, &TGameSession::stateChanged, this, [this] {
        if (Veiled()) FDwellTimer.stop(); // nothing is heard from under the veil
        update();
    });
    connect(&session, &TGameSession::tollGateLaidOut, this, &TBoardView::LaidOut);
    connect(&session, &TGameSession::wrongPair, this, &TBoardView::MarkWrongPair);
}

QSize TBoardView::sizeHint() const {
    const TWordBoard& board = FSession.Board();
    return {board.ColCount() * CellWidth, board.RowCount() * CellHeight};
}

// ---- scaling ------------------------------------------------------------------------------------

QSize TBoardView::MinimumBoardSize() {
    return {static_cast<int>(std::ceil(TWordBoard::DefaultCols * CellWidth * MinimumScale)),
            static_cast<int>(std::ceil(TWordBoard::DefaultRows * CellHeight * MinimumScale))};
}

double TBoardView::Scale() const {
    const TWordBoard& board = FSession.Board();
    const double grown = std::min(width() / double(ReferenceWidth), height() / double(ReferenceHeight));
    if (grown >= 1.0) return grown;
    // Smaller than the reference: natural size as long as the grid fits, then just as small as it must be.
    const double fit = std::min(width() / double(board.ColCount() * CellWidth),
                                height() / double(board.RowCount() * CellHeight));
    return std::clamp(fit, 0.05, 1.0);
}

int TBoardView::Edge(int k, int unit) const {
    return Scaled(k * unit, Scale());
}

QRect TBoardView::BoardRect() const {
    const TWordBoard& board = FSession.Board();
    const int w = Edge(board.ColCount(), CellWidth), h = Edge(board.RowCount(), CellHeight);
    return {RoundToEven((width() - w) / 2.0), RoundToEven((height() - h) / 2.0), w, h};
}

QRect TBoardView::CellRect(std::int32_t index) const {
    const TWordBoard& board = FSession.Board();
    const QPoint corner = BoardRect().topLeft();
    const int col = board.ColOf(index), row = board.RowOf(index);
    const int left = Edge(col, CellWidth), top = Edge(row, CellHeight);
    return {corner.x() + left, corner.y() + top, Edge(col + 1, CellWidth) - left,
            Edge(row + 1, CellHeight) - top};
}

std::int32_t TBoardView::CardIndexAt(int x, int y) const {
    const TWordBoard& board = FSession.Board();
    const QPoint corner = BoardRect().topLeft();
    // The column (row) whose span holds the coordinate inside its borders; -1 on a border or outside.
    const auto place = [this](int v, int count, int unit) {
        for (int k = 0; k < count; ++k) {
            const int from = Edge(k, unit), to = Edge(k + 1, unit);
            if (v > from && v < to) return k;
            if (v <= from) return -1;
        }
        return -1;
    };
    const int col = place(x - corner.x(), board.ColCount(), CellWidth);
    const int row = place(y - corner.y(), board.RowCount(), CellHeight);
    if (col < 0 || row < 0) return -1;
    return board.IndexAt(row, col);
}

bool TBoardView::IsCard(std::int32_t index) const {
    return index >= 0 && index < FSession.Board().CellCount();
}

// ---- the pointer --------------------------------------------------------------------------------

void TBoardView::HoverAt(int x, int y) {
    const std::int32_t index = CardIndexAt(x, y);
    FSession.Hover(index);
    if (index >= 0) {
        // Brushing the mouse while keys are pressed leaves the ring; going to another card is using it.
        if (FLastPointedCard >= 0 && index != FLastPointedCard) UseKeyboard(false);
        FLastPointedCard = index;
    }
    if (index != FPointerCard) {
        FPointerCard = index;
        ArmDwell(index);
    }
}

void TBoardView::ClickAt(int x, int y) {
    UseKeyboard(false);
    const std::int32_t index = CardIndexAt(x, y);
    if (index < 0) return;
    if (index != FFocusIndex) { // the ring follows the card last chosen
        FFocusIndex = index;
        update();
        NotifyFocusedCard();
    }
    if (FSession.State() == TGameState::Ready || FSession.State() == TGameState::Paused) {
        emit clickedWhileIdle();
        return;
    }
    ChooseCard(index);
}

void TBoardView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    HoverAt(p.x(), p.y());
}

void TBoardView::mousePressEvent(QMouseEvent* event) {
    UseKeyboard(false);
    if (BannerShown()) {
        FSwallowRelease = true;
        EndBanner();
    }
    event->accept();
}

void TBoardView::mouseReleaseEvent(QMouseEvent* event) {
    if (FSwallowRelease) {
        FSwallowRelease = false;
        return;
    }
    const QPoint p = event->position().toPoint();
    // The right button opens the card's menu; it never chooses the card, so it cannot make a wrong pair.
    if (event->button() == Qt::RightButton) {
        OpenCardMenu(CardIndexAt(p.x(), p.y()), event->globalPosition().toPoint());
        return;
    }
    ClickAt(p.x(), p.y());
}

void TBoardView::leaveEvent(QEvent* event) {
    if (FDwellIndex == FPointerCard) FDwellTimer.stop();
    FPointerCard = -1;
    FLastPointedCard = -1;
    FSession.PointerLeft();
    QWidget::leaveEvent(event);
}

void TBoardView::contextMenuEvent(QContextMenuEvent* event) {
    // The right button opens the menu on its release; from the keyboard it opens on the card in the ring.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        UseKeyboard(true);
        OpenCardMenu(FFocusIndex, mapToGlobal(CellRect(FFocusIndex).center()));
    }
    event->accept();
}

TBoardView::~TBoardView() {
    delete FCardMenu.data();
}

QMenu* TBoardView::OpenCardMenu(std::int32_t index, const QPoint& globalPos) {
    if (!IsCard(index) || Veiled() || FCardMenu) return nullptr;
    const TCard& card = FSession.Board().Cards()[std::size_t(index)];
    if (card.IsCleared() || card.Word.Spelling.trimmed().isEmpty()) return nullptr;
    // The word is taken now: whatever happens on the board meanwhile, the menu is about this card.
    const TWordInfo word = card.Word;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cardMenu"));
    QAction* speak = menu->addAction(QStringLiteral("朗读"));
    speak->setObjectName(QStringLiteral("speakAction"));
    QAction* keep = menu->addAction(QStringLiteral("加入生词本"));
    keep->setObjectName(QStringLiteral("addNewWordAction"));
    keep->setToolTip(QStringLiteral("把“%1”加入我的生词本").arg(word.Spelling));
    menu->setDefaultAction(speak);
    connect(speak, &QAction::triggered, this,
            [this, spelling = word.Spelling] { emit speakRequested(spelling); });
    connect(keep, &QAction::triggered, this, [this, word] { emit addToNewWordsRequested(word); });
    // The countdown stands while the menu is open, as it does while a dialog is.
    FSession.HoldCountdown();
    connect(
        menu, &QMenu::aboutToHide, this,
        [this, menu] {
            FSession.ReleaseCountdown();
            // Deleted once the chosen action has been told.
            menu->deleteLater();
        },
        Qt::SingleShotConnection);
    FCardMenu = menu;
    menu->popup(globalPos, speak);
    menu->setActiveAction(speak);
    return menu;
}

// ---- the keyboard -------------------------------------------------------------------------------

void TBoardView::UseKeyboard(bool on) {
    if (on == FKeyboardInUse) return;
    FKeyboardInUse = on;
    update();
}

void TBoardView::MoveFocus(int dx, int dy) {
    UseKeyboard(true);
    const TWordBoard& board = FSession.Board();
    const int col = std::clamp(board.ColOf(FFocusIndex) + dx, 0, board.ColCount() - 1);
    const int row = std::clamp(board.RowOf(FFocusIndex) + dy, 0, board.RowCount() - 1);
    const std::int32_t index = board.IndexAt(row, col);
    if (index == FFocusIndex) return;
    FFocusIndex = index;
    update();
    NotifyFocusedCard();
    ArmDwell(index);
}

void TBoardView::keyPressEvent(QKeyEvent* event) {
    if (BannerShown()) {
        EndBanner();
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        MoveFocus(-1, 0);
        break;
    case Qt::Key_Right:
        MoveFocus(1, 0);
        break;
    case Qt::Key_Up:
        MoveFocus(0, -1);
        break;
    case Qt::Key_Down:
        MoveFocus(0, 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        UseKeyboard(true);
        // A held key would pick the card up and put it down again and again.
        if (event->isAutoRepeat()) break;
        if (FSession.State() == TGameState::Ready || FSession.State() == TGameState::Paused)
            emit clickedWhileIdle();
        else
            ChooseCard(FFocusIndex);
        break;
    case Qt::Key_Escape:
        UseKeyboard(true);
        FSession.Deselect();
        break;
    case Qt::Key_Menu:
        UseKeyboard(true);
        OpenCardMenu(FFocusIndex, mapToGlobal(CellRect(FFocusIndex).center()));
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TBoardView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        FKeyboardInUse = true;
    update();
    NotifyFocusedCard();
}

void TBoardView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TBoardView::NotifyFocusedCard() {
    if (!hasFocus()) return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    focused.setChild(FFocusIndex);
    QAccessible::updateAccessibility(&focused);
}

void TBoardView::LaidOut() {
    ++FLayouts;
    FEffects.clear();
    FEffectTimer.stop();
    FDwellTimer.stop();
    FDwellIndex = -1;
    FPointerCard = -1;
    FFocusIndex = 0;
    update();
    NotifyFocusedCard();
}

// ---- choosing, hearing ----------------------------------------------------------------------------

void TBoardView::ChooseCard(std::int32_t index) {
    const std::int32_t selected = FSession.Board().SelectedIndex();
    const std::uint64_t layouts = FLayouts;
    const TSelectResult result = FSession.Select(index);
    // Feedback is for the eye: none for a view off screen, none once the next toll gate is laid out.
    // A wrong pair is marked when the session names it.
    if (layouts != FLayouts || !isVisible() || selected < 0 || result != TSelectResult::Matched) return;
    const qint64 now = Now();
    for (const std::int32_t card : {selected, index}) {
        std::erase_if(FEffects, [card](const TEffect& e) { return e.Index == card; });
        FEffects.push_back({TEffect::Fade, card, now});
    }
    if (!FEffectTimer.isActive()) FEffectTimer.start();
    update();
}

void TBoardView::MarkWrongPair(std::int32_t first, std::int32_t second) {
    if (!isVisible() || !IsCard(first) || !IsCard(second)) return;
    // Only the last wrong pair is marked: a quick second one takes the mark off the first.
    std::erase_if(FEffects, [first, second](const TEffect& e) {
        return e.Kind == TEffect::WrongPair || e.Index == first || e.Index == second;
    });
    const qint64 now = Now();
    FEffects.push_back({TEffect::WrongPair, first, now});
    FEffects.push_back({TEffect::WrongPair, second, now});
    if (!FEffectTimer.isActive()) FEffectTimer.start();
    update();
}

TCardPair TBoardView::WrongPairShown() const {
    TCardPair shown;
    for (const TEffect& effect : FEffects) {
        if (effect.Kind != TEffect::WrongPair) continue;
        (shown.First < 0 ? shown.First : shown.Second) = effect.Index;
    }
    return shown;
}

void TBoardView::SetFeedbackClock(std::function<qint64()> clock) {
    FFeedbackClock = std::move(clock);
    update();
}

qint64 TBoardView::Now() const {
    return FFeedbackClock ? FFeedbackClock() : FClock.elapsed();
}

void TBoardView::StepEffects() {
    const qint64 now = Now();
    std::erase_if(FEffects, [now](const TEffect& e) {
        const int length = e.Kind == TEffect::WrongPair ? WrongPairMarkMilliseconds : ClearFadeMilliseconds;
        return now - e.Start >= length;
    });
    if (FEffects.empty()) FEffectTimer.stop();
    update();
}

double TBoardView::MarkStrength(const TEffect& effect, qint64 now) {
    // Full for two thirds of the time, then it fades out.
    const double t = double(now - effect.Start) / WrongPairMarkMilliseconds;
    return std::clamp(3.0 * (1.0 - t), 0.0, 1.0);
}

double TBoardView::ShakeOffset(const TEffect& effect, qint64 now) const {
    // Three quick swings to either side, dying away over the first 360 ms.
    constexpr double Length = 360, Swing = 120;
    const double t = double(now - effect.Start);
    if (t < 0 || t >= Length) return 0;
    return 5 * Scale() * (1 - t / Length) * std::sin(2 * std::numbers::pi * t / Swing);
}

void TBoardView::Speak(std::int32_t index) {
    if (!IsCard(index) || Veiled()) return;
    const TCard& card = FSession.Board().Cards()[index];
    if (card.IsCleared()) return;
    emit speakRequested(card.Word.Spelling);
}

void TBoardView::ArmDwell(std::int32_t index) {
    FDwellIndex = index;
    FDwellTimer.stop();
    if (!FListening || !IsCard(index) || Veiled()) return;
    const TCard& card = FSession.Board().Cards()[index];
    if (!card.IsCleared() && !card.IsMeaning) FDwellTimer.start();
}

void TBoardView::DwellEnded() {
    if (!FListening || !IsCard(FDwellIndex)) return;
    const TCard& card = FSession.Board().Cards()[FDwellIndex];
    if (!card.IsCleared() && !card.IsMeaning) Speak(FDwellIndex);
}

// ---- modes and banner -----------------------------------------------------------------------------

void TBoardView::SetListeningMode(bool on) {
    if (on == FListening) return;
    FListening = on;
    if (!on) FDwellTimer.stop();
    update();
}

void TBoardView::SetShowPhonetic(bool on) {
    if (on == FShowPhonetic) return;
    FShowPhonetic = on;
    update();
}

void TBoardView::ShowBanner(const QString& text, int milliseconds) {
    if (BannerShown()) EndBanner();
    // An empty text would be no banner at all; it still ends as one.
    FBannerText = text.isEmpty() ? QStringLiteral(" ") : text;
    FBannerTimer.start(std::max(0, milliseconds));
    update();
}

void TBoardView::EndBanner() {
    if (!BannerShown()) return;
    FBannerTimer.stop();
    FBannerText.clear();
    update();
    emit bannerFinished();
}

// ---- drawing ------------------------------------------------------------------------------------

const QImage& TBoardView::Picture(TCardState state, QSize size, qreal ratio) const {
    const QImage* natural = &FIdlePicture;
    switch (state) {
    case TCardState::Hovered:
        natural = &FHoveredPicture;
        break;
    case TCardState::Selected:
        natural = &FSelectedPicture;
        break;
    case TCardState::Idle:
        break;
    case TCardState::SelectedHovered:
        natural = &FSelectedHoveredPicture;
        break;
    case TCardState::Cleared:
        natural = &FEmptyPicture;
        break;
    }
    // The pictures are drawn from the cell's corner at their own size, which may reach a little past the
    // cell (the next row covers it); scaled, they keep that overhang in proportion.
    if (ratio == 1.0 && size == QSize(CellWidth, CellHeight)) return *natural;
    size = QSize(static_cast<int>(std::lround(double(natural->width()) * size.width() / CellWidth)),
                 static_cast<int>(std::lround(double(natural->height()) * size.height() / CellHeight)));
    const quint64 key = quint64(state) | quint64(size.width() & 0xFFFF) << 8 |
                        quint64(size.height() & 0xFFFF) << 24 | quint64(std::lround(ratio * 100)) << 40;
    auto found = FScaledPictures.constFind(key);
    if (found != FScaledPictures.constEnd()) return *found;
    // Sizes come and go as the window is resized; only the latest few are worth keeping.
    if (FScaledPictures.size() > 64) FScaledPictures.clear();
    QImage scaled =
        natural->scaled(QSize(std::lround(size.width() * ratio), std::lround(size.height() * ratio)),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return *FScaledPictures.insert(key, std::move(scaled));
}

QString TBoardView::VeilText() const {
    switch (FSession.State()) {
    case TGameState::Ready: {
        // A board without cards (its words could not be read) has nothing to hide and cannot start.
        if (!FSession.HasCards()) return {};
        const QString offer = ReviewOfferText();
        return QStringLiteral("按 开始游戏 (F2) 开始") + (offer.isEmpty() ? QString() : '\n' + offer);
    }
    case TGameState::Paused:
        return QStringLiteral("暂停中");
    case TGameState::Playing:
    case TGameState::Prompting:
        break;
    }
    return {};
}

void TBoardView::SetReviewOffer(std::int64_t dueWords, std::int32_t streakDays) {
    dueWords = std::max<std::int64_t>(dueWords, 0);
    streakDays = std::max(streakDays, 0);
    if (dueWords == FDueWords && streakDays == FStreakDays) return;
    FDueWords = dueWords;
    FStreakDays = streakDays;
    update();
}

QString TBoardView::ReviewOfferText() const {
    if (FSession.PlaysWordList()) return {};
    QStringList lines;
    if (FDueWords > 0) lines << QStringLiteral("%1 个单词待复习 · 按 R 开始复习").arg(FDueWords);
    if (FStreakDays > 0) lines << QStringLiteral("已连续学习 %1 天").arg(FStreakDays);
    return lines.join('\n');
}

void TBoardView::Paint(QPainter& canvas) const {
    const QString veil = VeilText();
    if (!veil.isEmpty()) {
        // Nothing of the cards is drawn under the veil, not even their running feedback.
        DrawVeil(canvas, veil);
        if (BannerShown()) DrawBanner(canvas);
        return;
    }
    const std::vector<TCard>& cards = FSession.Board().Cards();
    const qint64 now = Now();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(cards.size()); ++i) {
        const auto effect =
            std::find_if(FEffects.begin(), FEffects.end(), [i](const TEffect& e) { return e.Index == i; });
        if (effect == FEffects.end()) {
            DrawCard(canvas, i, cards[i].State);
        } else if (effect->Kind == TEffect::WrongPair) {
            canvas.save();
            canvas.translate(ShakeOffset(*effect, now), 0);
            // The mark wins over the pointer's blue: the card is drawn as if the pointer were elsewhere.
            const TCardState look = cards[i].State == TCardState::Hovered           ? TCardState::Idle
                                    : cards[i].State == TCardState::SelectedHovered ? TCardState::Selected
                                                                                    : cards[i].State;
            DrawCard(canvas, i, look);
            DrawWrongPairMark(canvas, i, MarkStrength(*effect, now));
            canvas.restore();
        } else {
            DrawCard(canvas, i, cards[i].State);
            // The pair fades from its chosen look into the cleared tile.
            const double left = 1.0 - double(now - effect->Start) / ClearFadeMilliseconds;
            if (left <= 0 || !cards[i].IsCleared()) continue;
            canvas.save();
            canvas.setOpacity(left);
            DrawCard(canvas, i, TCardState::Selected);
            canvas.restore();
        }
    }
    if (FocusRingShown() && IsCard(FFocusIndex)) DrawFocusRing(canvas);
    if (BannerShown()) DrawBanner(canvas);
}

void TBoardView::DrawWrongPairMark(QPainter& canvas, std::int32_t index, double strength) const {
    // A red tint over the face and a thick red outline: plain on every face and every background, with
    // or without the sound; the card's text stays readable through the tint.
    if (strength <= 0) return;
    const QRectF cell = CellRect(index);
    const double s = Scale();
    const double width = std::max(4.0, 5 * s);
    const QRectF edge = cell.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QColor tint = WrongPairColour;
    tint.setAlphaF(0.35 * strength);
    QColor outline = WrongPairColour;
    outline.setAlphaF(strength);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(cell.adjusted(1, 1, -1, -1), 10 * s, 10 * s);
    canvas.fillPath(face, tint);
    canvas.setPen(QPen(outline, width));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRoundedRect(edge, 10 * s, 10 * s);
    canvas.restore();
}

void TBoardView::DrawCard(QPainter& canvas, std::int32_t index, TCardState look) const {
    const QRect cell = CellRect(index);
    const qreal ratio = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    canvas.drawImage(cell.topLeft(), Picture(look, cell.size(), ratio));
    if (look == TCardState::Cleared) return; // a cleared cell shows no text
    DrawCardText(canvas, index);
}

TCardTextLayout TBoardView::LayoutCardText(QPainter& canvas, std::int32_t index) const {
    const TCard& card = FSession.Board().Cards()[index];
    const QRect cell = CellRect(index);
    const double s = Scale();
    TCardTextLayout layout;
    canvas.setBrush(Qt::NoBrush);
    canvas.setFont(ScaledCardFont(card.IsMeaning, s));
    layout.Colour = card.IsSelected() ? TextColourSelected : TextColourIdle;

    // In listening mode an English card hides its word behind a speaker.
    if (FListening && !card.IsMeaning) {
        if (card.Text.isEmpty()) return layout;
        const QSize speaker(Scaled(44, s), Scaled(34, s));
        layout.Speaker =
            QRect(cell.left() + (cell.width() - speaker.width()) / 2,
                  cell.top() + (cell.height() - speaker.height()) / 2, speaker.width(), speaker.height());
        return layout;
    }

    const int width = Scaled(CardTextWidth, s);
    const int gap = std::max(1, Scaled(2, s));
    const TBlock word = WrapBlock(canvas, card.Text, width);
    const int dpi = canvas.device() ? canvas.device()->logicalDpiY() : 96;
    const int lineHeight = std::abs(RoundToEven(FontPoints * s * dpi / 72.0));
    layout.Lines = word.Lines;
    if (layout.Lines.isEmpty()) return layout;

    TBlock phonetic;
    int phoneticLineHeight = 0;
    if (FShowPhonetic && !card.IsMeaning && !card.Word.Pronunciation.trimmed().isEmpty()) {
        layout.PhoneticFont = PhoneticFont(PhoneticPoints * s);
        const QFont wordFont = canvas.font();
        canvas.setFont(layout.PhoneticFont);
        phonetic = WrapBlock(canvas, card.Word.Pronunciation.trimmed(), width);
        phoneticLineHeight = std::abs(RoundToEven(PhoneticPoints * s * dpi / 72.0));
        canvas.setFont(wordFont);
    }

    // The lines start at one x, the block centred. The block is centred counting the
    // renderer's line height + 2 per line, while lines are spaced by the font's height + 2.
    const int n = static_cast<int>(word.Lines.size());
    const int m = static_cast<int>(phonetic.Lines.size());
    const int blockHeight = (word.LineHeight + gap) * n + (phonetic.LineHeight + gap) * m;
    const int dx = RoundToEven((cell.width() - word.Width) / 2.0);
    const int dy = RoundToEven((cell.height() - blockHeight) / 2.0);
    for (int k = 0; k < n; ++k)
        layout.Origins << QPoint(cell.left() + dx + gap, cell.top() + dy + (lineHeight + gap) * k);
    if (m > 0) {
        // The phonetic is centred on its own under the word's last line.
        const int px = RoundToEven((cell.width() - phonetic.Width) / 2.0);
        const int top = cell.top() + dy + (lineHeight + gap) * n;
        layout.PhoneticLines = phonetic.Lines;
        for (int k = 0; k < m; ++k)
            layout.PhoneticOrigins << QPoint(cell.left() + px + gap, top + (phoneticLineHeight + gap) * k);
    }
    return layout;
}

const TBoardView::TCachedLayout& TBoardView::CachedLayout(QPainter& canvas, std::int32_t index) const {
    const TCard& card = FSession.Board().Cards()[index];
    if (FTextLayouts.size() != FSession.Board().Cards().size())
        FTextLayouts.assign(FSession.Board().Cards().size(), {});
    TCachedLayout& cached = FTextLayouts[index];
    const QRect cell = CellRect(index);
    const int dpi = canvas.device() ? canvas.device()->logicalDpiY() : 96;
    if (cached.Dpi != dpi || cached.Cell != cell || cached.Meaning != card.IsMeaning ||
        cached.Listening != FListening || cached.Phonetic != FShowPhonetic || cached.Text != card.Text ||
        cached.Pronunciation != card.Word.Pronunciation) {
        cached.Layout = LayoutCardText(canvas, index);
        cached.Font = canvas.font();
        cached.Text = card.Text;
        cached.Pronunciation = card.Word.Pronunciation;
        cached.Cell = cell;
        cached.Meaning = card.IsMeaning;
        cached.Listening = FListening;
        cached.Phonetic = FShowPhonetic;
        cached.Dpi = dpi;
    } else {
        canvas.setFont(cached.Font);
    }
    return cached;
}

void TBoardView::DrawCardText(QPainter& canvas, std::int32_t index) const {
    // Working the lines out again at every repaint would cost more than drawing them.
    const TCachedLayout& cached = CachedLayout(canvas, index);
    const TCardTextLayout& layout = cached.Layout;
    const QColor colour = FSession.Board().Cards()[index].IsSelected() ? TextColourSelected : TextColourIdle;
    if (!layout.Speaker.isEmpty()) {
        DrawSpeaker(canvas, layout.Speaker, colour);
        return;
    }
    canvas.setPen(colour);
    TAAFont renderer(canvas);
    for (qsizetype k = 0; k < layout.Lines.size(); ++k)
        renderer.TextOut(layout.Origins[k].x(), layout.Origins[k].y(), layout.Lines[k]);
    if (layout.PhoneticLines.isEmpty()) return;
    canvas.setFont(layout.PhoneticFont);
    for (qsizetype k = 0; k < layout.PhoneticLines.size(); ++k)
        renderer.TextOut(layout.PhoneticOrigins[k].x(), layout.PhoneticOrigins[k].y(),
                         layout.PhoneticLines[k]);
}

void TBoardView::DrawSpeaker(QPainter& canvas, const QRect& box, const QColor& colour) const {
    // A loudspeaker: a box and its cone on the left, two arcs of sound on the right.
    const QRectF b = box;
    const double w = b.width(), h = b.height();
    QPainterPath speaker;
    speaker.moveTo(b.left(), b.top() + h * 0.34);
    speaker.lineTo(b.left() + w * 0.20, b.top() + h * 0.34);
    speaker.lineTo(b.left() + w * 0.46, b.top() + h * 0.06);
    speaker.lineTo(b.left() + w * 0.46, b.top() + h * 0.94);
    speaker.lineTo(b.left() + w * 0.20, b.top() + h * 0.66);
    speaker.lineTo(b.left(), b.top() + h * 0.66);
    speaker.closeSubpath();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.fillPath(speaker, colour);
    QPen waves(colour, std::max(1.5, h * 0.08), Qt::SolidLine, Qt::RoundCap);
    canvas.setPen(waves);
    canvas.setBrush(Qt::NoBrush);
    const QPointF centre(b.left() + w * 0.46, b.center().y());
    for (const double r : {0.28, 0.50}) {
        const QRectF arc(centre.x() - w * r, centre.y() - h * r * 1.25, 2 * w * r, 2 * h * r * 1.25);
        canvas.drawArc(arc, -50 * 16, 100 * 16);
    }
    canvas.restore();
}

void TBoardView::DrawFocusRing(QPainter& canvas) const {
    // A thin dashed orange line inside the card's own border: it says where the keys are, plain on the
    // white, grey and blue faces and on the tile, and leaves the selected card's border (and a wrong
    // pair's red) the strongest thing on the board.
    const QRectF cell = CellRect(FFocusIndex);
    const double s = Scale();
    const double width = std::max(2.0, 2 * s);
    const double inset = std::max(5.0, 5 * s) + width / 2;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setBrush(Qt::NoBrush);
    QPen pen(FocusRingColour, width, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({3, 1.5});
    canvas.setPen(pen);
    canvas.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), 6 * s, 6 * s);
    canvas.restore();
}

void TBoardView::DrawVeil(QPainter& canvas, const QString& text) const {
    // Opaque: a game that waits for its start or is paused shows no card to think over.
    // The card pictures reach a little below their cells: the veil covers that too.
    const double s = Scale();
    const QRect board = BoardRect().adjusted(0, 0, 0, Scaled(2, s) + 1);
    canvas.save();
    canvas.fillRect(board, VeilColour);
    // The hint in large letters; the lines under it (the review offer) smaller.
    const QStringList lines = text.split('\n');
    const double room = board.width() * 0.9;
    const auto face = [&](double points, bool bold, const QStringList& shown) {
        QFont font = CardFont(true, 28);
        font.setPointSizeF(points * s);
        font.setBold(bold);
        // A long line gets a smaller face rather than running off the board.
        const auto widest = [&] {
            double w = 0;
            for (const QString& line : shown)
                w = std::max(w, QFontMetricsF(font).horizontalAdvance(line));
            return w;
        };
        for (int k = 0; k < 8 && widest() > room; ++k)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        return font;
    };
    const QFont hintFont = face(28, true, lines.mid(0, 1));
    const QFont offerFont = face(15, false, lines.mid(1));
    const double hintHeight = QFontMetricsF(hintFont).height();
    const double offerLine = QFontMetricsF(offerFont).height() * 1.3;
    const double gap = lines.size() > 1 ? hintHeight * 0.6 : 0;
    double top = board.center().y() - (hintHeight + gap + offerLine * double(lines.size() - 1)) / 2;
    canvas.setPen(Qt::white);
    canvas.setFont(hintFont);
    canvas.drawText(QRectF(board.left(), top, board.width(), hintHeight), Qt::AlignCenter, lines.first());
    top += hintHeight + gap;
    canvas.setFont(offerFont);
    canvas.setPen(OfferColour);
    for (const QString& line : lines.mid(1)) {
        canvas.drawText(QRectF(board.left(), top, board.width(), offerLine), Qt::AlignCenter, line);
        top += offerLine;
    }
    canvas.restore();
}

void TBoardView::DrawBanner(QPainter& canvas) const {
    const QRect board = BoardRect();
    const double s = Scale();
    const int height = Scaled(80, s);
    const QRectF band(board.left(), board.center().y() - height / 2.0, board.width(), height);
    canvas.save();
    canvas.fillRect(band, BannerColour);
    QFont font = CardFont(true, 26);
    font.setPointSizeF(26 * s);
    font.setBold(true);
    canvas.setFont(font);
    canvas.setPen(Qt::white);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    canvas.drawText(band, Qt::AlignCenter, FBannerText);
    canvas.restore();
}

void TBoardView::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    Paint(canvas);
}
