#pragma once
// A panel: an element with a picture that holds elements of its own, in its own coordinates,
// and clips them to its rectangle. The mouse passes through its bare picture.
#include "container.h"
#include "element.h"

#include <QColor>
#include <QPixmap>

namespace toolkit {

class Panel : public Element, public Container
{
    Q_OBJECT
public:
    Panel(Container *container, const QRect &rect, const QPixmap &picture);

    void paint(QPainter &painter) const override;
    Element *hitTest(QPoint point) override { return elementAt(point); }

    void invalidate(const QRect &rect) override;
    bool showsOnScreen() const override { return isVisible() && Element::container()->showsOnScreen(); }
    void changedOffScreen() override;
    Window *hostWindow() override { return Element::hostWindow(); }
    QPoint clientOffset() const override;

private:
    QPixmap m_picture;
};

} // namespace toolkit
