// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "definition.h"
#include "fonts.h"
#include "mainwindow.h"
#include "pagecontrol.h"
#include "pictures.h"
#include "placement.h"
#include "style.h"
#include "ticksource.h"

#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>

using namespace dormivista;

namespace {

// A clock fixed at the first millisecond of the day whose flash draw is, or is not, the one
// that shows the flash picture.
Clock fixedClock(bool flash)
{
    std::uint32_t millisecond = 0;
    // The bracket says whether this millisecond's draw is the flash draw, and the loop steps on
    // while that differs from the flag. A value that already fits is kept, so the search can end
    // at 0.
    while ((flashDraw(millisecond) == kFlashDraw) != flash) {
        ++millisecond;
    }
    // The value is captured by copy, because the clock is called long after this function has
    // returned. Each call gives the same millisecond, so a tick's draw does not depend on when the
    // test runs.
    return [millisecond] { return millisecond; };
}

// Reads the visible text through whichever accessor the widget's class has. A widget of another
// class, such as a page or a memo, falls through to its window title, which the rows of
// widgets_data() expect to be empty.
QString caption(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        return button->text();
    }
    if (const auto *box = qobject_cast<const QGroupBox *>(widget)) {
        return box->title();
    }
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        return label->text();
    }
    return widget->windowTitle();
}

// Colours are compared as QRgb, the type QImage::pixel() returns. Comparing QColor objects would
// also compare how the colour was specified.
QRgb rgbOf(Color named)
{
    return color(named).rgb();
}

// The Qt class a row of each kind is built as.
const char *className(Kind kind)
{
    // The names must match what QMetaObject::className() reports, so a widget of a subclass with
    // its own Q_OBJECT does not pass for its base class.
    switch (kind) {
    case Kind::Panel:
        return "QFrame";
    case Kind::GroupBox:
        return "QGroupBox";
    case Kind::Button:
        return "QPushButton";
    case Kind::Text:
        return "QLabel";
    case Kind::Memo:
        return "QPlainTextEdit";
    }
    // A kind outside the enumerators gets an empty name, which equals no class name and so fails
    // the comparison in builtAsDefined().
    return "";
}

} // namespace

// Drives a real, shown MainWindow. Qt Test runs initTestCase() once, then init() and cleanup()
// around each test function, and for a function with a _data() partner around each of its rows, so
// every row starts with a fresh window. The tests click the buttons and emit the timers' tick()
// themselves instead of waiting for an interval, then check widgets, model and grabbed pixels.
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void widgets_data();
    void widgets();
    void builtAsDefined_data();
    void builtAsDefined();
    void helpLines_data();
    void helpLines();
    void memosAreReadOnly();
    void focusOrder();
    void start();
    void firstTick();
    void mode_data();
    void mode();
    void timeLimitEndsAtOnce();
    void escapeEnds_data();
    void escapeEnds();
    void pixels();
    void flashCoversTheTab();
    void repaintsOnlyWhatChanged_data();
    void repaintsOnlyWhatChanged();
    void centring_data();
    void centring();

private:
    // The search covers all descendants of the form but not the form itself. A missing name, or a
    // name whose object is not a T, stops the whole run, so callers use the result without a null
    // check.
    template <typename T = QWidget> T *child(const char *name) const
    {
        auto *widget = m_form->findChild<T *>(QLatin1StringView(name));
        if (!widget) {
            qFatal("no element %s", name);
        }
        return widget;
    }
    // Gives the form's own timer object. Emitting its tick() runs the connected handler before the
    // next line of the test, whether or not the interval has passed.
    TickSource *timer(const char *name) const { return child<TickSource>(name); }
    void showForm(bool flash = false);
    // Runs the event loop after the action and returns its exit code, or -1 if it did not end.
    int exitCodeAfter(const std::function<void()> &action);
    // Renders the form itself, so other windows on the screen do not matter. The pixel tests index
    // the image with window coordinates, which assumes a device pixel ratio of 1.
    QImage grabbed() const { return m_form->grab().toImage(); }
    // A point of the main tab in the window's coordinates.
    static QPoint onTab(int x, int y)
    {
        // Adds the page control's origin in the window and the page's origin in the page control.
        // With the positions listed in widgets_data(), 8, 8 and 4, 24, the point 20, 200 of the
        // tab becomes 32, 232 of the window.
        return kWindow.PageControl1.topLeft() + kWindow.TabSheet.topLeft() + QPoint(x, y);
    }

    // The form under test, replaced by showForm() and destroyed by cleanup(). Pointers taken from
    // child() or timer() dangle after either, so fetch them again after a call of showForm().
    std::unique_ptr<MainWindow> m_form;
};

