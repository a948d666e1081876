#include "picturebox.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

PictureBox::PictureBox(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setPicture(const QImage &image)
{
    picture = image;
    enlarged = QImage();
    // The pixmap only tells assistive technology that this is a picture;
    // paintEvent draws it.
    setPixmap(QPixmap::fromImage(image));
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (picture.isNull())
        return;
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    const int whole = std::max(1, int(std::ceil(ratio - 1e-6)));
    if (whole > 1 && enlarged.width() != picture.width() * whole)
        enlarged =
            picture.scaled(picture.size() * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage &source = whole > 1 ? enlarged : picture;
    // At a whole ratio the enlarged pixels land one to one on the device;
    // in between, smoothing the enlarged copy down keeps edges sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(ratio - whole) > 1e-6);
    QRect target(QPoint(0, 0), picture.size());
    target.moveCenter(rect().center());
    painter.drawImage(target, source);
}
