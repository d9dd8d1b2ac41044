// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "settings.h"

#include "settings_keys.h"
#include "settings_store.h"
#include "stored_text_internal.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>

using namespace orvanta;
using namespace Qt::StringLiterals;

// Checks how stored text becomes typed settings and how settings become stored text. The
// table-driven tests call the free parsing functions directly, and Qt Test feeds each of them the
// rows of its "_data" partner. The other tests, apart from the one that compares the key table
// with a hand-written catalogue, use a real store in a temporary folder. There a write goes to the
// store and the value comes back through the readings, or a setter runs and the raw text is read
// from the store. Qt Test runs init and cleanup around every test and every data row, so no stored
// value passes from one to the next.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readNumber_data();
    void readNumber();
    void lookupZone_data();
    void lookupZone();
    void matchChoice_data();
    void matchChoice();
    void readChoiceKeepsFailure_data();
    void readChoiceKeepsFailure();
    void flagValue_data();
    void flagValue();
    void keyTableIsTheDesignedCatalogue();
    void readingsShowTheirKey();
    void writersStoreTheirForm();
    void readingsMadeOncePerChange();
    void everyReadingFollowsItsKey();

private:
    // Writes straight to the store, past the setters of Settings, so a test can plant text no
    // setter would produce. It reaches the "time" section only; keys of other sections go through
    // m_store->write.
    void put(const QString &key, const QString &value) { m_store->write(keys::time(), key, value); }
    // Reads the raw text from the store, past the readings, so a setter and a reading that are
    // wrong in the same way cannot hide each other.
    QString stored(const QString &section, const QString &key) const
    {
        return m_store->read(section, key);
    }

    // Made anew by each call after a write, as every reader sees them.
    const Readings &now() const { return m_settings->readings(); }
    // Slots count from 1 to 9 and popups from 1 to 3. The tests call these again after a write
    // instead of keeping the reference, because a write can lead to new readings.
    const StoredCity &slot(int k) const { return now().city(CityKey::slot(k)); }
    const StoredCity &popup(int p) const { return now().city(CityKey::popup(p)); }

    // Declared in order of dependence: the settings use the store, and the store's file lies in
    // the folder. Members are destroyed in reverse, the same order that cleanup follows.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
};

void TestSettings::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // Must come before the store is made: the store finds its file through this variable, and
    // without it the test would work on the configuration of whoever runs it.
    qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
    m_store = std::make_unique<SettingsStore>(keys::application());
    m_settings = std::make_unique<Settings>(*m_store);
}

void TestSettings::cleanup()
{
    // The settings hold on to the store, so they go first. The store may still save when it ends,
    // so its folder has to outlive it.
    m_settings.reset();
    m_store.reset();
    m_home.reset();
}

void TestSettings::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    // Accepted forms: an optional sign, digits with at most one point, and blanks around the
    // whole. Full-width digits and signs, the ideographic full stops and U+2212 count as their
    // ASCII counterparts.
    QTest::newRow("plain") << u"9"_s << true << 9.0;
    QTest::newRow("plus") << u"+9"_s << true << 9.0;
    QTest::newRow("leading zero") << u"09"_s << true << 9.0;
    QTest::newRow("point zero") << u"9.0"_s << true << 9.0;
    QTest::newRow("spaces") << u"  9  "_s << true << 9.0;
    QTest::newRow("negative fraction") << u"-3.5"_s << true << -3.5;
    QTest::newRow("bare point") << u".5"_s << true << 0.5;
    QTest::newRow("trailing point") << u"5."_s << true << 5.0;
    QTest::newRow("full-width digits") << u"５．７５"_s << true << 5.75;
    QTest::newRow("full-width minus") << u"－５"_s << true << -5.0;
    QTest::newRow("full-width plus") << u"＋９"_s << true << 9.0;
    QTest::newRow("ideographic full stop") << u"5。75"_s << true << 5.75;
    QTest::newRow("half-width ideographic full stop") << u"５｡５"_s << true << 5.5;
    QTest::newRow("minus sign") << u"−3.5"_s << true << -3.5;
    QTest::newRow("ideographic space") << u"\u30009\u3000"_s << true << 9.0;
    // From here on there is no number, and the third column is only a filler that the test does
    // not compare.
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blank") << u"   "_s << false << 0.0;
    QTest::newRow("word") << u"abc"_s << false << 0.0;
    QTest::newRow("sign only") << u"-"_s << false << 0.0;
    QTest::newRow("point only") << u"."_s << false << 0.0;
    QTest::newRow("two points") << u"1.2.3"_s << false << 0.0;
    // Both characters count as a decimal point, so this text has two of them and fails just as
    // "1.2.3" does.
    QTest::newRow("a point and a full stop") << u"5。7.5"_s << false << 0.0;
    QTest::newRow("inner space") << u"- 5"_s << false << 0.0;
    QTest::newRow("sign after") << u"5-"_s << false << 0.0;
    QTest::newRow("exponent") << u"1e1"_s << false << 0.0;
    QTest::newRow("hex") << u"0x10"_s << false << 0.0;
    QTest::newRow("inf") << u"inf"_s << false << 0.0;
    QTest::newRow("nan") << u"nan"_s << false << 0.0;
    QTest::newRow("grouping") << u"1,000"_s << false << 0.0;
    QTest::newRow("decimal comma") << u"5,5"_s << false << 0.0;
}

