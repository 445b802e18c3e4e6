#pragma once
// Accessible names, roles, states and actions for the toolkit's windows and elements,
// so that screen readers and other assistive tools can read and work the skinned
// windows, whose buttons are bare hotspots over a picture.
//
// Elements are described by a table keyed by their window's class and their object
// name; an accessibleName or accessibleDescription set on a widget takes precedence.
// Undescribed pictures and shapes are unnamed graphics, undescribed labels static
// texts named by their text.

namespace toolkit {

// Installs the factory through which QAccessible creates the interfaces of the
// toolkit's classes. Safe to call more than once, and before the application exists.
bool installAccessibility();

namespace detail {
// Including this header into the program installs the factory before main() runs.
inline const bool accessibilityInstalled = installAccessibility();
} // namespace detail

} // namespace toolkit