void TestWindow::initTestCase()
{
    // Fonts and style must be in place before init() builds the first form: widgets() measures
    // captions in the window's font, and window() checks for the classic style.
    registerMissingFonts();
    useClassicStyle();
    // As main() sets it for every window of the program.
    QApplication::setWindowIcon(programIcon());
}

void TestWindow::init()
{
    // The default form has a clock that draws no flash. Tests that need the flash call
    // showForm(true), which replaces this form.
    showForm();
}

void TestWindow::cleanup()
{
    // Destroying the form also ends its timers, so a started exercise cannot tick into the next
    // row. Qt Test calls this after a failed test too.
    m_form.reset();
}

void TestWindow::showForm(bool flash)
{
    // The new form is built before the assignment destroys the old one, so for a moment both
    // exist.
    m_form = std::make_unique<MainWindow>(fixedClock(flash));
    m_form->show();
    // Focus checks need an active window, as QApplication::focusWidget() only reports a widget
    // there. A failed QVERIFY returns from this function alone: a test that called showForm()
    // directly is marked as failed but runs on.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

int TestWindow::exitCodeAfter(const std::function<void()> &action)
{
    // The zero timer delays the action until exec() is running. Run before that, a call of
    // QCoreApplication::exit() would have no loop to end and its code would be lost. With the form
    // as context, the action is dropped if the form is destroyed first.
    QTimer::singleShot(0, m_form.get(), action);
    QTimer guard;
    guard.setSingleShot(true);
    // If the action does not end the program, this turns a hang into -1 after five seconds, which
    // fails the callers' comparison with 0. The guard is local, so it cannot fire into a later
    // event loop.
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    guard.start(5000);
    return QCoreApplication::exec();
}

void TestWindow::window()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Dormivista"));
    QCOMPARE(m_form->size(), QSize(724, 308));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    // Without it Windows draws a sizing frame around a window of fixed size.
    QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
    QCOMPARE(m_form->palette().color(QPalette::Window).rgb(), rgbOf(Color::clCream));
    QCOMPARE(m_form->font().pixelSize(), 11);
    const auto *style = qobject_cast<const ClassicStyle *>(m_form->style());
    QVERIFY(style);
    QCOMPARE(style->baseStyle()->name(), QStringLiteral("windows"));
    QVERIFY(!m_form->windowIcon().isNull());
}

// The expected values are written out here, not read from kWindow, so a changed entry in the
// definition fails until this table is changed as well. builtAsDefined() makes the opposite check,
// with the definition as its source. Geometry is relative to the parent widget.
void TestWindow::widgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QRgb>("textColor");

    const QRgb text = qRgb(0, 0, 0);
    // The name serves twice: as the row's label in the test output and as the object name that
    // widgets() looks up.
    auto row = [](const char *name, QRect geometry, const QString &caption, bool bold,
                  bool underline, QRgb textColor) {
        QTest::newRow(name) << QString::fromLatin1(name) << geometry << caption << bold << underline
                            << textColor;
    };
    row("PageControl1", {8, 8, 705, 297}, {}, false, false, text);
    row("Panel2", {584, 0, 129, 25}, QStringLiteral("www.dormivista.org"), false, true,
        rgbOf(Color::clBlue));
    // Both pages have the same geometry, as they lie on top of each other and the tab bar selects
    // the one in front.
    row("TabSheet1", {4, 24, 697, 269}, {}, false, false, text);
    row("TabSheet2", {4, 24, 697, 269}, {}, false, false, text);
    row("Panel1", {27, 8, 310, 105}, {}, false, false, text);
    row("GroupBox1", {24, 24, 89, 49}, QStringLiteral(" Программа "), false, false, text);
    row("Button3", {6, 16, 75, 25}, QStringLiteral(" ОС "), false, false, text);
    row("GroupBox2", {120, 24, 169, 49}, QStringLiteral(" Режим "), false, false, text);
    row("Button5", {6, 16, 75, 25}, QStringLiteral(" Норма "), false, false, text);
    row("Button6", {86, 16, 75, 25}, QStringLiteral(" Синхр "), false, false, text);
    row("StaticText1", {32, 8, 217, 17}, QStringLiteral(" Выбрать режим, запустить программу "),
        false, false, text);
    row("StaticText2", {8, 80, 289, 17},
        QStringLiteral(" При проведении занятия смотреть в точку в центре "), false, false, text);
    row("Label4", {0, 8, 305, 13}, QStringLiteral(" Dormivista Alpha 0422 (RNX Engine) "), true,
        false, rgbOf(Color::clGreen));
    row("Label7", {8, 208, 257, 13}, QStringLiteral("© Разработчики Dormivista"), true, false,
        rgbOf(Color::clSilver));
    row("Label6", {400, 8, 241, 13}, QStringLiteral(" Методика тренировки ОС "), true, false,
        rgbOf(Color::clGreen));
    row("Label8", {520, 232, 169, 13}, QStringLiteral("www.dormivista.org"), true, true,
        rgbOf(Color::clBlue));
    row("Label9", {352, 232, 161, 13}, QStringLiteral("Последняя версия:"), true, false,
        rgbOf(Color::clGreen));
    row("Label11", {8, 224, 257, 13}, QStringLiteral("Связь: www.dormivista.org"), true, false,
        rgbOf(Color::clSilver));
    // The memos have no caption; their text is checked line by line in helpLines().
    row("Memo1", {16, 32, 305, 145}, {}, false, false, text);
    row("Memo2", {360, 26, 337, 199}, {}, false, false, text);
}

