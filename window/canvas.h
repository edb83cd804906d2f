#pragma once

#include "elements.h"

#include <QPixmap>
#include <QWidget>

#include <array>

namespace dormivista {

struct CanvasElement;

// The main tab, TabSheet1: paints its pictures and labels from the model, back to front, each
// clipped to its own bounds. The control panel is a child widget and so lies above them all.
//
// Everything a tick can draw is made ready when the canvas is built: the fonts at every size the
// exercise sets, the letters of every caption it shows, drawn once into pictures that each
// frame reuses, and the pictures in the screen's pixel format. A tick's frame then only copies
// pixels, and it is repainted as one rectangle, so that it reaches the window system in one
// piece.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    Canvas(const Elements &model, QWidget *parent);

    // Asks for a repaint of the bounds of each element whose looks differ between the two
    // states of the model, as one rectangle.
    void updateChanged(const Elements &before, const Elements &after);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void warmUp();
    void paintLabel(QPainter &painter, const CanvasElement &element, const Label &label,
                    bool coversOthers) const;
    void paintPicture(QPainter &painter, const CanvasElement &element);

    const Elements &m_model;
    std::array<QPixmap, 4> m_pictures;
};

} // namespace dormivista
