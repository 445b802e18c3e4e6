#pragma once
// What screen readers and other assistive tools see of the toolkit's windows and elements:
// each window with its title, role and description, and inside it the elements that the
// window gave a role, with their names, states, bounds and their mouse gesture as an action;
// labels with their text. Elements without a role are decoration and left out.
#include <QString>

namespace toolkit {

// Installs the factory through which QAccessible creates those interfaces, the watch on
// whether assistive tools listen, and the listener to the elements' changes (changes.h): a
// label's text reaches assistive tools politely, at most about once a second, several
// changes of one label as one, and at once when the user's own input caused them. Safe to call more than once, and before the application exists.
void installAccessibility();

// Whether assistive tools listen: Qt's accessibility is active (QAccessible::isActive(), as it
// tells its activation observers). What serves only them is skipped while it is not.
bool assistiveToolsListen();

} // namespace toolkit
