#include "exercise.h"

#include <QTest>

using namespace dormivista;

class TestExercise : public QObject
{
    Q_OBJECT
private slots:
    void initialState();
};

void TestExercise::initialState()
{
    const Exercise exercise;
    QCOMPARE(exercise.Label10.Font.Size(), 22);
}

QTEST_GUILESS_MAIN(TestExercise)
#include "tst_exercise.moc"
