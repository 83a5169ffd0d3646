// Draws the program's own artwork into the resources folder:
//   cards/*.png      the card pictures of the board
//   background.jpg   the built-in background picture behind the board (800 x 560), and three
//                    background pictures for the player to choose from, in PHOTO_FOLDER
//   icons/badgerlink.png   the program's icon (256 x 256): a badger's face on a blue card
//   styles/<Name>/*.png    the small pictures the interface styles use: check marks and arrows in
//                          each style's colours, the brushed metal of MacOS2, Winter's frost
// The card pictures are:
//   MoveBmp, SelectedBmp, NoneBmp, MoveSelectedBmp  128 x 98, glossy rounded cards on white corners
//   NoneNoneBmp                                     128 x 96, the flat tile of a cleared cell
// The corners are white and fully transparent; the card's edge is anti-aliased into that transparency,
// and nothing inside a card is pure white, so white can also serve as the transparent colour.
//
// usage: make-artwork RESOURCES_FOLDER
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct CardLook {
    const char* name;
    QColor top, bottom; // body gradient
    QColor rim;         // outline
    qreal rimWidth;
    qreal gloss; // opacity of the highlight over the upper half
};

constexpr int Width = 128;
constexpr int Height = 98;

// Pure white is the transparent colour: keep the card's own pixels just below it.
QImage KeepOffWhite(QImage image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0) {
                line[x] = qRgba(255, 255, 255, 0);
            } else if (qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255) {
                line[x] = qRgba(254, 254, 254, qAlpha(p));
            }
        }
    }
    return image;
}

QImage DrawCard(const CardLook& look) {
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF body(1.5, 1.5, Width - 3.0, Height - 3.0);
    const qreal radius = 11.0;
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);

    // A soft shadow under the lower edge gives the card some depth.
    QPainterPath shadow;
    shadow.addRoundedRect(body.translated(0, 1.2), radius, radius);
    p.fillPath(shadow, QColor(0, 0, 0, 40));

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, look.top);
    fill.setColorAt(1.0, look.bottom);
    p.fillPath(shape, fill);

    // Gloss: a bright band over the upper half that fades towards the middle.
    QPainterPath glossPath;
    const QRectF glossRect(body.left() + 3, body.top() + 2.5, body.width() - 6, body.height() * 0.46);
    glossPath.addRoundedRect(glossRect, radius - 3, radius - 3);
    QLinearGradient glossFill(glossRect.topLeft(), glossRect.bottomLeft());
    glossFill.setColorAt(0.0, QColor(255, 255, 255, int(255 * look.gloss)));
    glossFill.setColorAt(1.0, QColor(255, 255, 255, int(255 * look.gloss * 0.15)));
    p.fillPath(glossPath, glossFill);

    // A faint glow at the bottom reflects light back into the card.
    QRadialGradient glow(QPointF(Width / 2.0, Height - 6.0), Width * 0.55);
    glow.setColorAt(0.0, QColor(255, 255, 255, 60));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.save();
    p.setClipPath(shape);
    p.fillRect(body, glow);
    p.restore();

    QPen rim(look.rim, look.rimWidth);
    rim.setJoinStyle(Qt::RoundJoin);
    p.setPen(rim);
    p.setBrush(Qt::NoBrush);
    const qreal inset = look.rimWidth / 2.0;
    p.drawRoundedRect(body.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    p.end();
    return KeepOffWhite(image);
}

QImage DrawTile() {
    QImage image(Width, 96, QImage::Format_RGB32);
    QPainter p(&image);
    const QColor base(74, 124, 184);
    p.fillRect(image.rect(), base);
    // A barely visible bevel keeps neighbouring tiles apart without looking like a card.
    p.setPen(base.lighter(112));
    p.drawLine(0, 0, Width - 1, 0);
    p.drawLine(0, 0, 0, 95);
    p.setPen(base.darker(112));
    p.drawLine(0, 95, Width - 1, 95);
    p.drawLine(Width - 1, 0, Width - 1, 95);
    p.end();
    return image;
}

// A landscape: a soft sky with a low sun (or moon), clouds or stars, and layers of rolling hills.
struct TScene {
    QColor skyTop, skyMiddle, skyLow;
    QColor glow;        // sun or moon
    qreal glowX, glowY; // fractions of the picture
    int cloudAlpha;     // 0: no clouds
    int stars;          // how many stars
    QColor hills[4][2]; // far to near, top and bottom colour
};

