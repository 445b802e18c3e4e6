// The calendar clock: one tick over the six field texts, and the decimal primitives under it.
#include "clock.h"

#include "arrayclock.h"

#include <QTest>

#include <array>
#include <limits>
#include <stdexcept>

// Runs the clock on plain text and compares the result with text written out in the test rows. A
// row gives a time scale and a start such as "0 00 50 / 1 1 4000"; ArrayClock splits it into six
// fields, calendar::tick changes them in place, and shown() joins them again for the comparison.
// Long runs also pass through badForm after each tick, so a field that is malformed for a moment
// is caught. The digit functions exceeds and advanced are called directly, without a clock.
// TimeScale is declared as a metatype because test columns store their values in a QVariant-like
// form and fetch them by type.
Q_DECLARE_METATYPE(TimeScale)

namespace {

using calendar::Field;

// Hours at midnight are a single "0", while minutes and seconds keep two digits. ArrayClock
// asserts seven parts separated by spaces with the slash fourth, so any replacement has to keep
// that layout.
const QString startOfTime = u"0 00 00 / 1 1 4000"_qs;

// Accepts one or two ASCII digits whose value lies in low to high, both included. With twoDigits
// the text must be padded ("07"); without it a padded text is refused and "7" is the right form.
bool isNumber(const std::string &text, int low, int high, bool twoDigits)
{
    if (text.empty() || text.size() > 2 || (twoDigits && text.size() != 2))
        return false;
    if (!twoDigits && text.size() == 2 && text[0] == '0')
        return false;
    // At most two characters get this far, so the value cannot pass 99 and the int cannot
    // overflow. "37" gives 3, then 3 * 10 + 7 = 37.
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

// Empty when every field has one of the forms allowed between ticks, else the first one that does not.
QString badForm(const ArrayClock &clock)
{
    const std::string hrs = clock.text(Field::Hours);
    // Midnight is "0" and the other hours are "01" to "23". "00" is refused, because its value 0
    // is below the lower bound of 1.
    if (hrs != "0" && !isNumber(hrs, 1, 23, true))
        return u"hrs"_qs;
    const std::string sec = clock.text(Field::Seconds);
    if (!isNumber(clock.text(Field::Minutes), 0, 59, true))
        return u"min"_qs;
    // isNumber has to come first: it guarantees two characters, which makes reading sec[1] valid.
    // Together the two conditions leave 00, 10, 20, 30, 40 and 50.
    if (!isNumber(sec, 0, 50, true) || sec[1] != '0')
        return u"sec"_qs;
    if (!isNumber(clock.text(Field::Day), 1, 30, false))
        return u"day"_qs;
    if (!isNumber(clock.text(Field::Month), 1, 12, false))
        return u"month"_qs;
    const std::string year = clock.text(Field::Year);
    // The year is checked as text because it may outgrow any integer type. Two texts of four
    // digits sort as their numbers do, so "3999" < "4000" works; a longer year without a leading
    // zero is past 4000 anyway. The size test also protects year[0].
    if (year.size() < 4 || year[0] == '0' || (year.size() == 4 && year < "4000")
        || year.find_first_not_of("0123456789") != std::string::npos)
        return u"year"_qs;
    return {};
}

} // namespace

// Qt Test finds these slots by name: one ending in _data fills the table for the slot it is named
// after, which then runs once per row. Rename both together, or the test loses its rows.
class TestClock : public QObject {
    Q_OBJECT

private slots:
    void oneTick_data();
    void oneTick();
    void cadence_data();
    void cadence();
    void minutesFromSevenPastDropTheSurplus();
    void formsHoldBetweenTicks_data();
    void formsHoldBetweenTicks();
    void exceedsReadsAnyLength_data();
    void exceedsReadsAnyLength();
    void advancedWritesPlainDigits_data();
    void advancedWritesPlainDigits();
    void badTextThrows_data();
    void badTextThrows();
};

void TestClock::oneTick_data()
{
    QTest::addColumn<TimeScale>("scale");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("sec: ten seconds") << TimeScale::Seconds << startOfTime << "0 00 10 / 1 1 4000";
    QTest::newRow("sec: minute with leading zero")
        << TimeScale::Seconds << "0 00 50 / 1 1 4000" << "0 01 00 / 1 1 4000";
    QTest::newRow("sec: tenth minute") << TimeScale::Seconds << "0 09 50 / 1 1 4000" << "0 10 00 / 1 1 4000";
    // The longest carry: 50 + 10 seconds fill the minute, and then minute 59, hour 23, day 30 and
    // month 12 each roll over in turn. Day and month restart at 1, the time fields at zero.
    QTest::newRow("sec: carry to the year")
        << TimeScale::Seconds << "23 59 50 / 30 12 4000" << "0 00 00 / 1 1 4001";
    QTest::newRow("min: first hour") << TimeScale::Minutes << "0 50 00 / 1 1 4000" << "01 00 00 / 1 1 4000";
    // 55 + 10 = 65 goes past 59, yet the new minutes are 00 and not 05.
    QTest::newRow("min: surplus dropped")
        << TimeScale::Minutes << "0 55 00 / 1 1 4000" << "01 00 00 / 1 1 4000";
    QTest::newRow("min: tenth hour") << TimeScale::Minutes << "09 50 00 / 1 1 4000" << "10 00 00 / 1 1 4000";
    QTest::newRow("min: carry to the month")
        << TimeScale::Minutes << "23 50 00 / 30 1 4000" << "0 00 00 / 1 2 4000";
    QTest::newRow("days: next day") << TimeScale::Days << startOfTime << "0 00 00 / 2 1 4000";
    QTest::newRow("days: next month") << TimeScale::Days << "0 00 00 / 30 1 4000" << "0 00 00 / 1 2 4000";
    QTest::newRow("days: next year") << TimeScale::Days << "0 00 00 / 30 12 4000" << "0 00 00 / 1 1 4001";
    QTest::newRow("days: time of day untouched")
        << TimeScale::Days << "07 33 20 / 30 12 4000" << "07 33 20 / 1 1 4001";
    // A year of this length does not fit in 64 bits, so the row passes only if the carry is done
    // on the digits themselves.
    QTest::newRow("days: year without bound")
        << TimeScale::Days << "0 00 00 / 30 12 99999999999999999999999999"
        << "0 00 00 / 1 1 100000000000000000000000000";
}

void TestClock::oneTick()
{
    QFETCH(TimeScale, scale);
    QFETCH(QString, before);
    QFETCH(QString, after);

    ArrayClock clock(before);
    calendar::tick(clock, scale);
    QCOMPARE(clock.shown(), after);
}

void TestClock::cadence_data()
{
    QTest::addColumn<TimeScale>("scale");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("after");

    QTest::newRow("days: day 30 after 29") << TimeScale::Days << startOfTime << 29 << "0 00 00 / 30 1 4000";
    QTest::newRow("days: month after 30") << TimeScale::Days << startOfTime << 30 << "0 00 00 / 1 2 4000";
    // Twelve months of 30 days make a year of 360 ticks; there are no longer or shorter months.
    QTest::newRow("days: year after 360") << TimeScale::Days << startOfTime << 360 << "0 00 00 / 1 1 4001";
    QTest::newRow("sec: 50 after 5") << TimeScale::Seconds << startOfTime << 5 << "0 00 50 / 1 1 4000";
    QTest::newRow("sec: minute after 6") << TimeScale::Seconds << startOfTime << 6 << "0 01 00 / 1 1 4000";
    // One tick is ten seconds, so a day of 86400 s takes 8640 ticks. The matching row for minutes
    // needs 1440 / 10 = 144.
    QTest::newRow("sec: day after 8640") << TimeScale::Seconds << startOfTime << 8640 << "0 00 00 / 2 1 4000";
    QTest::newRow("min: hour after 6") << TimeScale::Minutes << startOfTime << 6 << "01 00 00 / 1 1 4000";
    QTest::newRow("min: ninth hour") << TimeScale::Minutes << startOfTime << 54 << "09 00 00 / 1 1 4000";
    QTest::newRow("min: tenth hour") << TimeScale::Minutes << startOfTime << 60 << "10 00 00 / 1 1 4000";
    QTest::newRow("min: day after 144") << TimeScale::Minutes << startOfTime << 144 << "0 00 00 / 2 1 4000";
}

void TestClock::cadence()
{
    QFETCH(TimeScale, scale);
    QFETCH(QString, start);
    QFETCH(int, ticks);
    QFETCH(QString, after);

    ArrayClock clock(start);
    for (int i = 0; i < ticks; ++i)
        calendar::tick(clock, scale);
    QCOMPARE(clock.shown(), after);
}

// The carry resets the minutes to 00 and drops what lay beyond 59.
void TestClock::minutesFromSevenPastDropTheSurplus()
{
    ArrayClock clock(u"0 07 00 / 1 1 4000"_qs);
    const QStringList times = {u"0 17 00"_qs, u"0 27 00"_qs, u"0 37 00"_qs, u"0 47 00"_qs,
                               u"0 57 00"_qs, u"01 00 00"_qs, u"01 10 00"_qs};
    // One clock runs through the whole list, so each entry is the state after one more tick. From
    // 57 the sum is 67 and the seven is lost for good: the entry after 01 00 is 01 10, not 01 17.
    for (const QString &time : times) {
        calendar::tick(clock, TimeScale::Minutes);
        QCOMPARE(clock.shown(), time + u" / 1 1 4000"_qs);
    }
}

void TestClock::formsHoldBetweenTicks_data()
{
    QTest::addColumn<TimeScale>("scale");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("after");

    // 200000 s: two days, 7 h, 33 min, 20 s.
    QTest::newRow("seconds") << TimeScale::Seconds << startOfTime << 20000 << "07 33 20 / 3 1 4000";
    // 576000 min: 400 days, a year, a month and ten days.
    QTest::newRow("minutes") << TimeScale::Minutes << startOfTime << 57600 << "0 00 00 / 11 2 4001";
    // 1000 days are two years (720), nine months (270) and ten days, which leads from 1 1 4000 to
    // 11 10 4002. Starting at an odd time of day shows that it survives.
    QTest::newRow("days") << TimeScale::Days << "07 33 20 / 1 1 4000" << 1000 << "07 33 20 / 11 10 4002";
}

void TestClock::formsHoldBetweenTicks()
{
    QFETCH(TimeScale, scale);
    QFETCH(QString, start);
    QFETCH(int, ticks);
    QFETCH(QString, after);

    ArrayClock clock(start);
    // The part before the slash, with its trailing space. shown() puts single spaces between
    // fields, so the start text must do the same for the two to match.
    const QString startTime = start.section(u'/', 0, 0);
    for (int i = 1; i <= ticks; ++i) {
        calendar::tick(clock, scale);
        const QString bad = badForm(clock);
        if (!bad.isEmpty())
            QFAIL(qPrintable(u"%1 after tick %2: %3"_qs.arg(bad).arg(i).arg(clock.shown())));
        if (scale == TimeScale::Days && clock.shown().section(u'/', 0, 0) != startTime)
            QFAIL(qPrintable(u"time of day changed at tick %1: %2"_qs.arg(i).arg(clock.shown())));
    }
    // Valid forms alone would also be met by a clock that never moved, so the end state is
    // compared as well.
    QCOMPARE(clock.shown(), after);
}

void TestClock::exceedsReadsAnyLength_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<uint>("limit");
    QTest::addColumn<bool>("expected");

