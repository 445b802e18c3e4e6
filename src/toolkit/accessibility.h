#pragma once
// What screen readers and other assistive tools see of the toolkit's windows and elements:
// each window with its title, role and description, and inside it the elements that the
// window gave a role, with their names, states, bounds and their mouse gesture as an action.
// Elements without a role are decoration and left out.

namespace toolkit {

// Installs the factory through which QAccessible creates those interfaces. Safe to call more
// than once, and before the application exists.
void installAccessibility();

} // namespace toolkit
