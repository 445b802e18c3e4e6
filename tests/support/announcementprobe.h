#pragma once
// The tests' view of the announcements that wait, which the program itself has no use for.

namespace toolkit {

// Label changes that wait for their announcement (defined beside the announcements).
int pendingAnnouncements();

} // namespace toolkit