const TScene Day = {QColor(122, 181, 232),
                    QColor(190, 224, 246),
                    QColor(250, 240, 214),
                    QColor(255, 250, 220),
                    0.78,
                    0.30,
                    190,
                    0,
                    {{QColor(160, 200, 170), QColor(140, 185, 150)},
                     {QColor(120, 186, 120), QColor(96, 160, 96)},
                     {QColor(88, 160, 80), QColor(60, 128, 58)},
                     {QColor(64, 136, 60), QColor(44, 104, 44)}}};
const TScene Dusk = {QColor(92, 84, 156),
                     QColor(236, 142, 120),
                     QColor(255, 206, 140),
                     QColor(255, 226, 170),
                     0.30,
                     0.52,
                     120,
                     0,
                     {{QColor(150, 110, 150), QColor(128, 96, 136)},
                      {QColor(110, 86, 128), QColor(92, 72, 112)},
                      {QColor(74, 64, 100), QColor(58, 50, 84)},
                      {QColor(50, 44, 74), QColor(36, 32, 58)}}};
const TScene Night = {QColor(10, 18, 48),
                      QColor(26, 44, 94),
                      QColor(58, 84, 140),
                      QColor(236, 240, 255),
                      0.22,
                      0.20,
                      0,
                      160,
                      {{QColor(40, 60, 96), QColor(34, 52, 84)},
                       {QColor(30, 50, 78), QColor(24, 42, 66)},
                       {QColor(20, 38, 58), QColor(16, 30, 48)},
                       {QColor(12, 26, 40), QColor(8, 20, 32)}}};

