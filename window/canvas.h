#pragma once

#include "elements.h"

#include <QPixmap>
#include <QWidget>

#include <array>

namespace dormivista {

struct CanvasLabel;
struct CanvasPicture;

// The main tab, TabSheet1: paints its pictures and labels from the model, back to front, each
// clipped to its own bounds. The control panel is a child widget and so lies above them all.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    Canvas(const Elements &model, QWidget *parent);

    // Asks for a repaint of the bounds of each element whose looks differ between the two
    // states of the model.
    void updateChanged(const Elements &before, const Elements &after);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLabel(QPainter &painter, const QRect &bounds, const CanvasLabel &element) const;
    void paintPicture(QPainter &painter, const QRect &bounds, const CanvasPicture &element);

    const Elements &m_model;
    std::array<QPixmap, 4> m_pictures;
};

} // namespace dormivista
