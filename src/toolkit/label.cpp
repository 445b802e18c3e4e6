/*
 * Draws, measures and hit-tests text from one cached QTextLayout, so the character positions it
 * reports match what is painted. Painting and both character queries go through layout(), which
 * lays the text out on demand; setText() only stores the new string, marks the layout stale and
 * asks for a refresh. Offsets count the UTF-16 units of the stored text.
 */
#include "label.h"

#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <utility>

namespace toolkit {

Label::Label(Container *container, const QRect &rect, const QString &text, const QFont &font, const QColor &colour,
             Qt::Alignment alignment)
    : Element(container, rect), m_text(text), m_font(font), m_colour(colour), m_alignment(alignment)
{
}

// Word-wrapped at the label's width, each line aligned, from the top down, line under line:
// where QPainter::drawText() puts them.
const QTextLayout &Label::layout() const
{
    // Reads the flag and sets it in one step, so only the first call after a change lays the text
    // out.
    if (std::exchange(m_laidOut, true))
        return m_layout;
    QString text = m_text;
    // QTextLayout breaks at line separators, not at newlines; swapping one character for one keeps
    // its offsets equal to those in m_text.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout.setText(text);
    m_layout.setFont(m_font);
    QTextOption option(m_alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    qreal y = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(width());
        line.setPosition({0, y});
        y += line.height();
    }
    m_layout.endLayout();
    return m_layout;
}

void Label::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_laidOut = false;
    refresh();
}

void Label::paint(QPainter &painter) const
{
    painter.save();
    painter.setClipRect(rect(), Qt::IntersectClip); // accents and the last line stop at its edges
    painter.setPen(m_colour);
    layout().draw(&painter, {0, 0});
    painter.restore();
}

QRect Label::characterRect(int offset) const
{
    const QTextLine line = layout().lineForTextPosition(offset);
    if (!line.isValid() || offset < 0 || offset >= m_text.size())
        return {};
    const qreal left = line.cursorToX(offset);
    // In right-to-left text the next cursor position lies to the left: edges 40 and 32 give a
    // rectangle from 32, 8 wide.
    const qreal right = line.cursorToX(offset + 1);
    return QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height()).toAlignedRect();
}

int Label::characterAt(QPoint point) const
{
    const QTextLayout &laidOut = layout();
    for (int i = 0; i < laidOut.lineCount(); ++i) {
        const QTextLine line = laidOut.lineAt(i);
        if (line.rect().contains(point))
            return line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
    }
    return -1;
}

QString Label::accessibleName() const
{
    const QString name = Element::accessibleName();
    return name.isEmpty() ? m_text : name;
}

} // namespace toolkit
