#pragma once

#include <QProxyStyle>

namespace dormivista {

// Qt's classic "Windows" look, with the frames of panels and group boxes drawn on whole device
// pixels. At a fractional device-pixel ratio (1.25 at 120 dpi) a frame's one-pixel lines fall
// between device pixels, and the line along its right or bottom edge can land outside the
// widget and vanish; here the frame's rectangle is rounded to device pixels first and the
// lines drawn in whole device pixels (the ratio rounded, at least one), so every frame keeps
// its four edges. At whole ratios it draws as the classic style does.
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

} // namespace dormivista
