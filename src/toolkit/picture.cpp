#include "picture.h"

#include <QPainter>

namespace toolkit {

Picture::Picture(Container *container, const QRect &rect, Fit fit) : Element(container, rect), m_fit(fit)
{
}

void Picture::setPicture(const QPixmap &picture)
{
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    // A picture for a denser screen (device pixel ratio 2) is stretched to as many device
    // pixels, so that it stays as sharp as the screen allows.
    const qreal ratio = picture.devicePixelRatio();
    if (m_fit == Fit::Stretch && !picture.isNull() && picture.deviceIndependentSize() != QSizeF(size())) {
        m_scaled = picture.scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    } else {
        m_scaled = picture;
    }
    refresh();
}

void Picture::paint(QPainter &painter) const
{
    if (!m_scaled.isNull())
        painter.drawPixmap(0, 0, m_scaled);
}

} // namespace toolkit
