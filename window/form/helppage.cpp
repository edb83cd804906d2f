#include "helppage.h"

#include "definition.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace dormivista {

namespace {

void addLabel(QWidget *page, const WidgetDefinition &definition)
{
    auto *label = new QLabel(definition.caption.toString(), page);
    applyDefinition(label, definition);
    label->setAlignment(definition.alignment);
}

// Read-only, selectable, borderless, without scroll bars, wrapping at its width.
void addMemo(QWidget *page, const WidgetDefinition &definition)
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
}

} // namespace

QWidget *buildHelpPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    page->setAutoFillBackground(true);
    for (const WidgetDefinition *label : {&kWindow.Label4, &kWindow.Label7, &kWindow.Label6,
                                          &kWindow.Label8, &kWindow.Label9, &kWindow.Label11}) {
        addLabel(page, *label);
    }
    addMemo(page, kWindow.Memo1);
    addMemo(page, kWindow.Memo2);
    return page;
}

} // namespace dormivista
