#pragma once
// A picture element: a picture at natural size or stretched to the rectangle.
// Without a picture it draws nothing but still takes the mouse: a hotspot.
#include "element.h"

#include <QPixmap>

namespace toolkit {

class Picture : public Element
{
    Q_OBJECT
public:
    enum class Fit { Natural, Stretch };

    Picture(Container *container, const QRect &rect, Fit fit = Fit::Natural);

    // The picture object itself is shared, never copied pixel by pixel.
    const QPixmap &picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    void paint(QPainter &painter) const override;

private:
    Fit m_fit;
    QPixmap m_picture;
    QPixmap m_scaled; // the stretched picture, made once per picture
};

} // namespace toolkit
