#pragma once
// Where things stand in the program's windows, in client coordinates: the one place the tests
// and the benchmark take the points they click and the areas they read. The controls' boxes are
// the windows' own element rectangles (tst_windows and tst_mainwindow check them against the
// windows); the other places are picked on the pictures, where nothing else lies.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <array>

namespace layout {

// The pixel a click aims at in the middle of a box: (left + width / 2, top + height / 2).
constexpr QPoint middle(const QRect &box)
{
    return box.topLeft() + QPoint(box.width() / 2, box.height() / 2);
}

// ---- The main window: outer size and frame -----------------------------------------------

inline constexpr QSize MainSize(800, 600);
inline constexpr int MainFrame = 1;
inline constexpr QRect MainClient(0, 0, 798, 598);

// Its controls, the same in the close-up window: the box that takes the click, and where a
// click aims (on the glyph that both windows' skins draw there).
inline constexpr QRect CloseBox(779, 0, 20, 18); // Image1: ends the program
inline constexpr QPoint CloseGlyph(784, 11);
inline constexpr QRect MinimiseBox(765, 6, 14, 13); // Image2
inline constexpr QPoint MinimiseGlyph(771, 12);
inline constexpr QRect ToolsBox(-1, 517, 95, 82); // Image3, one pixel left of the client area
inline constexpr QPoint Image3(46, 558);          // the picture that brings the message back
// The legend icons pl1i to pl5i; the fourth is double-clicked for the close-up and back.
inline constexpr std::array<QRect, 5> LegendIcons = {{
    {462, 567, 13, 12},
    {508, 567, 14, 14},
    {562, 564, 20, 20},
    {630, 561, 24, 25},
    {736, 567, 13, 14},
}};
inline constexpr QPoint Planet4Icon = middle(LegendIcons[3]);

// The clock: hrs, min and sec above day, month and year.
inline constexpr QRect DateLabels(596, 307, 133, 22); // day, month and year
inline constexpr QRect MinuteLabel(639, 278, 33, 21); // min
inline constexpr QRect SecondLabel(689, 278, 33, 21); // sec
inline constexpr QRect ClockFace(593, 275, 137, 56);  // the six boxes: a Tab stop, where the keyboard starts

// The three time-scale buttons: the face that takes the click, where its outline is drawn.
struct ScaleButton {
    const char *face;
    QRect rect;
};
inline constexpr std::array<ScaleButton, 3> ScaleButtons = {{
    {"10sec", {733, 277, 55, 16}},
    {"10min", {733, 296, 55, 16}},
    {"1den", {733, 315, 55, 16}},
}};
enum Scale { Seconds, Minutes, Days };

// The sun, and the point the bodies' top-left corners circle: its middle as the orbit tick
// reads it (half its width and height from its left and top).
inline constexpr QRect Sun(284, 291, 28, 29);
inline constexpr QPointF OrbitCentre(Sun.left() + Sun.width() / 2.0, Sun.top() + Sun.height() / 2.0);
// pl1 to pl5 where the window declares them, until the first orbit tick.
inline constexpr std::array<QRect, 5> BodyBoxes = {{
    {293, 256, 10, 10},
    {293, 224, 10, 10},
    {292, 186, 14, 14},
    {290, 130, 20, 20},
    {288, 96, 8, 8},
}};

// The portrait picture (Image4).
inline constexpr QRect Portrait(11, 11, 96, 87);

// The skin: the porthole's round opening, and bare places that no element covers.
inline constexpr QPointF PortholeCentre(298, 303);
inline constexpr double PortholeRadius = 220;
inline constexpr QRect OrbitsArea(120, 125, 356, 356);        // planets and sun, inside the opening
inline constexpr QRect SkinMachinery(517, 163, 277, 84);      // the machinery under the skyline display
inline constexpr QRect SkinPortraitPlate(8, 102, 104, 45);    // lamps and a vent under the portrait
inline constexpr QRect SkinBottomPlate(600, 400, 180, 130);   // scratched metal with an engraved border
inline constexpr QRect SkinPlate(480, 360, 300, 180);         // the plate around the bottom one
inline constexpr QRect SkinPatch(48, 160, 64, 64);            // left of the porthole, away from the message
struct Spot {
    const char *name;
    QPoint at;
};
inline constexpr std::array<Spot, 5> BareSkin = {{
    {"skin top bar", {400, 15}},
    {"skin porthole", {150, 300}},
    {"skin bottom plate", {620, 450}},
    {"skin beside the button faces", {730, 300}},
    {"skin bottom left", {200, 590}},
}};

// ---- The close-up window: the main window's size and frame --------------------------------

// Its close and minimise controls and its legend are the main window's (above).
inline constexpr QRect ZoomPlanetBox(27, 391, 240, 180); // anim, the turning planet
inline constexpr QRect ZoomSurface(51, 77, 698, 250);    // Picture1, the panel of the shaded strip
inline constexpr QRect ZoomTopBar(0, 0, 798, 70);
inline constexpr QPoint ZoomBare(400, 450);      // bare background
inline constexpr QPoint ZoomLegendGap(700, 573); // the legend strip between the icons

// ---- The message window: no frame ---------------------------------------------------------

inline constexpr QSize MessageSize(300, 100);
inline constexpr QRect MessageTitleStrip(0, 0, 285, 21); // Image3: a press there drags the window
inline constexpr QRect MessageCloseBox(284, 2, 16, 14);  // Image1
inline constexpr QRect MessageOkBox(93, 76, 110, 21);    // Image2, the "ok" button
inline constexpr QRect MessageCaption(15, 2, 270, 13);   // cpt
inline constexpr QRect MessageText(71, 20, 221, 55);     // txt
inline constexpr QRect MessageSign(0, 0, 70, 100);       // i, the warning sign, and its frames' size
inline constexpr QPoint MessageOk(147, 86);
inline constexpr QPoint MessageClose(292, 8);
inline constexpr QPoint MessageStrip(150, 10);         // where a drag takes the window
inline constexpr QPoint MessageStripOverSign(30, 8);   // the strip where it lies over the sign
inline constexpr QPoint MessageBodyText(150, 40);      // on txt
inline constexpr QPoint MessageSignBody(30, 60);       // the sign below the strip
inline constexpr QPoint MessageBareStrip(250, 88);     // bare background right of ok
inline constexpr QPoint MessageBareLeftOfOk(80, 90);   // bare background left of ok
inline constexpr QPoint MessageRightMargin(296, 50);   // bare background right of the text
inline constexpr QPoint MessageGap(70, 50);            // the column between the sign and the text
// The "ok" row down to the corner, and the title strip's end with its close box: neither
// holds text or the animation, so they tell the window on the screen.
inline constexpr QRect MessageButtonRow(100, 76, 200, 24);
inline constexpr QRect MessageTitleEnd(200, 0, 100, 17);

// ---- Every window: where the keyboard is ------------------------------------------------

// The focus mark: a dotted outline two pixels outside the focused control's box, cut at the
// edges of the client area.
inline QRect focusMark(const QRect &control, const QRect &client)
{
    return control.adjusted(-2, -2, 2, 2) & client;
}

// The controls that Tab goes through in each window, in its order, by the names the tests
// give them (of the time scale's three, only the checked one is a stop).
struct Control {
    const char *name;
    QRect box;
};
inline constexpr std::array<Control, 8> MainControls = {{
    {"minimise", MinimiseBox},
    {"close", CloseBox},
    {"clock", ClockFace},
    {"10sec", ScaleButtons[Seconds].rect},
    {"10min", ScaleButtons[Minutes].rect},
    {"1den", ScaleButtons[Days].rect},
    {"tools", ToolsBox},
    {"planet 4", LegendIcons[3]},
}};
inline constexpr std::array<Control, 3> CloseUpControls = {{
    {"minimise", MinimiseBox},
    {"close", CloseBox},
    {"planet 4", LegendIcons[3]},
}};
inline constexpr std::array<Control, 2> MessageControls = {{
    {"cross", MessageCloseBox},
    {"ok", MessageOkBox},
}};

} // namespace layout