void TestSettings::readNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    // The qualification is needed: inside this class the plain name finds the test slot, which
    // hides the function under test. The other table-driven tests do the same for their functions.
    const std::optional<double> n = orvanta::readNumber(text);
    QCOMPARE(n.has_value(), isNumber);
    // An empty optional must not be dereferenced. A wrong has_value() cannot get this far, because
    // a failing QCOMPARE returns from the test.
    if (isNumber)
        QCOMPARE(*n, value);
}

void TestSettings::lookupZone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("zone");

    // A zone has to equal a listed value: fractions are neither rounded nor cut, so 4.5 stays 4.5,
    // while 6.5, lying between listed zones, is not found.
    QTest::newRow("4.5 not 4 or 5") << u"4.5"_s << true << 4.5;
    QTest::newRow("-3.5 not -3 or -4") << u"-3.5"_s << true << -3.5;
    QTest::newRow("5.75") << u"5.75"_s << true << 5.75;
    QTest::newRow("9.5") << u"9.5"_s << true << 9.5;
    QTest::newRow("13 top") << u"13"_s << true << 13.0;
    QTest::newRow("-12 bottom") << u"-12"_s << true << -12.0;
    QTest::newRow("+09.0 spaced") << u" +09.0 "_s << true << 9.0;
    QTest::newRow("negative zero") << u"-0"_s << true << 0.0;
    // Text that readNumber refuses counts as 0 here, so it does find a zone. Only a real number
    // that is not in the catalogue, such as 14, gives none.
    QTest::newRow("empty counts as 0") << QString() << true << 0.0;
    QTest::newRow("word counts as 0") << u"abc"_s << true << 0.0;
    QTest::newRow("14 outside") << u"14"_s << false << 0.0;
    QTest::newRow("-13 outside") << u"-13"_s << false << 0.0;
    QTest::newRow("6.5 not listed") << u"6.5"_s << false << 0.0;
    QTest::newRow("5.25 not listed") << u"5.25"_s << false << 0.0;
    // Four hundred nines exceed the largest double. The text is still a number, so it has to end
    // as "not found" and not fall back to 0 as a word does.
    QTest::newRow("huge") << QString(400, u'9') << false << 0.0;
}

void TestSettings::lookupZone()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(double, zone);
    const std::optional<double> z = orvanta::lookupZone(text);
    QCOMPARE(z.has_value(), found);
    if (found)
        QCOMPARE(*z, zone);
}

void TestSettings::matchChoice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 0: no value matches

    QTest::newRow("1") << u"1"_s << 1;
    QTest::newRow("5") << u"5"_s << 5;
    QTest::newRow("2.0") << u"2.0"_s << 2;
    // Unreadable text falls back to choice 1, whereas a readable number outside 1 to 5, or between
    // two choices, matches nothing.
    QTest::newRow("absent is 1") << QString() << 1;
    QTest::newRow("word is 1") << u"two"_s << 1;
    QTest::newRow("6 matches none") << u"6"_s << 0;
    QTest::newRow("0 matches none") << u"0"_s << 0;
    QTest::newRow("2.5 matches none") << u"2.5"_s << 0;
}

