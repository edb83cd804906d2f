#pragma once

#include "definition.h"
#include "elements.h"

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <span>

namespace dormivista {

// The main tab, TabSheet1: paints its pictures and labels from the model, back to front, each
// clipped to its own bounds. The control panel is a child widget and so lies above them all.
//
// Everything a tick can draw is made ready when the canvas is built: the fonts at every size the
// exercise sets, the letters of every caption it shows, drawn once into pictures that each
// frame reuses, and the pictures in the screen's pixel format. While the ticks run and the
// canvas is told how to foresee the next tick's model, the next tick's frame is drawn as soon
// as the current one is shown: everything below the flash picture, the one element that
// depends on the tick's own clock reading, goes into a frame kept aside. When the tick comes and
// the model is what was foreseen, its repaint copies the changed pixels from that frame and
// adds the flash when it is drawn. A tick is repainted as one rectangle, so that it reaches the
// window system in one piece.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    // Paints the given elements, bottom to top: the main tab's unless a test gives others.
    Canvas(const Elements &model, QWidget *parent,
           std::span<const CanvasElement> elements = kWindow.canvas);

    // The model as the next tick will leave it, given the model now; its flash picture does
    // not matter.
    using Foresight = std::function<Elements()>;
    void setForesight(Foresight next);

    // Asks for a repaint of the bounds of each element whose looks differ between the two
    // states of the model, as one rectangle, of which only the changed pixels are drawn anew.
    void updateChanged(const Elements &before, const Elements &after);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void warmUp();
    // Draws the next frame once the events at hand are done, while the ticks run.
    void scheduleNext();
    // Draws the next tick's frame below the flash into m_next, repainting only what differs
    // from the frame it holds.
    void prepareNext();
    bool foreseen() const;
    void paintElements(QPainter &painter, const Elements &model, const QRect &area,
                       std::size_t from, std::size_t to);
    void paintLabel(QPainter &painter, const QRect &bounds, const CanvasLabel &element,
                    const Label &label, bool coversOthers) const;
    void paintPicture(QPainter &painter, const QRect &bounds, const CanvasPicture &element);

    const Elements &m_model;
    std::span<const CanvasElement> m_elements;
    std::array<QPixmap, 4> m_pictures;
    Foresight m_foresight;
    // The index of the flash picture in the stacking order.
    std::size_t m_flash;
    // The next frame below the flash, and the state of the model it shows.
    QImage m_next;
    Elements m_nextState;
    bool m_nextValid = false;
    bool m_preparing = false;
    // The rectangle asked for since the last paint, and the pixels within it that change.
    QRect m_requested;
    QRegion m_changed;
};

} // namespace dormivista
