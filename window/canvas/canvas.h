// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "definition.h"
#include "elements.h"
#include "labelline.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>
#include <span>
#include <vector>

namespace dormivista {

// The main tab, TabSheet1: paints its pictures and labels from the model, back to front, each
// clipped to its own bounds. The control panel is a child widget and so lies above them all.
//
// Everything a tick can show is drawn before the exercise starts and kept by the canvas: every
// state in which the exercise's repertoire says a label can show, as the device pixels of its
// letters, and every picture in the pixel format of the window's image. What the first frame
// shows is drawn when the canvas is built; the rest after the first paint, a few milliseconds at
// a time between the events of the loop, so that it delays neither a frame nor a click, and at
// once by prepareAll() where the start comes first. A paint only composes those images, back
// to front, in device pixels: it lays out, measures and converts nothing. A change of the model
// asks for one rectangle, around every device pixel whose colour may change.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    // Paints the given elements, bottom to top: the main tab's unless a test gives others. The
    // model outlives the canvas.
    Canvas(const Elements &model, QWidget *parent,
           std::span<const CanvasElement> elements = kWindow.canvas);

    // Asks for a repaint of one rectangle, around the device pixels that may change between
    // the model as the canvas last asked to show it and the model now: the letters before and
    // after of each label whose looks differ (the whole bounds of an opaque one that appears or
    // disappears) and the part of its bounds that each picture shown or hidden covers. Since
    // the canvas keeps its own record of what it showed, a change that came by without a call
    // here is still repainted with the next.
    void updateChanged(const Elements &now);

    // Draws now whatever the exercise can show and is not drawn yet.
    void prepareAll();
    // Everything the exercise can show is drawn.
    bool isPrepared() const { return m_pending.empty(); }

    // Label lines and pictures drawn on demand, because the repertoire did not name them, the
    // screen's pixels changed, or they were asked for before they were drawn: none while the
    // exercise runs on one screen.
    int linesDrawnLate() const { return m_drawnLate; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What one label has been drawn as, each state once.
    struct Line
    {
        Label state;
        LineImage image;
    };
    struct Drawn
    {
        // In device pixels.
        QRect bounds;
        // A picture, in the window's pixel format.
        QImage picture;
        // A label's lines.
        std::vector<Line> lines;
    };

    // One piece of what the exercise can show: a picture, or a label's line in one state.
    struct Piece
    {
        std::size_t index;
        // None for a picture.
        std::optional<Label> state;
    };

    // Draws, for the given ratio and window-text colour, what the model shows now, and leaves
    // the rest of what the repertoire names to be drawn later.
    void prepare(qreal ratio, const QColor &windowText);
    // Draws pending pieces for about the given time, at least one.
    void prepareSome(std::chrono::microseconds budget);
    void draw(const Piece &piece);
    // The label's line in the given state, drawn now if it has not been drawn yet.
    const LineImage &line(std::size_t index, const Label &label);
    const LineImage *findLine(std::size_t index, const Label &label) const;
    const LineImage &drawLine(std::size_t index, const Label &label);
    // The element's picture, drawn now if it has not been drawn yet.
    const QImage &picture(std::size_t index);
    void compose(QPainter &painter, const QRect &area);
    // The device pixels of the element whose colour may change from before to after.
    QRect changedPixels(std::size_t index, const Elements &before, const Elements &after);

    const Elements &m_model;
    std::span<const CanvasElement> m_elements;
    std::vector<Drawn> m_drawn;
    qreal m_ratio = 0;
    QColor m_windowText;
    // The model as the canvas last asked to show it.
    Elements m_shown;
    // What the exercise can show and is not drawn yet, drawn while the loop is idle.
    std::vector<Piece> m_pending;
    QTimer m_preparing;
    int m_drawnLate = 0;
    bool m_prepared = false;
};

} // namespace dormivista
