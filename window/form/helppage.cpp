// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helppage.h"

#include "definition.h"
#include "rowbuilder.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace dormivista {

namespace {

// Keeps the memo's text from being dragged out: a text edit drags its text when a press lands on
// selected text, so the selection is let go just before such a press reaches the memo, and the
// press starts a new selection there as it does anywhere else. A drag would hold the pointer
// and the program's input until it ends, and synthetic input can leave it never ending.
class NoTextDrag : public QObject
{
    Q_OBJECT
public:
    explicit NoTextDrag(QPlainTextEdit *memo) : QObject(memo), m_memo(memo)
    {
        memo->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            const auto *press = static_cast<QMouseEvent *>(event);
            QTextCursor cursor = m_memo->textCursor();
            const int at = m_memo->cursorForPosition(press->position().toPoint()).position();
            if (press->button() == Qt::LeftButton && cursor.hasSelection() &&
                at >= cursor.selectionStart() && at <= cursor.selectionEnd()) {
                cursor.clearSelection();
                m_memo->setTextCursor(cursor);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPlainTextEdit *m_memo;
};

} // namespace

// Read-only, selectable (and copied with the keyboard; no context menu, whose popup would take
// the keys, Esc among them), never dragged, borderless, without scroll bars, wrapping at its
// width.
QPlainTextEdit *addMemo(QWidget *page, const WidgetDefinition &definition)
{
    auto *memo = new QPlainTextEdit(page);
    applyDefinition(memo, definition);
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setContextMenuPolicy(Qt::NoContextMenu);
    new NoTextDrag(memo);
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

#include "helppage.moc"