QImage DrawBackground(const TScene& scene = Day) {
    const int w = 800, h = 560;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h * 0.7);
    sky.setColorAt(0.0, scene.skyTop);
    sky.setColorAt(0.55, scene.skyMiddle);
    sky.setColorAt(1.0, scene.skyLow);
    p.fillRect(image.rect(), sky);

    // Stars: a fixed scatter, brighter ones fewer.
    std::uint32_t seed = 20261212;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < scene.stars; ++i) {
        const qreal x = next() % w, y = next() % int(h * 0.6);
        const int bright = 120 + int(next() % 136);
        const qreal r = (next() % 10 == 0) ? 1.6 : 0.9;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 240, bright));
        p.drawEllipse(QPointF(x, y), r, r);
    }

    QRadialGradient sun(QPointF(w * scene.glowX, h * scene.glowY), h * 0.45);
    QColor core = scene.glow, halo = scene.glow, none = scene.glow;
    core.setAlpha(230);
    halo.setAlpha(200);
    none.setAlpha(0);
    sun.setColorAt(0.0, core);
    sun.setColorAt(0.08, halo);
    sun.setColorAt(1.0, none);
    p.fillRect(image.rect(), sun);

    // Clouds: clusters of soft ellipses.
    const struct {
        qreal x, y, s;
    } clouds[] = {{120, 90, 1.0}, {420, 60, 0.7}, {650, 140, 0.8}, {300, 170, 0.55}};
    for (const auto& c : scene.cloudAlpha > 0 ? std::vector(std::begin(clouds), std::end(clouds))
                                              : std::vector<std::decay_t<decltype(clouds[0])>>()) {
        for (int i = 0; i < 6; ++i) {
            const qreal dx = (i - 2.5) * 28 * c.s, dy = (i % 2 ? -10 : 4) * c.s;
            const qreal rx = (48 - 4 * std::abs(i - 2.5)) * c.s, ry = 22 * c.s;
            QRadialGradient puff(QPointF(c.x + dx, c.y + dy), rx);
            puff.setColorAt(0.0, QColor(255, 255, 255, scene.cloudAlpha));
            puff.setColorAt(1.0, QColor(255, 255, 255, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(puff);
            p.drawEllipse(QPointF(c.x + dx, c.y + dy), rx, ry);
        }
    }

    // Hills from far to near, each a smooth wave, each darker and more saturated.
    const struct {
        qreal base, amp, freq, phase;
    } hills[] = {{0.60, 26, 1.3, 0.4}, {0.70, 34, 1.9, 2.1}, {0.82, 30, 1.1, 4.0}, {0.93, 22, 2.4, 1.0}};
    for (int k = 0; k < 4; ++k) {
        const auto& hill = hills[k];
        QPainterPath path(QPointF(0, h));
        for (int x = 0; x <= w; x += 8) {
            const qreal t = qreal(x) / w * 6.2831853;
            const qreal y = h * hill.base - hill.amp * std::sin(t * hill.freq + hill.phase) -
                            hill.amp * 0.4 * std::sin(t * hill.freq * 2.7 + hill.phase * 1.7);
            path.lineTo(x, y);
        }
        path.lineTo(w, h);
        path.closeSubpath();
        QLinearGradient fill(0, h * hill.base - hill.amp, 0, h);
        fill.setColorAt(0.0, scene.hills[k][0]);
        fill.setColorAt(1.0, scene.hills[k][1]);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(path);
    }
    p.end();
    return image;
}

// ---- the program's icon --------------------------------------------------------------------------

// A badger's face, white with the two black stripes over the eyes, on a glossy blue card like the
// cards of the board. Drawn with strong outlines so that it still reads at 16 pixels.
QImage DrawIcon() {
    const int size = 256;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The card.
    const QRectF card(10, 10, 236, 236);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 50, 50);
    p.fillPath(cardPath.translated(0, 4), QColor(0, 0, 0, 50));
    QLinearGradient cardFill(card.topLeft(), card.bottomLeft());
    cardFill.setColorAt(0.0, QColor(118, 190, 248));
    cardFill.setColorAt(1.0, QColor(28, 98, 190));
    p.fillPath(cardPath, cardFill);
    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(22, 18, 212, 104), 40, 40);
    QLinearGradient glossFill(0, 18, 0, 122);
    glossFill.setColorAt(0.0, QColor(255, 255, 255, 120));
    glossFill.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(gloss, glossFill);
    p.setPen(QPen(QColor(18, 70, 140), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(2, 2, -2, -2), 48, 48);

    const QColor ink(34, 34, 38);
    const QPen outline(ink, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // Ears behind the head: dark with a white rim.
    for (const qreal x : {70.0, 186.0}) {
        p.setPen(outline);
        p.setBrush(QColor(250, 250, 246));
        p.drawEllipse(QPointF(x, 82), 30, 28);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(x, 86), 17, 15);
    }

    // The head: broad at the top, narrowing to the snout.
    QPainterPath head(QPointF(128, 54));
    head.cubicTo(190, 54, 222, 96, 220, 134);
    head.cubicTo(218, 172, 178, 196, 160, 214);
    head.cubicTo(148, 228, 108, 228, 96, 214);
    head.cubicTo(78, 196, 38, 172, 36, 134);
    head.cubicTo(34, 96, 66, 54, 128, 54);
    p.setPen(Qt::NoPen);
    p.fillPath(head, QColor(250, 250, 246));

    // The stripes: from beside the nose up over the eyes to the ears, widening as they go.
    p.save();
    p.setClipPath(head);
    for (const int side : {-1, 1}) {
        QPainterPath stripe(QPointF(128 + side * 9, 206));
        stripe.cubicTo(128 + side * 16, 160, 128 + side * 14, 110, 128 + side * 20, 40);
        stripe.lineTo(128 + side * 96, 40);
        stripe.cubicTo(128 + side * 82, 100, 128 + side * 46, 150, 128 + side * 24, 210);
        stripe.closeSubpath();
        p.fillPath(stripe, ink);
    }
    // Rosy cheeks make it friendly.
    for (const int side : {-1, 1}) {
        QRadialGradient blush(QPointF(128 + side * 68, 168), 22);
        blush.setColorAt(0.0, QColor(255, 150, 160, 150));
        blush.setColorAt(1.0, QColor(255, 150, 160, 0));
        p.setBrush(blush);
        p.drawEllipse(QPointF(128 + side * 68, 168), 22, 22);
    }
    p.restore();
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);

    // Eyes inside the stripes: white, a dark pupil and a spark of light.
    for (const int side : {-1, 1}) {
        const QPointF eye(128 + side * 40, 132);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(eye, 15, 16);
        p.setBrush(QColor(40, 26, 20));
        p.drawEllipse(eye + QPointF(side * 1.5, 2), 10, 11);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(eye + QPointF(side * 1.5 - 3.5, -2.5), 3.6, 3.6);
    }

    // The nose at the tip of the snout, with a small smile under it.
    QRadialGradient nose(QPointF(124, 196), 20);
    nose.setColorAt(0.0, QColor(90, 90, 96));
    nose.setColorAt(0.5, ink);
    p.setPen(Qt::NoPen);
    p.setBrush(nose);
    p.drawEllipse(QPointF(128, 200), 17, 12);
    p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath smile(QPointF(116, 214));
    smile.quadTo(128, 222, 140, 214);
    p.drawPath(smile);
    p.end();
    return image;
}

