#pragma once
// The art program: draws every built-in picture at build time. Each function
// writes its window's pictures into a subfolder of dir and throws on failure.
#include <QString>

namespace art {

void drawMainPictures(const QString &dir);     // main/
void drawMessagePictures(const QString &dir);  // msg/
void drawCloseUpPictures(const QString &dir);  // zoom/

} // namespace art
