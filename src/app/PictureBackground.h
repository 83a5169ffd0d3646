#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// The picture behind the board, stretched over the whole widget. Only the picture at the widget's size
// is kept: it is read from its file (a resource or a player's photo) at that size when first painted
// and after each resize, so a large photo never stays in memory at full size, and the first frame does
// not wait for a full-size picture to be decoded and then scaled.
class TPictureBackground : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBackground(QWidget* parent = nullptr);

    // Shows the picture in this file; false (and the picture shown stays) when it is not a picture
    // that can be read.
    bool SetPictureFile(const QString& file);
    const QString& PictureFile() const { return FFile; }
    // The picture as painted at the widget's present size (read now if need be); null without one.
    QPixmap Shown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString FFile;
    QPixmap FScaled; // the picture at the widget's size in device pixels; null until painted
};
