#include "label.h"
#include "accessibility.h"

#include <QPainter>

#include <utility>

namespace toolkit {

Label::Label(Container *container, const QRect &rect, const QString &text, const QFont &font, const QColor &colour,
             Qt::Alignment alignment)
    : Element(container, rect), m_text(text), m_font(font), m_colour(colour), m_alignment(alignment)
{
}

void Label::setText(const QString &text)
{
    if (text == m_text)
        return;
    QString old = std::exchange(m_text, text);
    refresh();
    if (accessibleRole() != QAccessible::NoRole && assistiveToolsListen())
        announceTextChange(this, old);
}

void Label::paint(QPainter &painter) const
{
    painter.save();
    painter.setClipRect(rect(), Qt::IntersectClip); // accents and the last line stop at its edges
    painter.setFont(m_font);
    painter.setPen(m_colour);
    painter.drawText(rect(), int(m_alignment | Qt::AlignTop | Qt::TextWordWrap), m_text);
    painter.restore();
}

QString Label::accessibleName() const
{
    const QString name = Element::accessibleName();
    return name.isEmpty() ? m_text : name;
}

} // namespace toolkit
