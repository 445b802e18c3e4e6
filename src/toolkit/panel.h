#pragma once
// A panel: a clipping child area with a picture, holding elements in its own coordinates.
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace toolkit {

// Paints a picture unscaled from the top-left corner over the dirty rectangle, and the colour
// where the picture does not reach. A picture for a denser screen (device pixel ratio 2)
// is read in its own pixels, twice as many.
void paintUnscaled(QPainter &painter, const QPixmap &picture, const QColor &colour, const QRect &dirty);

class Panel : public QWidget
{
    Q_OBJECT
public:
    Panel(QWidget *parent, const QRect &rect, const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace toolkit