// Every widget sits where the definition puts it in its parent, with its caption and font, and
// its text fits its box in the window's font.
void TestWindow::widgets()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(QRgb, textColor);

    const QWidget *widget = child(name.toLatin1().constData());
    QCOMPARE(widget->geometry(), geometry);
    // The qualifier is needed because the fetched variable hides the function of the same name.
    QCOMPARE(::caption(widget), caption);
    QCOMPARE(widget->font().pixelSize(), 11);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().underline(), underline);
    // The Active group is named so that the result does not depend on the widget's state. Button6
    // is disabled, and the plain lookup would return its disabled colour.
    QCOMPARE(widget->palette().color(QPalette::Active, QPalette::WindowText).rgb(), textColor);
    // Measures the caption as one line, spaces included. An empty caption has width 0 and passes.
    QVERIFY2(widget->fontMetrics().horizontalAdvance(caption) <= geometry.width(),
             "the caption is wider than its box");
    if (qobject_cast<const QGroupBox *>(widget) || qobject_cast<const QLabel *>(widget)) {
        // backgroundRole() is the palette role the widget fills itself with. The colour shows only
        // together with autoFillBackground, so both are checked.
        QCOMPARE(widget->palette().color(widget->backgroundRole()).rgb(), rgbOf(Color::clCream));
        QVERIFY(widget->autoFillBackground());
    }
}

// A row carries only its index into kWindow.widgets, so an element added to the definition is
// tested without a change here.
void TestWindow::builtAsDefined_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < kWindow.widgets.size(); ++i) {
        QTest::newRow(kWindow.widgets.at(i).name) << static_cast<int>(i);
    }
}

// Each row of the table is built once, as the class of its kind, with every field of its row:
// in its parent, at its place, in its font, with its fill, state and tool tip.
void TestWindow::builtAsDefined()
{
    QFETCH(int, index);
    const WidgetDefinition &row = kWindow.widgets.at(static_cast<std::size_t>(index));
    // Collects every match, where findChild() would return just one, so an element built twice
    // under one name fails the size check below.
    const QList<QWidget *> built = m_form->findChildren<QWidget *>(QLatin1StringView(row.name));
    QCOMPARE(built.size(), 1);
    const QWidget *widget = built.front();
    // QCOMPARE compares two C strings by their text, not by address.
    QCOMPARE(widget->metaObject()->className(), className(row.kind));
    QCOMPARE(widget->parentWidget()->objectName(), QLatin1StringView(row.parent));
    QCOMPARE(widget->geometry(), row.geometry);
    // A row without a caption says nothing about the widget's text, so nothing is compared.
    if (!row.caption.isEmpty()) {
        QCOMPARE(caption(widget), row.caption.toString());
    }
    const QFont expected = dormivista::font(row.font, kWindowFontHeight);
    QCOMPARE(widget->font().families(), expected.families());
    QCOMPARE(widget->font().pixelSize(), expected.pixelSize());
    QCOMPARE(widget->font().bold(), expected.bold());
    QCOMPARE(widget->font().italic(), expected.italic());
    QCOMPARE(widget->font().underline(), expected.underline());
    QCOMPARE(widget->autoFillBackground(), row.fill == Fill::Opaque);
    // The background of a row counts only for an opaque fill; for other rows the colour is not
    // looked at.
    if (row.fill == Fill::Opaque) {
        QCOMPARE(widget->palette().color(widget->backgroundRole()).rgb(), rgbOf(row.background));
    }
    // isEnabled() is also false when an ancestor is disabled, so an enabled row needs enabled
    // parents all the way up.
    QCOMPARE(widget->isEnabled(), row.state == State::Enabled);
    QCOMPARE(widget->toolTip(), row.toolTip.toString());
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        QCOMPARE(label->alignment(), row.alignment);
    }
}