void TestSettings::matchChoice()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    // Folds "no match" into the 0 that the table uses for it; real choices start at 1.
    QCOMPARE(orvanta::matchChoice(text, 5).value_or(0), expected);
}

void TestSettings::readChoiceKeepsFailure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("comparable");
    QTest::addColumn<int>("value"); // 0: none

    QTest::newRow("3") << u"3"_s << true << 3;
    QTest::newRow("full-width 2") << u"２"_s << true << 2;
    QTest::newRow("4 of three") << u"4"_s << true << 0;
    QTest::newRow("absent") << QString() << false << 0;
    QTest::newRow("a word") << u"hidden"_s << false << 0;
}

void TestSettings::readChoiceKeepsFailure()
{
    // The load step ends at a text that cannot be compared, where the tick takes row 1: the
    // reading must tell the two apart.
    QFETCH(QString, text);
    QFETCH(bool, comparable);
    QFETCH(int, value);
    const ChoiceReading choice = readChoice(text, 3);
    QCOMPARE(choice.comparable, comparable);
    QCOMPARE(choice.value.value_or(0), value);
    // matched() adds the fallback that value leaves out. "hidden" is not comparable, so value is
    // empty and matched() gives 1; "4" is comparable but beyond three choices, so both stay empty.
    QCOMPARE(choice.matched().value_or(0), comparable ? value : 1);
}

void TestSettings::flagValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flag"); // 1 true, 0 false, -1 no flag
    QTest::newRow("true") << u"true"_s << 1;
    QTest::newRow("TRUE") << u"TRUE"_s << 1;
    QTest::newRow("True") << u"True"_s << 1;
    QTest::newRow("false") << u"false"_s << 0;
    QTest::newRow("fAlSe") << u"fAlSe"_s << 0;
    QTest::newRow("empty") << QString() << -1;
    // Letter case is ignored but blanks are not trimmed, unlike in readNumber, and the digits 1
    // and 0 are no flags either.
    QTest::newRow("leading space") << u" true"_s << -1;
    QTest::newRow("trailing space") << u"false "_s << -1;
    QTest::newRow("one") << u"1"_s << -1;
    QTest::newRow("zero") << u"0"_s << -1;
    QTest::newRow("longer word") << u"trueish"_s << -1;
}

void TestSettings::flagValue()
{
    QFETCH(QString, text);
    QFETCH(int, flag);
    // Keeps three outcomes apart: -1 becomes an empty optional, so text that is no flag cannot
    // pass for a stored false.
    const std::optional<bool> expected = flag < 0 ? std::nullopt : std::optional<bool>(flag == 1);
    QCOMPARE(orvanta::flagValue(text), expected);
}

