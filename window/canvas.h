#pragma once

#include "definition.h"
#include "elements.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <span>

namespace dormivista {

// The main tab, TabSheet1: paints its pictures and labels from the model, back to front, each
// clipped to its own bounds. The control panel is a child widget and so lies above them all.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    // Paints the given elements, bottom to top: the main tab's unless a test gives others.
    Canvas(const Elements &model, QWidget *parent,
           std::span<const CanvasElement> elements = kWindow.canvas);

    // Asks for a repaint of the bounds of each element whose looks differ between the two
    // states of the model.
    void updateChanged(const Elements &before, const Elements &after);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLabel(QPainter &painter, const QRect &bounds, const CanvasLabel &element) const;
    void paintPicture(QPainter &painter, const QRect &bounds, const CanvasPicture &element);

    const Elements &m_model;
    std::span<const CanvasElement> m_elements;
    std::array<QPixmap, 4> m_pictures;
};

} // namespace dormivista