void TestWindow::helpLines_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    const QStringList memo1 = {
        QStringLiteral(" Профессиональная программа для:"),
        QStringLiteral(" - Увеличения яркости сновидений"),
        QStringLiteral(" - Получения контроля над сновидениями \"ОС\""),
        QString(),
        QStringLiteral("Система: Win2K(XP), "),
        QStringLiteral("В настройках установить:"),
        QStringLiteral(" - 800x600, 85 Hz номинальная частота "),
        QStringLiteral(" - сглаживание экранных шрифтов включить "),
        QString(),
        QStringLiteral("Программа не содержит установок типа \"25-й кадр\""),
    };
    // The item numbers go from 3 to 5. The comparison is exact, so any change of the memo's
    // wording, numbering or trailing spaces has to be made here too.
    const QStringList memo2 = {
        QStringLiteral("Тренировки 5 раз в день по 10 мин., (через 1,5 - 2 часа)"),
        QStringLiteral("две в режиме \"Норма\" далее \"Экстра\"."),
        QStringLiteral("          Внимание! "),
        QStringLiteral("1. Если при занятии возникают неприятные ощущения,"),
        QStringLiteral("необходимо его остановить, продолжить после отдыха!"),
        QStringLiteral("2. При занятиях должно быть как можно меньше шума."),
        QStringLiteral("3. Рекомендуется записать своим голосом файлы с "),
        QStringLiteral("повторяющейся фразой \"Это сон\" прослушивать при"),
        QStringLiteral("тренировках."),
        QStringLiteral("5. Эффект от тренировки наступает в районе 14 - 16 дней."),
        QStringLiteral("6. Все поле программы имеет рабочее значение, "),
        QStringLiteral("поэтому не загораживать его окнами полностью"),
        QStringLiteral("или частично других запущенных программ!"),
        QStringLiteral("7. При проведении занятия смотреть в точку в центре."),
    };
    for (const auto &[memo, lines] : {std::pair{"Memo1", memo1}, std::pair{"Memo2", memo2}}) {
        for (int i = 0; i < lines.size(); ++i) {
            QTest::addRow("%s line %d", memo, i + 1) << QString::fromLatin1(memo) << i << lines[i];
        }
        // One row past the end: the memo holds no line more.
        QTest::addRow("%s end", memo)
            << QString::fromLatin1(memo) << int(lines.size()) << QStringLiteral("<none>");
    }
}

// Each memo holds its lines exactly, spaces included, and wraps them; all of it is visible.
void TestWindow::helpLines()
{
    QFETCH(QString, memo);
    QFETCH(int, line);
    QFETCH(QString, text);

    auto *edit = child<QPlainTextEdit>(memo.toLatin1().constData());
    const QTextBlock block = edit->document()->findBlockByNumber(line);
    // A block is one line of the text however often it wraps. A number past the end yields an
    // invalid block, whose text() is empty just like that of a blank line, hence the marker.
    QCOMPARE(block.isValid() ? block.text() : QStringLiteral("<none>"), text);

    // Shown on the help page, the memo's text reaches no lower than the memo itself.
    m_form->findChild<PageControl *>()->tabBar()->setCurrentIndex(1);
    // isVisible() is true only if all ancestors are shown too, so the help page had to be brought
    // to the front first.
    QVERIFY(edit->isVisible());
    const QTextBlock last = edit->document()->lastBlock();
    const QRectF lastRect = edit->document()->documentLayout()->blockBoundingRect(last);
    QVERIFY2(lastRect.bottom() <= edit->height(), "the memo's text is cut at the bottom");
}

