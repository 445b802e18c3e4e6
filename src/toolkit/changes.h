#pragma once
// What the toolkit tells about its elements as they change, to one listener: assistive tools
// (accessibility.cpp). The elements and windows tell; they never ask who listens.
class QString;

namespace toolkit {

class Element;

enum class Change {
    Shown,        // the element became visible
    Hidden,       // the element was hidden
    Text,         // a label's text changed; OLD is the text before
    Focus,        // the keyboard's focus came to the element
    InputHandled, // a handler of the user's input has run (no element)
};

using ChangeListener = void (*)(Element *element, Change change, const QString &old);

// The one listener; null for none.
void listenToChanges(ChangeListener listener);
void tell(Element *element, Change change);
void tell(Element *element, Change change, const QString &old);

} // namespace toolkit