    const uint maxLimit = std::numeric_limits<unsigned>::max();
    QTest::newRow("00") << "00" << 59u << false;
    QTest::newRow("07") << "07" << 59u << false;
    QTest::newRow("at the limit") << "59" << 59u << false;
    QTest::newRow("one past") << "60" << 59u << true;
    QTest::newRow("zero against zero") << "0" << 0u << false;
    QTest::newRow("one against zero") << "1" << 0u << true;
    // Leading zeros must not count as length: the text is far longer than "23" but has the same
    // value.
    QTest::newRow("padded at the limit") << "00000000000000000000000000000000000000023" << 23u << false;
    QTest::newRow("padded past the limit") << "00000000000000000000000000000000000000024" << 23u << true;
    QTest::newRow("40-digit year") << "1000000000000000000000000000000000000000" << 12u << true;
    QTest::newRow("largest limit reached") << "4294967295" << maxLimit << false;
    QTest::newRow("largest limit passed") << "4294967296" << maxLimit << true;
    // Reduced to 32 bits this would be 1410065408, which is below the limit and would give the
    // wrong answer.
    QTest::newRow("eleven digits") << "10000000000" << maxLimit << true;
    QTest::newRow("wraps in 32 bits") << "4294967356" << 59u << true;
    // This is 2 to the power 64, which a 64-bit sum would turn into 0, and 0 does not exceed 12.
    QTest::newRow("wraps in 64 bits") << "18446744073709551616" << 12u << true;
}

