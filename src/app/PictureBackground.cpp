#include "app/PictureBackground.h"

#include <QImageReader>
#include <QPainter>
#include <QResizeEvent>

TPictureBackground::TPictureBackground(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted: nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TPictureBackground::SetPictureFile(const QString& file) {
    QImageReader reader(file);
    if (!reader.canRead() || !reader.size().isValid()) return false;
    FFile = file;
    FScaled = QPixmap();
    update();
    return true;
}

QPixmap TPictureBackground::Shown() {
    const QSize wanted = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (FFile.isEmpty() || wanted.isEmpty()) return QPixmap();
    if (FScaled.size() == wanted) return FScaled;
    // Read at the size wanted: a JPEG is then decoded at a fraction of its size when it is larger, and
    // only the stretched picture is kept.
    QImageReader reader(FFile);
    reader.setScaledSize(wanted);
    QImage picture = reader.read();
    if (picture.isNull()) return FScaled;
    if (picture.size() != wanted)
        picture = picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FScaled = QPixmap::fromImage(std::move(picture));
    FScaled.setDevicePixelRatio(devicePixelRatioF());
    return FScaled;
}

void TPictureBackground::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPixmap picture = Shown();
    if (picture.isNull()) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    painter.drawPixmap(event->rect(), picture,
                       QRectF(QPointF(event->rect().topLeft()) * picture.devicePixelRatio(),
                              QSizeF(event->rect().size()) * picture.devicePixelRatio()));
}

void TPictureBackground::resizeEvent(QResizeEvent* event) {
    // Read again at the new size when next painted.
    if (event->size() != event->oldSize()) FScaled = QPixmap();
    QWidget::resizeEvent(event);
}
