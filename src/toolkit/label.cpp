#include "label.h"

#include <QPainter>

namespace toolkit {

Label::Label(QWidget *parent, const QRect &rect, const QString &text, const QFont &font, const QColor &colour,
             Qt::Alignment alignment)
    : Element(parent, rect), m_text(text), m_colour(colour), m_alignment(alignment)
{
    setFont(font);
}

void Label::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    refresh();
}

void Label::paint(QPainter &painter) const
{
    painter.setPen(m_colour);
    painter.drawText(rect(), int(m_alignment | Qt::AlignTop | Qt::TextWordWrap), m_text);
}

} // namespace toolkit