void TestSettings::keyTableIsTheDesignedCatalogue()
{
    // The designed key catalogue with the value form of each key, and our own section: every
    // key once, in its section, read as its form says, and no key besides.
    using Form = std::tuple<QString, KeyReader, int>; // section, reader, choices
    // Filled from literal names, not from the helpers in keys, so that a mistake in the table
    // cannot repeat itself in the expectation. QMap sorts by key, which makes the two key lists
    // comparable later.
    QMap<QString, Form> designed;
    const auto add = [&](const QString &section, const QString &key, KeyReader reader,
                         int choices = 0) {
        designed.insert(key, {section, reader, choices});
    };
    for (const char16_t *key : {u"left", u"top", u"winstate"})
        add(u"position"_s, QString::fromUtf16(key), KeyReader::Placement);
    // Each slot owns an odd and an even text key: slot 3 has text5 for its offset and text6 for
    // its name, and slot 9 ends the run at text17 and text18.
    for (int k = 1; k <= 9; ++k) {
        add(u"time"_s, u"tiiki%1"_s.arg(k), KeyReader::Choice, 5);
        add(u"time"_s, u"text%1"_s.arg(2 * k - 1), KeyReader::Offset);
        add(u"time"_s, u"text%1"_s.arg(2 * k), KeyReader::Text);
    }
    add(u"time"_s, u"text19"_s, KeyReader::Offset);
    add(u"time"_s, u"text20"_s, KeyReader::Text);
    // The popups continue the numbering after the clock's text19 and text20: popup 1 has text21
    // and text22, popup 3 has text25 and text26.
    for (int p = 1; p <= 3; ++p) {
        add(u"time"_s, u"text%1"_s.arg(19 + 2 * p), KeyReader::Offset);
        add(u"time"_s, u"text%1"_s.arg(20 + 2 * p), KeyReader::Text);
        add(u"time"_s, u"pop%1"_s.arg(p), KeyReader::Choice, 3);
    }
    add(u"time"_s, u"option47"_s, KeyReader::FirstRunFlag);
    // Map flags 1 to 4 are option48 to option51, right after the first-run flag at option47.
    for (int m = 1; m <= 4; ++m)
        add(u"time"_s, u"option%1"_s.arg(47 + m), KeyReader::Flag);
    add(u"orvanta"_s, u"realzones"_s, KeyReader::Flag);
    add(u"orvanta"_s, u"daylight"_s, KeyReader::Flag);
    add(u"orvanta"_s, u"captionclicks"_s, KeyReader::Flag);
    add(u"orvanta"_s, u"workstart"_s, KeyReader::Text);
    add(u"orvanta"_s, u"workend"_s, KeyReader::Text);
    add(u"orvanta"_s, u"workdays"_s, KeyReader::Text);
    for (int k = 1; k <= 9; ++k)
        add(u"orvanta"_s, u"zone%1"_s.arg(k), KeyReader::Text);
    for (int p = 1; p <= 3; ++p)
        add(u"orvanta"_s, u"popupzone%1"_s.arg(p), KeyReader::Text);

    QMap<QString, Form> table;
    // One row can stand for a numbered family of keys, so each row is expanded into its row.count
    // names, counted from 1.
    for (const KeyRow &row : kKeyTable) {
        for (int member = 1; member <= row.count; ++member) {
            // Names compare without regard to letter case: two rows must not share one.
            QVERIFY2(!table.contains(row.name(member).toLower()), qPrintable(row.name(member)));
            table.insert(row.name(member).toLower(), {row.sectionName(), row.reader, row.choices});
        }
    }
    // Comparing the names first shows missing and surplus keys alike. The loop below then looks up
    // only keys known to be there, as value() would return a default entry for an absent one.
    QCOMPARE(table.keys(), designed.keys());
    for (auto key = designed.cbegin(); key != designed.cend(); ++key)
        QVERIFY2(table.value(key.key()) == key.value(), qPrintable(key.key()));
}

void TestSettings::readingsShowTheirKey()
{
    // Nothing stored: every reading shows its failure case, not a default.
    QVERIFY(!slot(3).choice.comparable);
    // An absent offset keeps both facts: no number was read, yet the zone it stands for is 0, as
    // lookupZone gives for empty text.
    QCOMPARE(slot(3).offset.number, std::nullopt);
    QCOMPARE(slot(3).offset.zone(), 0.0);
    QCOMPARE(now().clockZone, std::nullopt);
    QCOMPARE(now().mapFlags.of(2), std::nullopt);
    QVERIFY(!popup(1).choice.comparable);
    QCOMPARE(now().firstRunDone, std::nullopt);
    // Placement reads an absent key as "0".
    QCOMPARE(now().left, 0.0);
    QCOMPARE(now().top, 0.0);
    QCOMPARE(now().winState, 0.0);

    put(u"tiiki3"_s, u"5"_s);
    put(u"text5"_s, u"5.5"_s);
    put(u"text6"_s, u"ニューデリー"_s);
    put(u"text19"_s, u"９"_s);
    put(u"text20"_s, u"東京"_s);
    put(u"option49"_s, u"TRUE"_s);
    put(u"pop2"_s, u"4"_s);
    // The offset key of popup 2, since 19 + 2 * 2 is 23. It reads as a number but names no listed
    // zone, so number and zone() must differ below.
    put(u"text23"_s, u"14"_s);
    put(u"text24"_s, u"どこか"_s);
    put(u"option47"_s, u"true"_s);
    m_store->write(u"position"_s, u"left"_s, u"-120"_s);
    m_store->write(u"position"_s, u"winstate"_s, u"2"_s);

    QCOMPARE(slot(3).choice.matched(), 5);
    QCOMPARE(slot(2).choice.matched(), 1); // still absent
    QCOMPARE(slot(3).offsetText, u"5.5"_s);
    QCOMPARE(slot(3).offset.zone(), 5.5);
    QCOMPARE(slot(3).name, u"ニューデリー"_s);
    QCOMPARE(now().clockZoneText, u"９"_s); // exact text, as typed
    QCOMPARE(now().clockZone, 9.0);
    QCOMPARE(now().clockZoneName, u"東京"_s);
    QCOMPARE(now().mapFlags.of(2), true);
    QCOMPARE(now().mapFlags.of(1), std::nullopt);
    QVERIFY(popup(2).choice.comparable);
    QCOMPARE(popup(2).choice.value, std::nullopt);
    QCOMPARE(popup(2).offsetText, u"14"_s);
    QCOMPARE(popup(2).offset.number, 14.0);
    QCOMPARE(popup(2).offset.zone(), std::nullopt); // outside the catalogue
    QCOMPARE(popup(2).name, u"どこか"_s);
    QCOMPARE(now().firstRunDone, true);
    QCOMPARE(now().left, -120.0);
    QCOMPARE(now().winState, 2.0);
}