void TestWindow::memosAreReadOnly()
{
    for (const char *name : {"Memo1", "Memo2"}) {
        auto *memo = child<QPlainTextEdit>(name);
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->frameShape(), QFrame::NoFrame);
        // Without scroll bars the reader gets no hint of text beyond the edge, which is why
        // helpLines() looks at how the text fits.
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->palette().color(QPalette::Base).rgb(), rgbOf(Color::clCream));
        QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByMouse);

        m_form->findChild<PageControl *>()->tabBar()->setCurrentIndex(1);
        memo->setFocus();
        const QString before = memo->toPlainText();
        // Typing, deleting and a line break are tried in turn, and the text must be the same after
        // all three.
        QTest::keyClicks(memo, QStringLiteral("abc"));
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->toPlainText(), before);
        memo->selectAll();
        // Only the lengths are compared: selectedText() separates lines with U+2029 where
        // toPlainText() has a newline, one character each.
        QCOMPARE(memo->textCursor().selectedText().size(), before.size());
    }
}

// Tab moves between the start and the mode button only; on the help page between the memos.
void TestWindow::focusOrder()
{
    auto *start = child("Button3");
    auto *mode = child("Button5");
    start->setFocus();
    QVERIFY(start->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), mode);
    // A second Tab returns to the start button, so these two form the whole focus chain of the
    // main page. That is also why Backtab from the start button leads to the mode button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), mode);
    for (const char *name : {"GroupBox1", "GroupBox2", "StaticText1", "StaticText2", "Panel1"}) {
        QCOMPARE(child(name)->focusPolicy(), Qt::NoFocus);
    }
    // Button6 is left out of the chain by being disabled, since Tab skips disabled widgets.
    QVERIFY(!child("Button6")->isEnabled());

    m_form->findChild<PageControl *>()->tabBar()->setCurrentIndex(1);
    auto *memo1 = child("Memo1");
    auto *memo2 = child("Memo2");
    memo1->setFocus();
    QVERIFY(memo1->hasFocus());
    // An editable QPlainTextEdit would keep Tab as a character. A read-only one lets it move the
    // focus.
    QTest::keyClick(memo1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), memo2);
}

// The start button hides the control panel and the start picture, shows the first flicker
// picture, starts both timers and hands the focus to the window.
void TestWindow::start()
{
    auto *panel = child("Panel1");
    // The button gets the focus first, so the check further down covers the harder case, in which
    // the focused button has just been hidden with its panel.
    child("Button3")->setFocus();
    QTest::mouseClick(child("Button3"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(m_form->model().flicker.visible);
    QVERIFY(!m_form->model().mirroredFlicker.visible);
    QVERIFY(!m_form->model().startPicture.visible);
    QVERIFY(timer("Timer1")->isActive());
    QCOMPARE(timer("Timer1")->interval(), 40);
    QVERIFY(timer("Timer3")->isActive());
    // 600000 ms are ten minutes, the length of one exercise named in the help text.
    QCOMPARE(timer("Timer3")->interval(), 600000);
    QCOMPARE(QApplication::focusWidget(), m_form.get());
    // Button6 never reacts.
    QTest::mouseClick(child("Button6"), Qt::LeftButton);
    // Button5 changes its caption when pressed, as mode() shows; this one must keep it.
    QCOMPARE(caption(child("Button6")), QStringLiteral(" Синхр "));
}

// The first tick takes the help tab and the web address away and renames the main tab.
void TestWindow::firstTick()
{
    auto *tabs = m_form->findChild<PageControl *>()->tabBar();
    QVERIFY(tabs->isTabVisible(1));
    QTest::mouseClick(child("Button3"), Qt::LeftButton);
    // Starting alone leaves the help tab in place. Its removal belongs to the first tick.
    QVERIFY(tabs->isTabVisible(1));
    emit timer("Timer1")->tick();
    QCOMPARE(tabs->tabText(0), QStringLiteral(" Это сон "));
    QVERIFY(!tabs->isTabVisible(1));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!child("Panel2")->isVisible());
    QCOMPARE(m_form->model().cycleCounter.caption, std::string("1"));
    // A tick leaves the timers as they were: no restart.
    const auto origin = timer("Timer1")->origin();
    emit timer("Timer1")->tick();
    QCOMPARE(timer("Timer1")->origin(), origin);
}

void TestWindow::mode_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("interval");
    QTest::newRow("untouched") << 0 << QStringLiteral(" Норма ") << 40;
    // Each press switches between two modes, so an odd number of presses gives 20 ms, or 50 ticks
    // a second, and an even number gives 40 ms, or 25 ticks a second.
    QTest::newRow("pressed once") << 1 << QStringLiteral(" Экстра ") << 20;
    QTest::newRow("pressed twice") << 2 << QStringLiteral(" Норма ") << 40;
}

