// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QWidget>

class QTabBar;

namespace dormivista {

// PageControl1: one row of tabs, each as wide as its text, over a framed area in which the
// selected page lies at a fixed place and size.
class PageControl : public QWidget
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent);

    // Takes the page as a child, at the tab page's client rectangle.
    void addPage(QWidget *page, const QString &caption);
    void setTabText(int index, const QString &caption);
    // A hidden tab leaves the selected page as it is unless it was that tab's. A hidden tab's
    // page cannot be reached by any input (wheel, keys, clicks) until its tab shows again.
    void setTabVisible(int index, bool visible);

    QTabBar *tabBar() const { return m_tabs; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPage(int index);
    QRect paneRect() const;

    QTabBar *m_tabs;
    QList<QWidget *> m_pages;
    int m_shown = -1;
};

} // namespace dormivista
