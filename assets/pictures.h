#pragma once
// The built-in pictures, embedded as Qt resources by the build.
#include <QIcon>
#include <QPixmap>

namespace pictures {

// Decodes a built-in picture; a missing or broken one is a run-time error. Where the
// application has a screen of more than 1x density, it is the picture's @2x version with
// a device pixel ratio of 2: the same logical size, drawn with every device pixel.
QPixmap load(const char *path);

// The application's icon, at each size that the windows carry.
QIcon applicationIcon();

namespace main {
inline constexpr auto Skin = ":/main/skin.jpg";        // 800 x 600
inline constexpr auto Image5 = ":/main/image5.jpg";    // 257 x 84, industrial skyline
inline constexpr auto Image4 = ":/main/image4.jpg";    // 96 x 87, portrait
inline constexpr auto Image3 = ":/main/image3.jpg";    // 95 x 82, tools icon
inline constexpr auto Planet1 = ":/main/planet1.gif";  // 48 x 48, dark green
inline constexpr auto Planet4 = ":/main/planet4.gif";  // 47 x 49, reddish brown
} // namespace main

namespace msg {
inline constexpr auto Background = ":/msg/background.jpg"; // 300 x 100
inline constexpr const char *Frames[4] = {":/msg/frame1.jpg", ":/msg/frame2.jpg", ":/msg/frame3.jpg",
                                          ":/msg/frame4.jpg"}; // 70 x 100
} // namespace msg

namespace zoom {
inline constexpr auto Background = ":/zoom/background.jpg"; // 800 x 600
inline constexpr auto Surface = ":/zoom/surface.jpg";       // 700 x 250
inline constexpr const char *Frames[4] = {":/zoom/planet1.jpg", ":/zoom/planet2.jpg", ":/zoom/planet3.jpg",
                                          ":/zoom/planet4.jpg"}; // 240 x 180
// Shading levels, 50 x 250 each, indexed by percent / 25.
inline constexpr const char *Shade[4] = {":/zoom/shade0.gif", ":/zoom/shade25.gif", ":/zoom/shade50.gif",
                                         ":/zoom/shade75.gif"};
} // namespace zoom

} // namespace pictures