// The mode survives a visit to the help tab and sets the tick period of the exercise.
void TestWindow::mode()
{
    QFETCH(int, presses);
    QFETCH(QString, caption);
    QFETCH(int, interval);
    for (int i = 0; i < presses; ++i) {
        QTest::mouseClick(child("Button5"), Qt::LeftButton);
    }
    // Choosing a mode does not start the exercise; the interval is checked only after the start
    // button is pressed.
    QVERIFY(!timer("Timer1")->isActive());
    auto *tabs = m_form->findChild<PageControl *>()->tabBar();
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(0);
    QCOMPARE(::caption(child("Button5")), caption);
    QVERIFY(child("Panel1")->isVisible());
    QTest::mouseClick(child("Button3"), Qt::LeftButton);
    QCOMPARE(timer("Timer1")->interval(), interval);
}

// The time limit ends the event loop with 0, and no tick runs after it.
void TestWindow::timeLimitEndsAtOnce()
{
    QTest::mouseClick(child("Button3"), Qt::LeftButton);
    emit timer("Timer1")->tick();
    // Ending the loop does not interrupt the running action, so the second emit still happens
    // after the time limit. It stands for a tick that was already due, and must have no effect.
    const int code = exitCodeAfter([this] {
        emit timer("Timer3")->tick();
        emit timer("Timer1")->tick();
    });
    QCOMPARE(code, 0);
    QVERIFY(!timer("Timer1")->isActive());
    QVERIFY(!timer("Timer3")->isActive());
    QVERIFY(!m_form->isVisible());
    // Waits three periods of 40 ms, enough for a timer that was still running to tick again before
    // the counter is read.
    QTest::qWait(120);
    QCOMPARE(m_form->model().cycleCounter.caption, std::string("1"));
}

void TestWindow::escapeEnds_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("flash");
    QTest::addColumn<QString>("focus");
    // The focus column holds an object name, with "Form1" for the window itself. While the
    // exercise runs the window has the focus, as start() checks.
    QTest::newRow("idle, start button") << false << false << QStringLiteral("Button3");
    QTest::newRow("idle, help memo") << false << false << QStringLiteral("Memo2");
    QTest::newRow("running") << true << false << QStringLiteral("Form1");
    QTest::newRow("running, flash shown") << true << true << QStringLiteral("Form1");
}

// Esc ends the program with 0 whatever has the focus, before or during the exercise.
void TestWindow::escapeEnds()
{
    QFETCH(bool, started);
    QFETCH(bool, flash);
    QFETCH(QString, focus);
    // Replaces the form from init() by one whose clock gives the wanted draw; the clock is fixed
    // when the form is built.
    showForm(flash);
    if (started) {
        QTest::mouseClick(child("Button3"), Qt::LeftButton);
        emit timer("Timer1")->tick();
        QCOMPARE(m_form->model().flash.visible, flash);
    }
    // A widget on a hidden page cannot take the focus, so the help page is opened first.
    if (focus == QLatin1StringView("Memo2")) {
        m_form->findChild<PageControl *>()->tabBar()->setCurrentIndex(1);
    }
    // child() searches below the form and would stop the run on the form's own name, so that name
    // is handled here.
    QWidget *target =
        focus == QLatin1StringView("Form1") ? m_form.get() : child(focus.toLatin1().constData());
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    const int code = exitCodeAfter([target] { QTest::keyClick(target, Qt::Key_Escape); });
    QCOMPARE(code, 0);
    QVERIFY(!timer("Timer1")->isActive());
}

