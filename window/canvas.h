#pragma once

#include "exercise.h"

#include <QImage>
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
// frame reuses, and the pictures in the screen's pixel format. While the ticks run, the next
// tick's frame is drawn as soon as the current one is shown: the tick's rules are played ahead
// on a copy of the model, and everything below the flash picture, the one element that depends
// on the tick's own clock reading, is drawn into a frame kept aside. When the tick comes and
// the model is what was foreseen, its repaint copies that frame and adds the flash when it is
// drawn. A tick is repainted as one rectangle, so that it reaches the window system in one
// piece.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    Canvas(const Exercise &model, QWidget *parent);

    // Asks for a repaint of the bounds of each element whose looks differ between the two
    // states of the model, as one rectangle, of which only the changed pixels are drawn anew.
    void updateChanged(const Elements &before, const Elements &after);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void warmUp();
    // Draws the next tick's frame below the flash into m_next, repainting only what differs
    // from the frame it holds.
    void prepareNext();
    // Draws the next frame once the events at hand are done, while the ticks run.
    void scheduleNext();
    bool foreseen() const;
    void paintElements(QPainter &painter, const Elements &model, const QRect &area,
                       std::size_t from, std::size_t to);
    void paintLabel(QPainter &painter, const CanvasElement &element, const Label &label,
                    bool coversOthers) const;
    void paintPicture(QPainter &painter, const CanvasElement &element);

    const Exercise &m_model;
    std::array<QPixmap, 4> m_pictures;
    // The index of the flash picture in the stacking order.
    std::size_t m_flash;
    // The next frame below the flash, and the state of the model it shows.
    QImage m_next;
    Elements m_nextState;
    bool m_nextValid = false;
    // The rectangle asked for since the last paint, and the pixels within it that change.
    QRect m_requested;
    QRegion m_changed;
    bool m_preparing = false;
};

} // namespace dormivista
