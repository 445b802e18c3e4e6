#pragma once
// What the toolkit tells about its elements as they change, to one listener: assistive tools
// (accessibility.cpp). The elements and windows tell; they never ask who listens.
class QObject;

namespace toolkit {

enum class Change {
    Shown,   // the element became visible
    Hidden,  // the element was hidden
    Focus,   // the keyboard's focus came to the element
    Blocked, // the window became blocked, or was blocked and is no more (modality.h)
};

// OBJECT is an element, or a window for Blocked.
using ChangeListener = void (*)(QObject *object, Change change);

// The one listener; null for none.
void listenToChanges(ChangeListener listener);
void tell(QObject *object, Change change);

} // namespace toolkit