// What the window shows: the cream background, the start picture at its place and natural size,
// the first flicker picture from tick 1 on.
void TestWindow::pixels()
{
    const QRgb cream = rgbOf(Color::clCream);
    const QImage start = pictureImage(4);
    QImage shot = grabbed();
    // Left of the page control, which begins at x 8, so this is the window's own background. The
    // next two points are on the tab, the second just left of the start picture at x 408.
    QCOMPARE(shot.pixel(3, 300), cream);
    QCOMPARE(shot.pixel(onTab(20, 200)), cream);
    QCOMPARE(shot.pixel(onTab(400, 150)), cream);
    // The four corners and a middle point of a 213 x 208 picture. Matching corners show that it is
    // neither shifted nor scaled.
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(212, 0), QPoint(0, 207), QPoint(212, 207), QPoint(106, 104)}) {
        QCOMPARE(shot.pixel(onTab(408, 24) + corner), start.pixel(corner));
    }
    // The element is wider and taller than its picture; the rest is the tab's.
    QCOMPARE(shot.pixel(onTab(408 + 213, 24 + 100)), cream);
    // Row 208 is the first below the picture, whose rows run from 0 to 207.
    QCOMPARE(shot.pixel(onTab(408 + 100, 24 + 208)), cream);

    QTest::mouseClick(child("Button3"), Qt::LeftButton);
    emit timer("Timer1")->tick();
    shot = grabbed();
    const QImage flicker = pictureImage(1);
    // The visible part is 255 x 249 pixels, so its corners lie at 0 and 254 across and at 0 and
    // 248 down.
    for (const QPoint at : {QPoint(0, 0), QPoint(254, 0), QPoint(0, 248), QPoint(254, 248),
                            QPoint(127, 124), QPoint(30, 200)}) {
        QCOMPARE(shot.pixel(onTab(224, 16) + at), flicker.pixel(at));
    }
    // Clipped to the element: the picture's last row does not show.
    QCOMPARE(shot.pixel(onTab(300, 16 + 249)), cream);
    // The start picture is gone.
    QCOMPARE(shot.pixel(onTab(620, 150)), cream);
}

// The flash picture covers the whole tab but for the strip its picture does not reach.
void TestWindow::flashCoversTheTab()
{
    showForm(true);
    QTest::mouseClick(child("Button3"), Qt::LeftButton);
    emit timer("Timer1")->tick();
    emit timer("Timer1")->tick();
    QVERIFY(m_form->model().flash.visible);
    // By now a corner caption holds text, so the pixels are compared while there is something for
    // the flash picture to cover.
    QVERIFY(!m_form->model().cornerBottomLeft.caption.empty());
    const QImage shot = grabbed();
    const QImage flash = pictureImage(3);
    for (const QPoint at : {QPoint(0, 0), QPoint(679, 0), QPoint(0, 254), QPoint(679, 254),
                            QPoint(100, 10), QPoint(500, 230), QPoint(340, 127)}) {
        QCOMPARE(shot.pixel(onTab(8, 0) + at), flash.pixel(at));
    }
    // The picture begins at x 8 of the tab, so x 3 lies in the uncovered strip.
    QCOMPARE(shot.pixel(onTab(3, 100)), rgbOf(Color::clCream));
}

// The tab's region repainted after one tick, in the tab's coordinates.
class PaintRecorder : public QObject
{
public:
    // Grows with each paint event until the test clears it, which it does just before each tick.
    QRegion painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // One update can arrive as several paint events, so their regions are united.
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        // The base class returns false, so the event goes on to the tab and it still paints
        // itself.
        return QObject::eventFilter(watched, event);
    }
};

// After a tick only what looks different is repainted, and all of it: every pixel of the tab
// that differs between the frames before and after the tick lies in the repainted region. The
// big label pulses its font on every tick, but while it is empty it shows no change.
void TestWindow::repaintsOnlyWhatChanged_data()
{
    QTest::addColumn<int>("tick");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("repainted");
    const QPoint bigLabelOnly(20, 50);
    const QPoint upperPhrase(20, 100);
    // On the letters of the phrases shown before and after tick 4, left of the pictures.
    const QPoint upperPhraseLetters(177, 99);
    // Lies inside the flicker picture's area, which begins at 224, 16.
    const QPoint flickerPicture(352, 138);
    QTest::newRow("tick 3: empty big label") << 3 << bigLabelOnly << false;
    QTest::newRow("tick 3: phrase kept") << 3 << upperPhrase << false;
    QTest::newRow("tick 3: second flicker picture") << 3 << flickerPicture << true;
    QTest::newRow("tick 4: next phrase") << 4 << upperPhraseLetters << true;
    QTest::newRow("tick 19: big label spells") << 19 << bigLabelOnly << true;
}

