#pragma once

#include <QImage>
#include <QLabel>
#include <QList>

// A picture shown at its own logical size in the middle of its box. It may
// come drawn for denser screens too (renditions with a device pixel ratio
// above 1): each screen gets the rendition drawn for it, pixel for pixel;
// between two densities the next denser rendition is reduced smoothly.
class PictureBox : public QLabel
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    void setPicture(const QImage &picture, const QList<QImage> &renditions = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage &renditionFor(double ratio);

    QImage picture;
    QList<QImage> renditions; // by rising device pixel ratio
    QImage resized;           // a rendition brought to a ratio none is drawn for
};