void TestSettings::writersStoreTheirForm()
{
    Settings &s = *m_settings;
    s.setChoice(CityKey::slot(4), 2);
    // Slot 9 maps to text17 and text18. The blanks around -3 must reach the store unchanged,
    // because a setter stores the text as given and does not normalise it.
    s.setCustomCity(CityKey::slot(9), u" -3 "_s, QString());
    s.setClockZone(u"＋９"_s, u"東京"_s);
    s.setMapFlag(1, false);
    s.setMapFlag(3, true);
    s.setChoice(CityKey::popup(3), 1);
    s.setCustomCity(CityKey::popup(1), u"5.75"_s, u"カトマンズ"_s);
    s.setFirstRunDone();
    s.setPlacement(-45, 300);
    s.setWinState(1);

    const QString time = keys::time(), position = keys::position();
    QCOMPARE(stored(time, u"tiiki4"_s), u"2"_s);
    QCOMPARE(stored(time, u"text17"_s), u" -3 "_s);
    QCOMPARE(stored(time, u"text18"_s), QString());
    QCOMPARE(stored(time, u"text19"_s), u"＋９"_s);
    QCOMPARE(stored(time, u"text20"_s), u"東京"_s);
    QCOMPARE(stored(time, u"option48"_s), u"false"_s);
    QCOMPARE(stored(time, u"option50"_s), u"true"_s);
    QCOMPARE(stored(time, u"pop3"_s), u"1"_s);
    QCOMPARE(stored(time, u"text21"_s), u"5.75"_s);
    QCOMPARE(stored(time, u"text22"_s), u"カトマンズ"_s);
    QCOMPARE(stored(time, u"option47"_s), u"true"_s);
    QCOMPARE(stored(position, u"left"_s), u"-45"_s);
    QCOMPARE(stored(position, u"top"_s), u"300"_s);
    QCOMPARE(stored(position, u"winstate"_s), u"1"_s);
}

