// Draws the card pictures of the board and writes them as PNG files:
//   MoveBmp, SelectedBmp, NoneBmp, MoveSelectedBmp  128 x 98, glossy rounded cards on white corners
//   NoneNoneBmp                                     128 x 96, the flat tile of a cleared cell
// The corners are white and fully transparent; the card's edge is anti-aliased into that transparency,
// and nothing inside a card is pure white, so white can also serve as the transparent colour.
//
// usage: make-card-art OUTPUT_FOLDER
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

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

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-card-art OUTPUT_FOLDER\n");
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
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
    if (!ok) std::fprintf(stderr, "make-card-art: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