void TestClock::exceedsReadsAnyLength()
{
    QFETCH(QString, digits);
    QFETCH(uint, limit);
    QFETCH(bool, expected);

    QCOMPARE(calendar::exceeds(digits.toStdString(), limit), expected);
}

void TestClock::advancedWritesPlainDigits_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<uint>("n");
    QTest::addColumn<QString>("expected");

    // The result carries no padding even when the input did. The two-digit "01" that a clock field
    // shows is therefore not what advanced returns.
    QTest::newRow("00 + 1") << "00" << 1u << "1";
    QTest::newRow("09 + 1") << "09" << 1u << "10";
    QTest::newRow("55 + 10") << "55" << 10u << "65";
    QTest::newRow("4000 + 1") << "4000" << 1u << "4001";
    QTest::newRow("99 + 1") << "99" << 1u << "100";
    QTest::newRow("0 + 0") << "0" << 0u << "0";
    // Stripping leading zeros has to stop at the last digit, or zero would become an empty text.
    QTest::newRow("000 + 0") << "000" << 0u << "0";
    QTest::newRow("007 + 0") << "007" << 0u << "7";
    QTest::newRow("30 digits + 1") << "123456789012345678901234567899" << 1u
                                   << "123456789012345678901234567900";
    // The carry runs off the front, so the result is one digit longer than the input: 31 digits
    // from 30.
    QTest::newRow("30 nines + 1") << QString(30, u'9') << 1u << u"1"_qs + QString(30, u'0');
    // The sum needs more than 32 bits; in unsigned arithmetic it would wrap to 4294967294.
    QTest::newRow("largest n") << "4294967295" << 4294967295u << "8589934590";
    // Here the number added is longer than the text, so digits must still be written after the
    // text has run out: 999 + 4294967295 = 4294968294.
    QTest::newRow("largest n to a short text") << "0999" << 4294967295u << "4294968294";
}

