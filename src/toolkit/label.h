#pragma once
// A label: text in one colour and font over a transparent background, word-wrapped
// inside its rectangle and cut off at the bottom edge.
#include "element.h"

namespace toolkit {

class Label : public Element
{
    Q_OBJECT
public:
    Label(QWidget *parent, const QRect &rect, const QString &text, const QFont &font, const QColor &colour,
          Qt::Alignment alignment);

    QString text() const { return m_text; }
    void setText(const QString &text);

    void paint(QPainter &painter) const override;

private:
    QString m_text;
    QColor m_colour;
    Qt::Alignment m_alignment;
};

} // namespace toolkit
