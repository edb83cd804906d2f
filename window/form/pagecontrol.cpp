// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pagecontrol.h"

#include "definition.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace dormivista {

PageControl::PageControl(QWidget *parent) : QWidget(parent), m_tabs(new QTabBar(this))
{
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    // Keyboard focus belongs to the buttons of the control panel and the memos of the help page.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    connect(m_tabs, &QTabBar::currentChanged, this, &PageControl::showPage);
}

void PageControl::addPage(QWidget *page, const QString &caption)
{
    page->setParent(this);
    page->setGeometry(kWindow.TabSheet);
    m_pages.append(page);
    m_tabs->addTab(caption);
    m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
    showPage(m_tabs->currentIndex());
}

void PageControl::setTabText(int index, const QString &caption)
{
    m_tabs->setTabText(index, caption);
}

void PageControl::setTabVisible(int index, bool visible)
{
    // QTabBar's wheel and arrow keys skip disabled tabs but not hidden ones.
    m_tabs->setTabEnabled(index, visible);
    m_tabs->setTabVisible(index, visible);
}

void PageControl::showPage(int index)
{
    // Whatever path made a hidden tab current, the page shown stays as it was.
    if (index >= 0 && !m_tabs->isTabVisible(index) && m_shown >= 0 &&
        m_tabs->isTabVisible(m_shown)) {
        m_tabs->setCurrentIndex(m_shown);
        return;
    }
    m_shown = index;
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        m_pages.at(i)->setVisible(i == index);
    }
}

QRect PageControl::paneRect() const
{
    QStyleOptionTab tab;
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, &tab, this);
    const int top = m_tabs->height() - overlap;
    return {0, top, width(), height() - top};
}

void PageControl::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = paneRect();
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = m_tabs->size();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

} // namespace dormivista