void TestClock::advancedWritesPlainDigits()
{
    QFETCH(QString, digits);
    QFETCH(uint, n);
    QFETCH(QString, expected);

    QCOMPARE(QString::fromStdString(calendar::advanced(digits.toStdString(), n)), expected);
}

void TestClock::badTextThrows_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("minus") << QByteArray("-1");
    QTest::newRow("plus") << QByteArray("+1");
    QTest::newRow("space") << QByteArray(" 1");
    QTest::newRow("letter") << QByteArray("1a");
    QTest::newRow("decimal point") << QByteArray("1.0");
    // The explicit length keeps the bytes after the nul, which the constructor would otherwise
    // take as the end. The literal is split because "\02" would be read as one octal escape.
    QTest::newRow("nul") << QByteArray("1\0" "2", 3);
    QTest::newRow("arabic-indic digit") << QByteArray("\xd9\xa1");
}

void TestClock::badTextThrows()
{
    QFETCH(QByteArray, text);
    // The view points into text, which must outlive it, and takes its size from the array so that
    // an embedded nul stays part of the input.
    const std::string_view digits(text.constData(), std::size_t(text.size()));

    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, calendar::exceeds(digits, 59));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, calendar::advanced(digits, 1));

    ArrayClock clock(startOfTime);
    // The bad text goes into the month while the tick is one of seconds from 0 00 00, where no
    // carry reaches the month. The tick is still expected to throw.
    clock.setText(Field::Month, std::string(digits));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, calendar::tick(clock, TimeScale::Seconds));
}

// No application object is created; the tests here work on strings and need none.
QTEST_APPLESS_MAIN(TestClock)

#include "tst_clock.moc"
