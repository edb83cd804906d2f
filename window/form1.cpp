#include "form1.h"

#include "canvas.h"
#include "definition.h"
#include "fixedsizekeeper.h"
#include "helppage.h"
#include "pagecontrol.h"
#include "pictures.h"
#include "placement.h"
#include "ticksource.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

#ifdef DORMIVISTA_HAVE_XCB
#include <xcb/xproto.h>
#endif

namespace dormivista {

namespace {

int logicalDpi()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
}

QLabel *webAddressPanel(QWidget *form)
{
    auto *panel = new QLabel(kWebAddress, form);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setGeometry(kPanel2Rect);
    panel->setAlignment(Qt::AlignCenter);
    QFont underlined = windowFont();
    underlined.setUnderline(true);
    panel->setFont(underlined);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, color(Color::clBlue));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    return panel;
}

TickSource *timer(QObject *form, const char *name)
{
    auto *source = new TickSource(form);
    source->setObjectName(QLatin1StringView(name));
    return source;
}

} // namespace

TForm1::TForm1(Clock clock, int timeLimitMs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_exercise(logicalDpi(), std::move(clock))
{
    m_exercise.Timer3.Interval = timeLimitMs;
    if (QApplication::style()->name() != QLatin1StringView("windows")) {
        QApplication::setStyle(QStringLiteral("Windows"));
    }
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);
    setWindowIcon(programIcon());
    setFixedSize(kClientSize);
    new FixedSizeKeeper(this);
    setFont(windowFont());
    QPalette cream = QApplication::palette();
    cream.setColor(QPalette::Window, color(Color::clCream));
    setPalette(cream);

    m_pages = new PageControl(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setGeometry(kPageControlRect);
    m_canvas = new Canvas(m_exercise, nullptr);
    m_canvas->setObjectName(QStringLiteral("TabSheet1"));
    m_pages->addPage(m_canvas, QString::fromStdString(m_exercise.TabSheet1.Caption));
    m_pages->addPage(buildHelpPage(), QString::fromStdString(m_exercise.TabSheet2.Caption));
    m_panel = buildControlPanel(m_canvas);
    m_panel2 = webAddressPanel(this);

    m_timer1 = timer(this, "Timer1");
    m_timer3 = timer(this, "Timer3");
    m_timer1->apply(m_exercise.Timer1.Enabled, m_exercise.Timer1.Interval);
    m_timer3->apply(m_exercise.Timer3.Enabled, m_exercise.Timer3.Interval);

    connect(m_panel.Button3, &QPushButton::clicked, this, [this] { run(&Exercise::Button3Click); });
    connect(m_panel.Button5, &QPushButton::clicked, this, [this] { run(&Exercise::Button5Click); });
    connect(m_timer1, &TickSource::tick, this, [this] { run(&Exercise::Button1Click); });
    connect(m_timer3, &TickSource::tick, this, [this] { run(&Exercise::Button8Click); });

    // One key ends the exercise at once, whatever has the focus: a person who feels unwell
    // should not have to hunt for the close box.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::ApplicationShortcut);
    connect(escape, &QShortcut::activated, this, [this] { end(0); });
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_framed) {
        centre();
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    end(0);
}

// On X11 the window manager frames the window some time after it is shown, even after its first
// paint: it reparents the window, moves it and announces the frame in a property of the window.
// Qt reads the frame anew after each of these, so look once Qt has handled the event.
bool TForm1::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef DORMIVISTA_HAVE_XCB
    if (!m_framed && eventType == "xcb_generic_event_t") {
        switch (static_cast<const xcb_generic_event_t *>(message)->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
            QMetaObject::invokeMethod(this, &TForm1::centreOnceFramed, Qt::QueuedConnection);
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
void TForm1::centreOnceFramed()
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

void TForm1::centre()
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