void TestSettings::readingsMadeOncePerChange()
{
    // A long number stands in for the 50 MB one a hand edit could leave: reading it on every
    // tick would cost the whole text each second.
    put(u"text9"_s, QString(100000, u'0') + u"9"_s);
    const Settings &s = *m_settings;
    QCOMPARE(slot(5).offset.zone(), 9.0);
    // Taken after the read above, which already made the readings for the long text; from here any
    // rise in the counter is a new making.
    const quint64 first = s.snapshotsMade();
    // What a tick reads, five times over: an unchanged store makes no new readings.
    for (int tick = 0; tick < 5; ++tick) {
        QCOMPARE(now().clockZone, std::nullopt);
        for (int k = 1; k <= kSlotCount; ++k) {
            // Only the access matters: if it caused a new making, the counter compared after the
            // loop would show it.
            std::ignore = slot(k).choice;
            std::ignore = slot(k).offset;
        }
        for (int p = 1; p <= kPopupCount; ++p) {
            std::ignore = popup(p).choice;
            std::ignore = popup(p).offset;
            std::ignore = popup(p).name;
        }
        for (int m = 1; m <= kMapCount; ++m)
            std::ignore = now().mapFlags.of(m);
        std::ignore = now().realZones;
        QCOMPARE(slot(5).offset.zone(), 9.0);
    }
    QCOMPARE(s.snapshotsMade(), first);

    // A write of the value the store holds changes nothing to read.
    put(u"text9"_s, QString(100000, u'0') + u"9"_s);
    // This read has to come before the counter is compared, since readings are made when asked for
    // and not at the write.
    QCOMPARE(slot(5).offset.zone(), 9.0);
    QCOMPARE(s.snapshotsMade(), first);

    // Any other value: the readings are made once, and then kept again.
    put(u"text20"_s, u"ソウル"_s);
    QCOMPARE(now().clockZoneName, u"ソウル"_s);
    QCOMPARE(slot(5).offset.zone(), 9.0);
    QCOMPARE(s.snapshotsMade(), first + 1);

    put(u"text9"_s, u"-3.5"_s);
    QCOMPARE(slot(5).offset.zone(), -3.5); // the new text, at once
    QCOMPARE(slot(5).offsetText, u"-3.5"_s);
    QCOMPARE(s.snapshotsMade(), first + 2);

    // Several writes before the next read: one making.
    put(u"tiiki5"_s, u"5"_s);
    put(u"option47"_s, u"true"_s);
    QCOMPARE(slot(5).choice.matched(), 5);
    QCOMPARE(now().firstRunDone, true);
    // Two writes with no read between them raise the counter by one, from first + 2 to first + 3,
    // however many readings are asked for afterwards.
    QCOMPARE(s.snapshotsMade(), first + 3);
}

void TestSettings::everyReadingFollowsItsKey()
{
    // Each reading changes after its own key does, and only after it: a reading made from the
    // wrong name or slot would show a stale or a neighbour's value.
    for (int k = 1; k <= 9; ++k) {
        // Checked before this slot's own write, when the lower slots are already stored: a reading
        // tied to a neighbour's key would be comparable too early.
        QVERIFY(!slot(k).choice.comparable);
        // Gives neighbouring slots different choices within 1 to 5: slot 4 gets 5, slot 5 gets 1
        // and slot 9 gets 5 again.
        put(keys::slotChoice(k), QString::number(k % 5 + 1));
        put(keys::slotOffset(k), QString::number(k));
        m_store->write(keys::orvanta(), keys::slotZone(k), u"Zone/%1"_s.arg(k));
    }
    for (int m = 1; m <= 4; ++m)
        put(keys::mapFlag(m), m == 3 ? u"true"_s : u"false"_s);
    for (int p = 1; p <= 3; ++p) {
        QVERIFY(!popup(p).choice.comparable);
        put(keys::popupChoice(p), QString::number(p));
        // Negative offsets keep the popups apart from the slots, which hold 1 to 9, so a popup
        // reading a slot's key would be noticed.
        put(keys::popupOffset(p), QString::number(-p));
        m_store->write(keys::orvanta(), keys::popupZone(p), u"Popup/%1"_s.arg(p));
    }
    put(keys::clockZoneOffset(), u"5.5"_s);
    // Reads back only after all writes are done, so a key that two readings share would show the
    // later value in the earlier one.
    for (int k = 1; k <= 9; ++k) {
        QCOMPARE(slot(k).choice.matched(), k % 5 + 1);
        QCOMPARE(slot(k).offset.zone(), double(k));
        QCOMPARE(slot(k).zone, u"Zone/%1"_s.arg(k));
    }
    for (int m = 1; m <= 4; ++m)
        QCOMPARE(now().mapFlags.of(m), m == 3);
    for (int p = 1; p <= 3; ++p) {
        QCOMPARE(popup(p).choice.matched(), p);
        QCOMPARE(popup(p).offset.zone(), double(-p));
        QCOMPARE(popup(p).zone, u"Popup/%1"_s.arg(p));
    }
    QCOMPARE(now().clockZone, 5.5);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
