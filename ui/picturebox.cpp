#include "picturebox.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace
{

bool same(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setPicture(const QImage &image, const QList<QImage> &denser)
{
    picture = image;
    renditions = denser;
    renditions.prepend(image);
    std::sort(renditions.begin(), renditions.end(), [](const QImage &a, const QImage &b) {
        return a.devicePixelRatio() < b.devicePixelRatio();
    });
    resized = QImage();
    // The pixmap only tells assistive technology that this is a picture;
    // paintEvent draws it.
    setPixmap(QPixmap::fromImage(image));
    update();
}

// The rendition drawn for the ratio; otherwise the least dense one drawn
// for a denser screen (the densest of all above them), smoothly resized.
const QImage &PictureBox::renditionFor(double ratio)
{
    for (const QImage &rendition : renditions)
        if (same(rendition.devicePixelRatio(), ratio))
            return rendition;
    const auto denser = std::find_if(renditions.begin(), renditions.end(),
                                     [&](const QImage &r) { return r.devicePixelRatio() > ratio; });
    const QImage &source = denser != renditions.end() ? *denser : renditions.back();
    const QSize size = (QSizeF(picture.deviceIndependentSize()) * ratio).toSize();
    if (resized.size() != size || !same(resized.devicePixelRatio(), ratio)) {
        // Qt 6.4 crashes scaling an indexed picture that has a device pixel ratio.
        resized = source.convertToFormat(QImage::Format_RGB32)
                      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        resized.setDevicePixelRatio(ratio);
    }
    return resized;
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (picture.isNull())
        return;
    QPainter painter(this);
    QRect target(QPoint(0, 0), picture.deviceIndependentSize().toSize());
    target.moveCenter(rect().center());
    painter.drawImage(target, renditionFor(devicePixelRatioF()));
}