void TestWindow::repaintsOnlyWhatChanged()
{
    QFETCH(int, tick);
    QFETCH(QPoint, point);
    QFETCH(bool, repainted);
    QWidget *tab = child("TabSheet1");
    PaintRecorder recorder;
    tab->installEventFilter(&recorder);
    QTest::mouseClick(child("Button3"), Qt::LeftButton);
    // The test's own ticks alone: on a slow machine the timer's would come between them.
    timer("Timer1")->apply(true, 3'600'000);
    QImage before;
    for (int n = 1; n <= tick; ++n) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (n == tick) {
            before = tab->grab().toImage();
        }
        recorder.painted = QRegion();
        emit timer("Timer1")->tick();
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!recorder.painted.isEmpty());
    // grab() paints the whole tab into a pixmap of its own, outside the recorder's count.
    const QRegion painted = recorder.painted;
    const QImage after = tab->grab().toImage();
    QCOMPARE(after.size(), before.size());
    const qreal ratio = after.devicePixelRatio();
    int changed = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                const QPoint logical(int(x / ratio), int(y / ratio));
                if (!painted.contains(logical)) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 changed but was not repainted")
                                         .arg(x)
                                         .arg(y)));
                }
            }
        }
    }
    QVERIFY(changed > 0);
    QCOMPARE(painted.contains(point), repainted);
}

void TestWindow::centring_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("position");

    const QSize frame(726, 329);
    // (1280 - 726) / 2 = 277, and (1024 - 329) / 2 = 347.5, rounded down to 347.
    QTest::newRow("one screen") << frame << QList<QRect>{{0, 0, 1280, 1024}} << QPoint(277, 347);
    QTest::newRow("odd remainder") << frame << QList<QRect>{{0, 0, 1281, 1024}} << QPoint(277, 347);
    QTest::newRow("800 x 600") << frame << QList<QRect>{{0, 0, 800, 600}} << QPoint(37, 135);
    // Centring would give negative coordinates here, -43 across; the expected position is held at
    // 0, 0 so that the top left corner stays on the screen.
    QTest::newRow("smaller than the window")
        << frame << QList<QRect>{{0, 0, 640, 200}} << QPoint(0, 0);
    // Centred on both screens together the frame would span x 917 to 1643 and straddle the seam at
    // 1280, so it is expected centred on the primary screen instead.
    QTest::newRow("two, centre on the seam")
        << frame << QList<QRect>{{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}} << QPoint(277, 347);
    // The two screens span 2560 x 1080, which gives x (2560 - 726) / 2 = 917. The frame ends at
    // 1643, still inside the first screen, so the common centre is kept.
    QTest::newRow("two, centre inside the wide one")
        << frame << QList<QRect>{{0, 0, 1920, 1080}, {1920, 0, 640, 480}} << QPoint(917, 375);
    // The common centre gives x 1237, and the frame would cross the seam at 1280. On the primary
    // screen x is 1280 + (1920 - 726) / 2 = 1877.
    QTest::newRow("two, primary on the right")
        << frame << QList<QRect>{{1280, 0, 1920, 1080}, {0, 0, 1280, 1024}}
        << QPoint(1280 + 597, 375);
    // The same rule holds downwards: the common centre gives y 859, and the frame would end at
    // 1188, across the seam at 1024.
    QTest::newRow("two, stacked") << frame
                                  << QList<QRect>{{0, 0, 1280, 1024}, {0, 1024, 1280, 1024}}
                                  << QPoint(277, 347);
}

// The first screen of each row is the primary one.
void TestWindow::centring()
{
    QFETCH(QSize, frame);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, position);
    QRect virtualScreen;
    for (const QRect &screen : screens) {
        // Uniting with the initially null rectangle yields the screen itself, so the result is
        // exactly the bounding box of the listed screens.
        virtualScreen |= screen;
    }
    // Screens and frame are passed in as plain values, so these layouts are tested without such
    // monitors being attached.
    QCOMPARE(centredPosition(frame, virtualScreen, screens, screens.first()), position);
}

// Supplies main() with a QApplication and runs the slots above. As the class with Q_OBJECT is
// defined in a .cpp file, its generated moc code has to be included below it.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
