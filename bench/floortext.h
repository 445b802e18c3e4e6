#pragma once
// What the floors write, as the program does: the clock's six fields in the main window and a
// line of the greeting in the message window, in the program's fonts, colours and rectangles
// (src/app/mainwindow.cpp, src/windows/messagewindow.cpp), drawn as its labels draw text.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <array>

namespace floortext {

inline constexpr QColor Grey(0xc0, 0xc0, 0xc0); // both windows' text
inline constexpr int Flags = Qt::AlignTop | Qt::TextWordWrap;

// The clock: hours, minutes, seconds, day, month, year, in client coordinates.
inline constexpr int FieldCount = 6;
inline constexpr std::array<QRect, FieldCount> ClockBoxes = {{
    {596, 278, 33, 21}, {639, 278, 33, 21}, {689, 278, 33, 21},
    {596, 307, 33, 21}, {640, 307, 33, 21}, {684, 307, 44, 21},
}};
inline constexpr int ClockFlags = Flags | Qt::AlignHCenter;

inline QFont clockFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(19);
    font.setBold(true);
    return font;
}

// The six texts, one day further at each tick (the program's start scale), months of 30 days.
class Clock
{
public:
    const QString &text(int field) const { return m_texts.at(size_t(field)); }
    void tick()
    {
        ++m_days;
        m_texts[3] = QString::number(m_days % 30 + 1);
        m_texts[4] = QString::number(m_days / 30 % 12 + 1);
        m_texts[5] = QString::number(4000 + m_days / 360);
    }

private:
    std::array<QString, FieldCount> m_texts = {QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("00"),
                                               QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4000")};
    int m_days = 0;
};

// The message window's text, beside its 70 x 100 picture.
inline constexpr QRect MessageBox(71, 20, 221, 55);
inline constexpr int MessageFlags = Flags | Qt::AlignLeft;

inline QString messageLine()
{
    return QStringLiteral("Toto je TOP SECRET pracovní verze, spousta věcí nefunguje!");
}

inline QFont messageFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

} // namespace floortext
