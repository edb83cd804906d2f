#include "helppage.h"

#include "definition.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace dormivista {

QStringList memo1Lines()
{
    return {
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
}

QStringList memo2Lines()
{
    return {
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
}

namespace {

struct HelpLabel
{
    const char *name;
    QRect bounds;
    Color color;
    bool underlined;
    QString text;
};

void addLabel(QWidget *page, const HelpLabel &definition)
{
    auto *label = new QLabel(definition.text, page);
    label->setObjectName(QLatin1StringView(definition.name));
    label->setGeometry(definition.bounds);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bold = windowFont();
    bold.setBold(true);
    bold.setUnderline(definition.underlined);
    label->setFont(bold);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color(definition.color));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// Read-only, selectable, borderless and cream, without scroll bars, wrapping at its width.
void addMemo(QWidget *page, const char *name, const QRect &bounds, const QStringList &lines)
{
    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(QLatin1StringView(name));
    memo->setGeometry(bounds);
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setFrameStyle(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setTabChangesFocus(true);
    memo->document()->setDocumentMargin(1);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, color(Color::clCream));
    memo->setPalette(palette);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace

QWidget *buildHelpPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    page->setAutoFillBackground(true);

    const HelpLabel labels[] = {
        {"Label4",
         {0, 8, 305, 13},
         Color::clGreen,
         false,
         QStringLiteral(" Dormivista Alpha 0422 (RNX Engine) ")},
        {"Label7",
         {8, 208, 257, 13},
         Color::clSilver,
         false,
         QStringLiteral("© Разработчики Dormivista")},
        {"Label6",
         {400, 8, 241, 13},
         Color::clGreen,
         false,
         QStringLiteral(" Методика тренировки ОС ")},
        {"Label8", {520, 232, 169, 13}, Color::clBlue, true, kWebAddress},
        {"Label9", {352, 232, 161, 13}, Color::clGreen, false, QStringLiteral("Последняя версия:")},
        {"Label11",
         {8, 224, 257, 13},
         Color::clSilver,
         false,
         QStringLiteral("Связь: ") + kWebAddress},
    };
    for (const HelpLabel &label : labels) {
        addLabel(page, label);
    }
    addMemo(page, "Memo1", {16, 32, 305, 145}, memo1Lines());
    addMemo(page, "Memo2", {360, 26, 337, 199}, memo2Lines());
    return page;
}

} // namespace dormivista
