// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QProxyStyle>

namespace dormivista {

// Qt's classic "Windows" look, with its frames kept whole at every screen density. At a
// device-pixel ratio other than 1 the one-pixel lines of the classic frames fall between device
// pixels (at 1.25 and 1.75) or are drawn one device pixel thin (buttons at 2): a side can lose
// a line, blend it with its neighbour, or differ from the opposite side. Here the frames of
// panels, group boxes, buttons and the page control's pane are drawn as at 96 dpi and then
// magnified onto the device pixels the frame covers whole: every line of the 96-dpi frame
// becomes a solid line as many device pixels wide as the ratio rounded (at least one), on all
// four sides alike, and the corners meet as they do at 96 dpi.
class ClassicStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ClassicStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

// Makes ClassicStyle the application's style, unless it already is.
void useClassicStyle();

// What gives the window its look and its places, for the program and for the tool that writes
// the places down: the built-in faces the system lacks, registered, and the classic style.
// Call once the application exists and before the window is made.
void useTheProgramsLook();

// The program's icon, in all the sizes it is made in: the application's, which every window
// of it shows.
QIcon programIcon();

} // namespace dormivista
