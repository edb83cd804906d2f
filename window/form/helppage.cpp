#include "helppage.h"

#include "definition.h"
#include "rowbuilder.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace dormivista {

// Read-only, selectable, borderless, without scroll bars, wrapping at its width.
QPlainTextEdit *addMemo(QWidget *page, const WidgetDefinition &definition)
{
    auto *memo = new QPlainTextEdit(page);
    applyDefinition(memo, definition);
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setFrameStyle(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setTabChangesFocus(true);
    QTextDocument *document = memo->document();
    document->setDocumentMargin(1);
    QTextOption option = document->defaultTextOption();
    option.setAlignment(definition.alignment);
    document->setDefaultTextOption(option);
    QStringList lines;
    for (const QStringView line : definition.lines) {
        lines.append(line.toString());
    }
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    return memo;
}

QWidget *buildHelpPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    page->setAutoFillBackground(true);
    buildRows(page);
    return page;
}

} // namespace dormivista
