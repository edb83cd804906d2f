// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow.h"

#include "binding.h"
#include "canvas.h"
#include "controlpanel.h"
#include "definition.h"
#include "fixedsizekeeper.h"
#include "helppage.h"
#include "pagecontrol.h"
#include "placement.h"
#include "rowbuilder.h"
#include "screencheck.h"
#include "screensaver.h"
#include "stacking.h"
#include "taskbarprogress.h"
#include "ticksource.h"
#include "windowplacer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace dormivista {

namespace {

int logicalDpi()
{
    return soundDpi(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
}

TickSource *timer(QObject *form, const char *name)
{
    auto *source = new TickSource(form);
    source->setObjectName(QLatin1StringView(name));
    return source;
}

} // namespace

MainWindow::MainWindow(Clock clock, int timeLimitMs, QWidget *parent)
    : MainWindow(SessionBus(), std::move(clock), timeLimitMs, parent)
{}

// A fixed single border with the system menu and the minimise box, on top of the others. Windows
// gives a window a sizing frame unless it is told that the size is fixed; the other platforms
// take the fixed size from setFixedSize() and ignore that hint.
MainWindow::MainWindow(SessionBus bus, Clock clock, int timeLimitMs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_exercise(logicalDpi(), std::move(clock), timeLimitMs)
{
    const FormDefinition &form = kWindow.Form1;
    warnIfNotKeptOnTop();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(form.title.toString());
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
    buildControlPanel(canvas, model);
    // The widgets on the window itself (the web-address panel), made last so that they lie
    // over the page control.
    buildRows(this);

    m_binding =
        new Binding(m_exercise, {.window = this,
                                 .pages = pages,
                                 .canvas = canvas,
                                 .controlPanel = builtWidget<QWidget>(this, Role::ControlPanel),
                                 .startButton = builtWidget<QPushButton>(this, Role::StartButton),
                                 .modeButton = builtWidget<QPushButton>(this, Role::ModeButton),
                                 .webAddress = builtWidget<QLabel>(this, Role::WebAddress),
                                 .tickTimer = timer(this, "Timer1"),
                                 .timeLimit = timer(this, "Timer3")});

    // One key ends the exercise at once, whatever has the focus: a person who feels unwell
    // should not have to hunt for the close box.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::ApplicationShortcut);
    connect(escape, &QShortcut::activated, m_binding, [this] { m_binding->end(0); });

    // Ten minutes of staring without input: the screen saver stays off while they run.
    ScreenSaverHold *saver = makeScreenSaverHold(bus, this);
    connect(m_binding, &Binding::exerciseStarted, saver, &ScreenSaverHold::hold);
    connect(m_binding, &Binding::ending, saver, &ScreenSaverHold::release);
    // The time passed, on the program's taskbar entry from the start to the end.
    if (TaskbarProgress *progress = makeTaskbarProgress(bus, this)) {
        connect(m_binding, &Binding::exerciseStarted, progress, &TaskbarProgress::start);
        connect(m_binding, &Binding::ending, progress, &TaskbarProgress::finish);
    }

    // The form's children keep their places in content of the form's size, centred where the
    // window manager keeps the window at another size.
    auto *layout = new CentredLayout(form.clientSize, this);
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            layout->addWidget(child);
        }
    }
    m_placer = new WindowPlacer(this);
}

bool MainWindow::exerciseRunning() const
{
    return m_binding->exerciseRunning();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    m_binding->end(0);
}

bool MainWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    m_placer->nativeEvent(eventType, message);
    return QWidget::nativeEvent(eventType, message, result);
}

} // namespace dormivista
