#pragma once
// What the toolkit tells about its elements as they change, to one listener: assistive tools
// (accessibility.cpp). The elements and windows tell; they never ask who listens.
namespace toolkit {

class Element;

enum class Change {
    Shown,        // the element became visible
    Hidden,       // the element was hidden
    Focus,        // the keyboard's focus came to the element
};

using ChangeListener = void (*)(Element *element, Change change);

// The one listener; null for none.
void listenToChanges(ChangeListener listener);
void tell(Element *element, Change change);

} // namespace toolkit
