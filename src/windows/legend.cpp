/*
 * Looks up a body's look and box in the header's tables and builds the matching picture or circle
 * element.
 */
#include "legend.h"

toolkit::Element *legend::addIcon(toolkit::Window *window, int body)
{
    // Body 4 reads entry 3; body 0 wraps to a huge index, so at() throws.
    const BodyLook &look = Looks.at(size_t(body - 1));
    const QRect &rect = IconRects.at(size_t(body - 1));
    toolkit::Element *icon = nullptr;
    if (look.picture) {
        auto *picture = new toolkit::Picture(window, rect, toolkit::Picture::Fit::Stretch);
        picture->setPicture(pictures::load(look.picture));
        icon = picture;
    } else {
        icon = new toolkit::Shape(window, rect, toolkit::Shape::Kind::Circle, Qt::black, look.fill);
    }
    icon->setObjectName(QStringLiteral("pl%1i").arg(body));
    return icon;
}
