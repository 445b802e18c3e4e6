#pragma once
// What screen readers and other assistive tools see of the toolkit's windows and elements:
// each window with its title, role and description, and inside it the elements that the
// window gave a role, with their names, states, bounds and their mouse gesture as an action;
// labels, and elements given a text to read, with their text; a group of choices as a named
// group. Elements without a role are decoration and left out.
#include <QString>

namespace toolkit {

// Installs the factory through which QAccessible creates those interfaces, the watch on
// whether assistive tools listen, and the listener to the elements' changes (changes.h):
// shown and hidden elements, checked choices and the keyboard's focus reach assistive tools;
// a text that changes is read when asked, never announced. Safe to call more than once, and
// before the application exists.
void installAccessibility();

// Whether assistive tools listen: Qt's accessibility is active (QAccessible::isActive(), as it
// tells its activation observers). What serves only them is skipped while it is not.
bool assistiveToolsListen();

} // namespace toolkit