// ---- the pictures of the interface styles ---------------------------------------------------------

struct StyleInk {
    const char* name;
    QColor check;     // check mark of check boxes (drawn on the box's checked colour)
    QColor menuCheck; // check mark of menu items (drawn on the menu)
    QColor arrow;     // arrows of drop-down lists and spin boxes
    QColor disabled;  // marks and arrows when disabled
};

QImage NewPicture(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage DrawCheck(const QColor& color) {
    QImage image = NewPicture(12, 12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath mark(QPointF(2.2, 6.4));
    mark.lineTo(4.9, 9.1);
    mark.lineTo(9.9, 2.8);
    p.drawPath(mark);
    return image;
}

enum class Pointing { Down, Up, Right };

QImage DrawArrow(const QColor& color, Pointing where) {
    const bool right = where == Pointing::Right;
    QImage image = NewPicture(right ? 6 : 9, right ? 9 : 6);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QPointF down[] = {{0.5, 0.8}, {8.5, 0.8}, {4.5, 5.2}};
    const QPointF up[] = {{0.5, 5.2}, {8.5, 5.2}, {4.5, 0.8}};
    const QPointF toRight[] = {{0.8, 0.5}, {0.8, 8.5}, {5.2, 4.5}};
    p.drawPolygon(where == Pointing::Down ? down : where == Pointing::Up ? up : toRight, 3);
    return image;
}

// Brushed aluminium: fine horizontal grain that tiles without seams in both directions.
QImage DrawBrushedMetal() {
    const int w = 256, h = 256;
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> row(w), grain(w);
    for (int y = 0; y < h; ++y) {
        for (double& v : row)
            v = noise(random);
        // Long strokes: a wide circular blur along the row, then a little fine noise on top.
        const int reach = 24;
        double sum = 0;
        for (int i = -reach; i <= reach; ++i)
            sum += row[std::size_t((i + w) % w)];
        for (int x = 0; x < w; ++x) {
            grain[std::size_t(x)] = sum / (2 * reach + 1);
            sum += row[std::size_t((x + reach + 1) % w)] - row[std::size_t((x - reach + w) % w)];
        }
        const double rowShade = noise(random) * 3.0;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double v = 202 + rowShade + grain[std::size_t(x)] * 38 + noise(random) * 2.5;
            const int g = std::clamp(int(std::lround(v)), 0, 255);
            line[x] = qRgb(g, g, std::min(255, g + 3));
        }
    }
    return image;
}

// A six-armed snowflake with two twigs on every arm.
void DrawSnowflake(QPainter& p, QPointF centre, qreal radius, qreal turn) {
    for (int arm = 0; arm < 6; ++arm) {
        const qreal a = turn + arm * M_PI / 3;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(centre, centre + dir * radius);
        for (const qreal at : {0.45, 0.72}) {
            const QPointF base = centre + dir * radius * at;
            const qreal twig = radius * (at < 0.5 ? 0.32 : 0.22);
            for (const int side : {-1, 1}) {
                const qreal b = a + side * M_PI / 4;
                p.drawLine(base, base + QPointF(std::cos(b), std::sin(b)) * twig);
            }
        }
    }
}

// Frost for the corner of Winter's windows: a drift of faint snowflakes.
QImage DrawFrost() {
    QImage image = NewPicture(260, 180);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const struct {
        qreal x, y, r, turn, alpha;
    } flakes[] = {{218, 44, 30, 0.2, 0.55},   {150, 26, 15, 0.5, 0.45}, {244, 120, 16, 0.1, 0.40},
                  {176, 92, 21, 0.35, 0.45},  {108, 60, 9, 0.0, 0.35},  {236, 164, 9, 0.4, 0.30},
                  {126, 130, 11, 0.25, 0.30}, {70, 22, 7, 0.15, 0.30}};
    for (const auto& f : flakes) {
        QColor ink(150, 200, 232);
        ink.setAlphaF(f.alpha * 0.75);
        p.setPen(QPen(ink, f.r > 20 ? 2.2 : 1.5, Qt::SolidLine, Qt::RoundCap));
        DrawSnowflake(p, QPointF(f.x, f.y), f.r, f.turn);
    }
    return image;
}

bool DrawStylePictures(const QString& resources) {
    const StyleInk inks[] = {
        {"Acryl", QColor(255, 255, 255), QColor(23, 122, 112), QColor(52, 62, 82), QColor(150, 156, 168)},
        {"Blue", QColor(255, 255, 255), QColor(31, 79, 150), QColor(36, 66, 112), QColor(150, 164, 184)},
        {"MacOS2", QColor(20, 28, 44), QColor(20, 28, 44), QColor(40, 40, 40), QColor(150, 150, 150)},
        {"Opus", QColor(28, 24, 20), QColor(240, 160, 64), QColor(220, 220, 224), QColor(110, 112, 118)},
        {"Winter", QColor(255, 255, 255), QColor(26, 102, 168), QColor(40, 110, 170), QColor(160, 190, 210)},
        {"WLM", QColor(255, 255, 255), QColor(40, 130, 210), QColor(74, 120, 160), QColor(170, 190, 208)},
    };
    bool ok = true;
    for (const StyleInk& ink : inks) {
        const QString dir = resources + QStringLiteral("/styles/") + QString::fromLatin1(ink.name);
        ok = QDir().mkpath(dir) && ok;
        ok = DrawCheck(ink.check).save(dir + QStringLiteral("/check.png")) && ok;
        ok = DrawCheck(ink.disabled).save(dir + QStringLiteral("/check-disabled.png")) && ok;
        ok = DrawCheck(ink.menuCheck).save(dir + QStringLiteral("/check-menu.png")) && ok;
        ok = DrawArrow(ink.arrow, Pointing::Down).save(dir + QStringLiteral("/arrow-down.png")) && ok;
        ok = DrawArrow(ink.arrow, Pointing::Up).save(dir + QStringLiteral("/arrow-up.png")) && ok;
        ok = DrawArrow(ink.arrow, Pointing::Right).save(dir + QStringLiteral("/arrow-right.png")) && ok;
        ok = DrawArrow(ink.disabled, Pointing::Down).save(dir + QStringLiteral("/arrow-down-disabled.png")) &&
             ok;
        ok = DrawArrow(ink.disabled, Pointing::Up).save(dir + QStringLiteral("/arrow-up-disabled.png")) && ok;
    }
    ok = DrawBrushedMetal().save(resources + QStringLiteral("/styles/MacOS2/metal.png")) && ok;
    ok = DrawFrost().save(resources + QStringLiteral("/styles/Winter/frost.png")) && ok;
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-artwork RESOURCES_FOLDER PHOTO_FOLDER\n");
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/cards");
    const CardLook looks[] = {
        // idle: light blue, glossy
        {"NoneBmp", QColor(226, 241, 253), QColor(160, 203, 240), QColor(104, 160, 214), 1.4, 0.75},
        // under the pointer: a stronger blue
        {"MoveBmp", QColor(170, 214, 252), QColor(72, 148, 226), QColor(36, 98, 170), 1.6, 0.65},
        // selected: light grey with a blue rim
        {"SelectedBmp", QColor(246, 246, 246), QColor(208, 210, 214), QColor(40, 120, 215), 3.0, 0.6},
        // selected and under the pointer: light blue with a dark rim
        {"MoveSelectedBmp", QColor(214, 235, 253), QColor(150, 196, 238), QColor(22, 52, 104), 3.0, 0.6},
    };
    bool ok = true;
    for (const CardLook& look : looks)
        ok = DrawCard(look).save(out + '/' + QString::fromLatin1(look.name) + ".png") && ok;
    ok = DrawTile().save(out + QStringLiteral("/NoneNoneBmp.png")) && ok;
    ok = DrawBackground().save(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/background.jpg"), "JPG",
                               88) &&
         ok;
    const QString resources = QString::fromLocal8Bit(argv[1]);
    ok = QDir().mkpath(resources + QStringLiteral("/icons")) &&
         DrawIcon().save(resources + QStringLiteral("/icons/badgerlink.png")) && ok;
    ok = DrawStylePictures(resources) && ok;
    // The background pictures shipped in source/photo, the first the same as the built-in one.
    const QString photos = QString::fromLocal8Bit(argv[2]);
    ok = QDir().mkpath(photos) && ok;
    ok = DrawBackground(Day).save(photos + QStringLiteral("/默认背景.jpg"), "JPG", 88) && ok;
    ok = DrawBackground(Dusk).save(photos + QStringLiteral("/黄昏.jpg"), "JPG", 88) && ok;
    ok = DrawBackground(Night).save(photos + QStringLiteral("/夜空.jpg"), "JPG", 88) && ok;
    if (!ok) std::fprintf(stderr, "make-artwork: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
