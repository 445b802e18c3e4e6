#include "picture.h"

#include <QPainter>

namespace toolkit {

Picture::Picture(QWidget *parent, const QRect &rect, Fit fit) : Element(parent, rect), m_fit(fit)
{
}

void Picture::setPicture(const QPixmap &picture)
{
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    rescale();
    refresh();
}

void Picture::rescale()
{
    // A picture for a denser screen (device pixel ratio 2) is stretched to as many device
    // pixels, so that it stays as sharp as the screen allows.
    const qreal ratio = m_picture.devicePixelRatio();
    if (m_fit == Fit::Stretch && !m_picture.isNull() && m_picture.deviceIndependentSize() != QSizeF(size())) {
        m_scaled = m_picture.scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    } else {
        m_scaled = m_picture;
    }
    // A picture without transparency that fills the element hides what lies beneath it:
    // Qt then need not paint that first (the animation frames are such pictures).
    const bool opaque = !m_scaled.isNull() && !m_scaled.hasAlphaChannel()
                        && m_scaled.deviceIndependentSize() == QSizeF(size());
    setAttribute(Qt::WA_OpaquePaintEvent, opaque && !isPaintedByClientArea());
}

void Picture::resizeEvent(QResizeEvent *)
{
    rescale();
}

void Picture::paint(QPainter &painter) const
{
    if (!m_scaled.isNull())
        painter.drawPixmap(0, 0, m_scaled);
}

} // namespace toolkit
