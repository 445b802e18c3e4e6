#pragma once
// A label: text in one colour and font over a transparent background, word-wrapped
// inside its rectangle and cut off at the bottom edge. With a role, assistive tools read its
// text and hear of its changes.
#include "element.h"

#include <QColor>
#include <QFont>
#include <QTextLayout>

namespace toolkit {

class Label : public Element
{
    Q_OBJECT
public:
    Label(Container *container, const QRect &rect, const QString &text, const QFont &font, const QColor &colour,
          Qt::Alignment alignment);

    QString text() const { return m_text; }
    void setText(const QString &text);
    const QFont &font() const { return m_font; }
    const QColor &colour() const { return m_colour; }
    Qt::Alignment alignment() const { return m_alignment; }

    void paint(QPainter &painter) const override;
    QString accessibleName() const override;
    QString accessibleText() const override { return m_text; }
    bool hasAccessibleText() const override { return true; }
    // The text as it is painted, in the label's coordinates: where the character at OFFSET
    // stands (nothing outside the text), and which character stands at POINT (-1: none).
    QRect characterRect(int offset) const;
    int characterAt(QPoint point) const;

private:
    // Laid out when first painted or asked after a change: a label off the screen changes its
    // text on every clock tick and is never painted meanwhile.
    const QTextLayout &layout() const;

    mutable QTextLayout m_layout; // of the text, wrapped at the label's width
    mutable bool m_laidOut = false;
    QString m_text;
    QFont m_font;
    QColor m_colour;
    Qt::Alignment m_alignment;
};

} // namespace toolkit
