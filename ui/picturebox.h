#pragma once

#include <QImage>
#include <QLabel>

// A picture shown at its own logical size in the middle of its box, pixel
// for pixel at scale 1 and with sharp pixels at larger device pixel ratios.
class PictureBox : public QLabel
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture;
    QImage enlarged; // picture blown up by a whole factor, nearest neighbour
};
