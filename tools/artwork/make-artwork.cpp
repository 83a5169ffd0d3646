// Draws the program's own artwork into the resources folder:
//   cards/*.png      the card pictures of the board
//   background.jpg   the built-in background picture behind the board (800 x 560)
// The card pictures are:
//   MoveBmp, SelectedBmp, NoneBmp, MoveSelectedBmp  128 x 98, glossy rounded cards on white corners
//   NoneNoneBmp                                     128 x 96, the flat tile of a cleared cell
// The corners are white and fully transparent; the card's edge is anti-aliased into that transparency,
// and nothing inside a card is pure white, so white can also serve as the transparent colour.
//
// usage: make-artwork RESOURCES_FOLDER
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

struct CardLook {
    const char* name;
    QColor top, bottom;  // body gradient
    QColor rim;          // outline
    qreal rimWidth;
    qreal gloss;         // opacity of the highlight over the upper half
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

// A calm landscape: a soft sky with a low sun, clouds, and layers of rolling green hills.
QImage DrawBackground() {
    const int w = 800, h = 560;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h * 0.7);
    sky.setColorAt(0.0, QColor(122, 181, 232));
    sky.setColorAt(0.55, QColor(190, 224, 246));
    sky.setColorAt(1.0, QColor(250, 240, 214));
    p.fillRect(image.rect(), sky);

    QRadialGradient sun(QPointF(w * 0.78, h * 0.30), h * 0.45);
    sun.setColorAt(0.0, QColor(255, 250, 220, 230));
    sun.setColorAt(0.08, QColor(255, 244, 200, 200));
    sun.setColorAt(1.0, QColor(255, 240, 200, 0));
    p.fillRect(image.rect(), sun);

    // Clouds: clusters of soft ellipses.
    const struct {
        qreal x, y, s;
    } clouds[] = {{120, 90, 1.0}, {420, 60, 0.7}, {650, 140, 0.8}, {300, 170, 0.55}};
    for (const auto& c : clouds) {
        for (int i = 0; i < 6; ++i) {
            const qreal dx = (i - 2.5) * 28 * c.s, dy = (i % 2 ? -10 : 4) * c.s;
            const qreal rx = (48 - 4 * std::abs(i - 2.5)) * c.s, ry = 22 * c.s;
            QRadialGradient puff(QPointF(c.x + dx, c.y + dy), rx);
            puff.setColorAt(0.0, QColor(255, 255, 255, 190));
            puff.setColorAt(1.0, QColor(255, 255, 255, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(puff);
            p.drawEllipse(QPointF(c.x + dx, c.y + dy), rx, ry);
        }
    }

    // Hills from far to near, each a smooth wave, each darker and more saturated.
    const struct {
        qreal base, amp, freq, phase;
        QColor top, bottom;
    } hills[] = {
        {0.60, 26, 1.3, 0.4, QColor(160, 200, 170), QColor(140, 185, 150)},
        {0.70, 34, 1.9, 2.1, QColor(120, 186, 120), QColor(96, 160, 96)},
        {0.82, 30, 1.1, 4.0, QColor(88, 160, 80), QColor(60, 128, 58)},
        {0.93, 22, 2.4, 1.0, QColor(64, 136, 60), QColor(44, 104, 44)},
    };
    for (const auto& hill : hills) {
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
        fill.setColorAt(0.0, hill.top);
        fill.setColorAt(1.0, hill.bottom);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(path);
    }
    p.end();
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-artwork RESOURCES_FOLDER\n");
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
    ok = DrawBackground().save(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/background.jpg"), "JPG", 88) && ok;
    if (!ok) std::fprintf(stderr, "make-artwork: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
