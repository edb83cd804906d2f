#include "mainwindow.h"

#include "binding.h"
#include "canvas.h"
#include "definition.h"
#include "fixedsizekeeper.h"
#include "helppage.h"
#include "pagecontrol.h"
#include "pictures.h"
#include "placement.h"
#include "screencheck.h"
#include "ticksource.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QWindow>

#ifdef DORMIVISTA_HAVE_XCB
#include <xcb/xproto.h>
#endif

namespace dormivista {

namespace {

int logicalDpi()
{
    return soundDpi(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
}

QLabel *webAddressPanel(QWidget *form)
{
    const WidgetDefinition &definition = kWindow.Panel2;
    auto *panel = new QLabel(definition.caption.toString(), form);
    applyDefinition(panel, definition);
    panel->setAlignment(definition.alignment);
    return panel;
}

TickSource *timer(QObject *form, const char *name)
{
    auto *source = new TickSource(form);
    source->setObjectName(QLatin1StringView(name));
    return source;
}

} // namespace

MainWindow::MainWindow(Clock clock, int timeLimitMs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_exercise(logicalDpi(), std::move(clock), timeLimitMs)
{
    const FormDefinition &form = kWindow.Form1;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(form.title.toString());
    setWindowIcon(programIcon());
    setFixedSize(form.clientSize);
    new FixedSizeKeeper(this);
    setFont(dormivista::font(form.font));
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, color(form.background));
    setPalette(palette);

    const Elements &model = m_exercise.elements();
    auto *pages = new PageControl(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->setGeometry(kWindow.PageControl1);
    auto *canvas = new Canvas(model, nullptr);
    canvas->setObjectName(QStringLiteral("TabSheet1"));
    pages->addPage(canvas, QString::fromStdString(model.mainTab.caption));
    pages->addPage(buildHelpPage(), QString::fromStdString(model.helpTab.caption));
    const ControlPanel panel = buildControlPanel(canvas, model);

    m_binding = new Binding(m_exercise, {.window = this,
                                         .pages = pages,
                                         .canvas = canvas,
                                         .panel = panel,
                                         .webAddress = webAddressPanel(this),
                                         .tickTimer = timer(this, "Timer1"),
                                         .timeLimit = timer(this, "Timer3")});

    // One key ends the exercise at once, whatever has the focus: a person who feels unwell
    // should not have to hunt for the close box.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::ApplicationShortcut);
    connect(escape, &QShortcut::activated, m_binding, [this] { m_binding->end(0); });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_framed) {
        centre();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    m_binding->end(0);
}

// On X11 the window manager frames the window some time after it is shown, even after its first
// paint: it reparents the window, moves it and announces the frame in a property of the window.
// Qt reads the frame anew after each of these, so look once Qt has handled the event.
bool MainWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef DORMIVISTA_HAVE_XCB
    if (!m_framed && eventType == "xcb_generic_event_t") {
        switch (static_cast<const xcb_generic_event_t *>(message)->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
            QMetaObject::invokeMethod(this, &MainWindow::centreOnceFramed, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
#endif
    return QWidget::nativeEvent(eventType, message, result);
}

// The window manager frames the window after it is first shown; the window is centred once
// more by its frame as soon as the frame is known, and never again after that.
void MainWindow::centreOnceFramed()
{
    // While the window manager reparents the window, Qt may read the frame of a parent that
    // is not laid out yet; only a believable frame around the whole window is the real one.
    const QWindow *window = windowHandle();
    if (m_framed || !isVisible() || !window) {
        return;
    }
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    if (frame == client || outerSize(frame, client) == outerSize(client, client)) {
        return;
    }
    m_framed = true;
    centre();
}

void MainWindow::centre()
{
    // The frame as the platform knows it now, and placed as a frame: the window manager puts
    // the frame's corner there, whatever Qt has seen of the frame so far.
    QWindow *window = windowHandle();
    const QScreen *primary = QGuiApplication::primaryScreen();
    QList<QRect> screens;
    for (const QScreen *screen : primary->virtualSiblings()) {
        screens.append(screen->geometry());
    }
    window->setFramePosition(centredPosition(outerSize(window->frameGeometry(), window->geometry()),
                                             primary->virtualGeometry(), screens,
                                             primary->geometry()));
}

} // namespace dormivista
