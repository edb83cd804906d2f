// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the exercise says its ticks can show, against what ten minutes of its ticks do show.

#include "exercise.h"
#include "repertoire.h"

#include <QTest>

#include <algorithm>

using namespace dormivista;

namespace {

using LabelMember = Label Elements::*;

bool contains(std::span<const Label> states, const Label &label)
{
    return std::find(states.begin(), states.end(), label) != states.end();
}

QByteArray describe(const Label &label)
{
    return '"' + QByteArray::fromStdString(label.caption) + "\" at " +
           QByteArray::number(label.font.height()) + " px, colour " +
           QByteArray::number(int(label.font.color()));
}

} // namespace

Q_DECLARE_METATYPE(LabelMember)

class TestRepertoire : public QObject
{
    Q_OBJECT
private slots:
    void states_data();
    void states();
    void coversTenMinutes_data();
    void coversTenMinutes();
};

void TestRepertoire::states_data()
{
    QTest::addColumn<LabelMember>("label");
    // The count of states, and the captions with the sizes in points and colours of some.
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("points");
    QTest::addColumn<QList<int>>("colours");

    const QString first = QString::fromUtf8(kPhrases.front().data(), kPhrases.front().size());
    const QString last = QString::fromUtf8(kPhrases.back().data(), kPhrases.back().size());
    const QString dream = QStringLiteral("ЭТО СОН");
    const auto colour = [](Color c) { return int(c); };
    // Every phrase in its first colour, then in black from the second pass on.
    QTest::newRow("upper phrase") << &Elements::upperPhrase << 82
                                  << QStringList{first, last, first, last}
                                  << QList<int>{24, 24, 24, 24}
                                  << QList<int>{colour(Color::clRed), colour(Color::clRed),
                                                colour(Color::clBlack), colour(Color::clBlack)};
    QTest::newRow("lower phrase") << &Elements::lowerPhrase << 82
                                  << QStringList{first, last, first, last}
                                  << QList<int>{24, 24, 24, 24}
                                  << QList<int>{colour(Color::clBlue), colour(Color::clBlue),
                                                colour(Color::clBlack), colour(Color::clBlack)};
    QTest::newRow("big label") << &Elements::bigLabel << 2
                               << QStringList{dream, QStringLiteral("ВО СНЕ УВИДЕТЬ СВОИ РУКИ")}
                               << QList<int>{100, 22}
                               << QList<int>{colour(Color::clSilver), colour(Color::clSilver)};
    for (const auto &[name, member, smaller] :
         {std::tuple{"bottom left corner", &Elements::cornerBottomLeft, 12},
          std::tuple{"bottom right corner", &Elements::cornerBottomRight, 12},
          std::tuple{"top left corner", &Elements::cornerTopLeft, 13},
          std::tuple{"top right corner", &Elements::cornerTopRight, 13}}) {
        QTest::newRow(name) << member << 2 << QStringList{dream, dream} << QList<int>{14, smaller}
                            << QList<int>{colour(Color::clWindowText), colour(Color::clWindowText)};
    }
    // Hidden from the start to the end.
    QTest::newRow("cycle counter")
        << &Elements::cycleCounter << 0 << QStringList{} << QList<int>{} << QList<int>{};
    QTest::newRow("phrase counter")
        << &Elements::phraseCounter << 0 << QStringList{} << QList<int>{} << QList<int>{};
}

void TestRepertoire::states()
{
    QFETCH(LabelMember, label);
    QFETCH(int, count);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, points);
    QFETCH(QList<int>, colours);
    const Repertoire repertoire;
    const std::span<const Label> shown = repertoire.shown(label);
    QCOMPARE(int(shown.size()), count);
    for (qsizetype i = 0; i < captions.size(); ++i) {
        LabelFont font(0, Color(colours.at(i)), kDesignDpi);
        font.setSize(points.at(i));
        const Label expected{captions.at(i).toStdString(), true, font};
        QVERIFY2(contains(shown, expected), "missing: " + describe(expected));
    }
}

void TestRepertoire::coversTenMinutes_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("interval");
    QTest::newRow("normal, 96 dpi") << 96 << kNormalInterval;
    QTest::newRow("extra, 96 dpi") << 96 << kExtraInterval;
    QTest::newRow("normal, 144 dpi") << 144 << kNormalInterval;
    QTest::newRow("extra, 192 dpi") << 192 << kExtraInterval;
}

// Every label a tick leaves showing, through a whole exercise with the flash now and then, is
// a state the repertoire names; and every state it names does show.
void TestRepertoire::coversTenMinutes()
{
    QFETCH(int, dpi);
    QFETCH(int, interval);
    const Repertoire repertoire(dpi);
    std::uint32_t now = 0;
    Exercise exercise(dpi, [&now] { return now; });
    if (interval == kExtraInterval) {
        exercise.switchMode();
    }
    exercise.start();
    std::vector<std::pair<LabelMember, Label>> seen;
    int checked = 0;
    for (int tick = 1; tick <= kTimeLimit / interval; ++tick) {
        now = std::uint32_t(tick) * std::uint32_t(interval) * 7919u;
        exercise.tick();
        for (const LabelMember member : kLabels) {
            const Label &label = exercise.elements().*member;
            if (!label.visible || label.caption.empty()) {
                continue;
            }
            ++checked;
            QVERIFY2(contains(repertoire.shown(member), label),
                     "tick " + QByteArray::number(tick) + " shows " + describe(label));
            if (std::find(seen.begin(), seen.end(), std::pair{member, label}) == seen.end()) {
                seen.emplace_back(member, label);
            }
        }
    }
    QVERIFY(checked > kTimeLimit / interval);
    std::size_t named = 0;
    for (const LabelMember member : kLabels) {
        named += repertoire.shown(member).size();
    }
    QCOMPARE(seen.size(), named);
    // Three passes through the phrases bring the model back: the colours settle after the
    // first, and the flicker pictures take turns, one pick in 41, so a pass starts with the
    // other picture each time.
    QVERIFY2(repertoire.ticks() <= 3 * kCycleLength + 2, QByteArray::number(repertoire.ticks()));
}

QTEST_GUILESS_MAIN(TestRepertoire)
#include "tst_repertoire.moc"
